/*
 * Sends each message to one process-wide sink or, when none is set, to standard error. Write first
 * checks that the bytes are UTF-8 and escapes the bad ones, leaving line breaks alone, while
 * Escape also rewrites control characters. Both rest on one decoder that measures a sequence at a
 * time.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace engine {

namespace {
// A function-local static is built on first use, so logging works even while other globals are
// still being constructed.
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}
}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

namespace {

// Length of the well-formed UTF-8 sequence at the start of text, or 0 (overlong forms,
// surrogates and code points past U+10FFFF are not well-formed).
size_t Utf8Length(std::string_view text) {
    const auto b = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    // The first byte is read at once, so text must not be empty.
    const unsigned char c = b(0);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || n > text.size()) return 0;
    for (size_t i = 1; i < n; ++i)
        if ((b(i) & 0xC0) != 0x80) return 0;
    if (n == 2 && c < 0xC2) return 0;
    // After E0 a second byte below A0 would encode less than U+0800; after ED one from A0 up lands
    // in the surrogates D800 to DFFF.
    if (n == 3 && ((c == 0xE0 && b(1) < 0xA0) || (c == 0xED && b(1) >= 0xA0))) return 0;
    if (n == 4 && ((c == 0xF0 && b(1) < 0x90) || c > 0xF4 || (c == 0xF4 && b(1) >= 0x90))) return 0;
    return n;
}

std::string Escaped(std::string_view text, bool controls) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text[0]);
        size_t n = Utf8Length(text);
        // A bad byte is escaped alone and scanning resumes at the next one, so C3 followed by 'A'
        // gives \xC3 and then A.
        if (n == 0 || (controls && (c < 0x20 || c == 0x7F))) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            n = 1;
        } else {
            out.append(text.substr(0, n));
        }
        text.remove_prefix(n);
    }
    return out;
}

bool IsUtf8(std::string_view text) {
    for (size_t n; !text.empty(); text.remove_prefix(n))
        if ((n = Utf8Length(text)) == 0) return false;
    return true;
}

}  // namespace

std::string Log::Escape(std::string_view text) { return Escaped(text, true); }

void Log::Write(LogLevel level, std::string_view raw) {
    // The log is text: bytes that are not UTF-8 would reach a terminal or a file as they are.
    std::string message = IsUtf8(raw) ? std::string(raw) : Escaped(raw, false);
    if (auto& sink = CurrentSink()) {
        sink(level, message);
        return;
    }
    std::fprintf(stderr, "%s: %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

Log::Sink Log::SetSink(Sink sink) {
    Sink old = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return old;
}

}  // namespace engine
