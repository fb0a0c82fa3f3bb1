#pragma once
// Catalogues for tests: the bytes of a compiled gettext catalogue (.mo, as msgfmt writes it) made
// from a few messages, and a guard that puts test source texts in place of the game's.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/Localization.h"

namespace hayloft::test {

struct Message {
    std::string key;          // the context
    std::string english;      // the id
    std::string translation;  // empty: untranslated
};

inline std::string MoBytes(const std::vector<Message>& messages) {
    std::vector<std::pair<std::string, std::string>> entries = {{"", "Content-Type: text/plain; charset=UTF-8\n"}};
    for (const Message& m : messages) entries.push_back({m.key + '\4' + m.english, m.translation});
    std::sort(entries.begin(), entries.end());  // msgfmt sorts the originals
    const auto n = static_cast<uint32_t>(entries.size());
    std::string out;
    auto word = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    const uint32_t originals = 28, translations = originals + 8 * n;
    uint32_t offset = translations + 8 * n;
    word(0x950412deu), word(0), word(n), word(originals), word(translations), word(0), word(offset);
    std::string strings;
    std::vector<std::pair<uint32_t, uint32_t>> tables[2];
    for (int t = 0; t < 2; ++t)
        for (const auto& e : entries) {
            const std::string& s = t == 0 ? e.first : e.second;
            tables[t].push_back({static_cast<uint32_t>(s.size()), offset + static_cast<uint32_t>(strings.size())});
            strings += s;
            strings += '\0';
        }
    for (const auto& table : tables)
        for (const auto& [length, at] : table) word(length), word(at);
    return out + strings;
}

// Test source texts for the guard's life; then the game's again, and its shipped catalogues.
class SourceTextsGuard {
public:
    explicit SourceTextsGuard(std::vector<engine::Localization::SourceText> texts)
        : saved_(engine::Localization::sourceTexts()) {
        engine::Localization::SetSourceTexts(std::move(texts));
    }
    ~SourceTextsGuard() {
        engine::Localization::SetSourceTexts(saved_);
        engine::Localization::OverrideDeviceLanguages({});
        engine::Localization::Load();
    }

private:
    std::vector<engine::Localization::SourceText> saved_;
};

}  // namespace hayloft::test
