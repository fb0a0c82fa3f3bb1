/*
 * Turns the program's arguments into a CommandLine, or into one error text about the first
 * argument that does not fit. The argv form copies what follows the program name and hands it to
 * the vector form, which walks the list once from left to right; an option with a value consumes
 * the next argument too. Options do not exclude one another, and a repeated one overwrites the
 * earlier value. Nothing is acted on here: help and version only become flags for the caller.
 */
#include "platform/app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

// Splits at the first x or X and needs a number on both sides: "1280x960" gives 1280 and 960,
// while "x960", "1280x" and "1280x960x2" fail. w may already be set when the height turns out bad;
// the caller then drops the whole result.
bool ParseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    auto num = [](const std::string& s, int& out) {
        // Five digits at most keep the value to 99999, so atoi cannot overflow. The digit test
        // below also shuts out signs and spaces.
        if (s.empty() || s.size() > 5) return false;
        for (char c : s)
            if (c < '0' || c > '9') return false;
        out = std::atoi(s.c_str());
        // Zero is refused because a width or height of 0 stands for "not given".
        return out > 0;
    };
    return num(text.substr(0, x), w) && num(text.substr(x + 1), h);
}

}  // namespace

const char* CommandLine::Usage() {
    // One string literal that lives as long as the program, so nobody frees it. The default sizes
    // are typed out in it by hand: a change to the constants in CommandLine.h has to be repeated
    // here.
    return "Usage: hayloft [options]\n"
           "\n"
           "  --window WxH     window size in pixels (default: the largest 4:3 window up to\n"
           "                   1280x960 that fits the screen); headless: the size of the\n"
           "                   offscreen picture (default 1024x768)\n"
           "  --fullscreen     fill the screen at its own size\n"
           "  --kiosk          no Quit button on the grown-ups' page (for shared tablets)\n"
           "  --headless       no window: a simulated 60 frames per second, drawn offscreen\n"
           "  --scene NAME     start in that scene (a mini-game's name starts that mini-game)\n"
           "  --replay FILE    play a timed script of touches and commands (below)\n"
           "  --seconds N      quit after N seconds (simulated when headless or replaying)\n"
           "  --seed N         seed of the random generator\n"
           "  --data-dir DIR   folder of the settings file\n"
           "  --help           show this text\n"
           "  --version        show the version\n"
           "\n"
           "Replay file: one command a line; blank lines and lines starting with # are skipped.\n"
           "  at SECONDS down FINGER X Y     a finger touches the screen\n"
           "  at SECONDS move FINGER X Y     it moves\n"
           "  at SECONDS up FINGER X Y       it lifts\n"
           "  at SECONDS screenshot FILE     write what the frame shows as PNG\n"
           "  at SECONDS dump FILE           write the scene tree as JSON\n"
           "  at SECONDS quit                end the run (exit code 0)\n"
           "SECONDS counts simulated time from the start (60 frames a second, in a window too)\n"
           "and never goes back; commands due run before the next frame. FINGER is 0 to 9.\n"
           "X and Y are screen pixels from the bottom-left corner, or world units through the\n"
           "main camera with a w suffix (1.5w). FILE is the rest of the line.\n"
           "\n"
           "Leaving the game: no key ends it, so that a child cannot leave by chance. A grown-up\n"
           "opens the grown-ups' page (the button in the farm world's corner), answers the sum\n"
           "and presses Quit; closing the window or SIGTERM/SIGINT (Ctrl+C) end it too. With\n"
           "--kiosk the page has no Quit button.\n";
}

std::optional<CommandLine> CommandLine::Parse(int argc, char** argv, std::string& error) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Parse(args, error);
}

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option and moves i onto it, so that the loop's own step
        // then passes both. With "--scene Farm" at index 0, i becomes 1 here and 2 at the next
        // turn.
        auto value = [&](std::string& out) {
            // Two leading dashes mark the next option, so "--scene --kiosk" reports a missing
            // value. One dash passes: "--seconds -5" gets as far as the number check and is
            // refused there.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = "Missing value for " + a;
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--fullscreen") {
            cl.fullscreen = true;
        } else if (a == "--kiosk") {
            cl.kiosk = true;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--version") {
            cl.version = true;
        } else if (a == "--window") {
            if (!value(v)) return std::nullopt;
            if (!ParseSize(v, cl.width, cl.height)) {
                error = "Bad window size (expected WxH, e.g. 1280x960): " + v;
                return std::nullopt;
            }
        } else if (a == "--scene") {
            if (!value(cl.scene)) return std::nullopt;
        } else if (a == "--replay") {
            if (!value(cl.replayFile)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(cl.dataDir)) return std::nullopt;
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            // strtod sets errno on a range error but does not clear it on success; a leftover
            // value would make a good number look bad.
            errno = 0;
            double s = std::strtod(v.c_str(), &end);
            // Refuses text without a number, text after the number ("5s"), values out of range,
            // "inf" and "nan" (which strtod accepts), and 0 or less, since 0 seconds means no
            // limit.
            if (end == v.c_str() || *end != '\0' || errno != 0 || !std::isfinite(s) || s <= 0) {
                error = "Bad number of seconds (expected a number above 0): " + v;
                return std::nullopt;
            }
            cl.seconds = s;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            errno = 0;
            unsigned long long s = std::strtoull(v.c_str(), &end, 10);
            // strtoull takes "-1" and wraps it round to its largest value instead of failing, so a
            // leading minus is refused by hand.
            if (end == v.c_str() || *end != '\0' || errno != 0 || v[0] == '-') {
                error = "Bad seed (expected a whole number from 0): " + v;
                return std::nullopt;
            }
            cl.seed = s;
        } else {
            error = "Unknown option: " + a;
            return std::nullopt;
        }
    }
    return cl;
}

}  // namespace engine
