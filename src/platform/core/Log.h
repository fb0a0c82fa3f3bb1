#pragma once
// The engine's log: information, warnings and errors. Lines go to standard error as
// "info: ...", "warning: ...", "error: ..." unless a sink (tests) takes them.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);
    // Replaces the destination; an empty sink restores standard error. Returns the previous sink.
    static Sink SetSink(Sink sink);
    static const char* LevelName(LogLevel level);
    // Text from outside (a file's keys, a parser's "last read") made safe to quote in a message:
    // control characters and bytes that are not UTF-8 become \xNN, so a line stays one line of
    // text. Write itself turns stray non-UTF-8 bytes into \xNN as a last resort.
    static std::string Escape(std::string_view text);
};

}  // namespace engine
