/*
 * Turns a queue's index list into one comma-separated text in the settings store and back. Write
 * replaces the whole record, and Read parses into a local list, so a bad piece throws before the
 * caller receives anything.
 */
#include "services/queues/UniqueQueueRecord.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

#include "platform/services/Settings.h"

std::vector<int> UniqueQueueRecord::Read(const std::string& identifier) {
    const std::string key = Key(identifier);
    const std::string text = engine::Settings::GetString(key, "");
    std::vector<int> indices;
    if (text.empty()) return indices;
    std::string_view rest(text);
    while (true) {
        // With no comma left, find gives npos and substr takes the whole remainder as the last
        // piece. "3,,5" or "3," yields an empty piece, which throws below.
        const size_t comma = rest.find(',');
        const std::string_view piece = rest.substr(0, comma);
        int value = 0;
        auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        if (error == std::errc::result_out_of_range)
            throw std::out_of_range("Record " + key + " holds a number too large for an integer: '" +
                                    std::string(piece) + "'");
        // Checking end rejects pieces that only start as a number: "12x" parses 12 but stops
        // before the x.
        if (piece.empty() || error != std::errc() || end != piece.data() + piece.size())
            throw std::invalid_argument("Record " + key + " holds a piece that is not a decimal integer: '" +
                                        std::string(piece) + "'");
        indices.push_back(value);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return indices;
}

void UniqueQueueRecord::Write(const std::string& identifier, const std::vector<int>& indices) {
    std::string text;
    for (size_t i = 0; i < indices.size(); ++i) {
        if (i > 0) text += ',';
        text += std::to_string(indices[i]);
    }
    engine::Settings::SetString(Key(identifier), text);
}
