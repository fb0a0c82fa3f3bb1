#pragma once
// The options of the hayloft command line. Parse reports the first bad option; main prints the
// error and the usage and exits 2.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct CommandLine {
    bool headless = false;
    bool fullscreen = false;
    bool kiosk = false;  // no way out inside the game: only the system ends it
    bool help = false;
    bool version = false;
    // Window size, or the offscreen target's when headless. 0 means the default for the mode.
    int width = 0, height = 0;
    std::string scene;
    std::string replayFile;
    double seconds = 0;  // 0: no limit
    std::optional<uint64_t> seed;
    std::string dataDir;

    // A window without --window is at most this big, made smaller to fit the screen.
    static constexpr int kWindowWidth = 1280, kWindowHeight = 960;
    static constexpr int kHeadlessWidth = 1024, kHeadlessHeight = 768;
    int targetWidth() const { return width > 0 ? width : (headless ? kHeadlessWidth : kWindowWidth); }
    int targetHeight() const { return height > 0 ? height : (headless ? kHeadlessHeight : kWindowHeight); }
    bool sizeGiven() const { return width > 0 && height > 0; }

    // args excludes the program name. On failure returns nothing and sets error.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
    static std::optional<CommandLine> Parse(int argc, char** argv, std::string& error);
    // The usage text with the replay grammar.
    static const char* Usage();
};

}  // namespace engine
