/*
 * Turns a script into a list of commands and plays them against simulated time. Replay::Parse
 * checks the whole text first, so nothing runs from a script with a bad line. ReplayPlayer then
 * walks the list with one index, next_: RunDue gets the time so far and runs what has come due in
 * file order, which works because Parse refuses times that go back. Touches go to the scripted
 * platform, while screenshots and dumps are written during the call. A failure is remembered in
 * failed_ and does not stop the playback.
 */
#include "platform/app/Replay.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/app/SceneDump.h"
#include "platform/core/Headless.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"

namespace engine {

namespace {

// The result is a view into the caller's text, so that text must outlive it. The \r is there for
// Windows line ends, where it would otherwise stick to the last token.
std::string_view Trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Splits off the next whitespace-separated token; rest keeps what follows.
std::string_view NextToken(std::string_view& rest) {
    rest = Trim(rest);
    size_t end = rest.find_first_of(" \t");
    std::string_view token = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    return token;
}

// strtod needs a terminated string, which a view does not promise, hence the copy. The whole token
// has to be used up: "1.5" passes, "1.5s" stops at the s and fails, and "inf" is turned away by
// isfinite.
bool ParseNumber(std::string_view text, double& out) {
    if (text.empty()) return false;
    std::string s(text);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// A token as the error message shows it: a megabyte of digits is not worth echoing whole.
// Escaped, too: a script's bytes are not always text.
std::string Echo(std::string_view token) {
    constexpr size_t kShown = 32;
    if (token.size() <= kShown) return Log::Escape(token);
    return Log::Escape(token.substr(0, kShown)) + "... (" + std::to_string(token.size()) + " characters)";
}

}  // namespace

std::optional<Replay> Replay::Parse(std::string_view text, std::string& error) {
    Replay replay;
    double previous = 0;
    std::string previousText = "0";
    int lineNo = 0;
    // The last line needs no newline: the pass that finds none still handles its line and then
    // ends the loop. Blank lines and comments count in lineNo too, so errors give the line number
    // an editor shows.
    for (bool more = true; more;) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        more = nl != std::string_view::npos;
        if (more) text = text.substr(nl + 1);
        ++lineNo;
        auto fail = [&](const std::string& reason) {
            error = "Replay line " + std::to_string(lineNo) + ": " + reason;
            return std::nullopt;
        };
        std::string_view rest = Trim(line);
        if (rest.empty() || rest[0] == '#') continue;
        std::string_view at = NextToken(rest);
        std::string_view time = NextToken(rest);
        std::string_view command = NextToken(rest);
        if (at != "at" || time.empty() || command.empty()) return fail("expected \"at SECONDS COMMAND\"");
        ReplayCommand c;
        c.line = lineNo;
        if (!ParseNumber(time, c.at) || c.at < 0) return fail("bad time \"" + Echo(time) + "\" (expected seconds from 0)");
        if (c.at < previous)
            return fail("time " + Echo(time) + " is before the previous command's " + previousText);
        previous = c.at;
        previousText = Echo(time);
        std::string name(command);
        if (name == "down" || name == "move" || name == "up") {
            c.kind = name == "down" ? ReplayCommand::Kind::Down
                     : name == "move" ? ReplayCommand::Kind::Move
                                      : ReplayCommand::Kind::Up;
            std::string_view finger = NextToken(rest), x = NextToken(rest), y = NextToken(rest);
            // NextToken returns an empty view once the line is used up, so an empty y means that
            // fewer than three values were given.
            if (y.empty() || !Trim(rest).empty()) return fail(name + " needs FINGER X Y");
            if (finger.size() != 1 || finger[0] < '0' || finger[0] > '9')
                return fail("bad finger \"" + Echo(finger) + "\" (expected 0 to 9)");
            c.finger = finger[0] - '0';
            // The reason a coordinate is refused, or nothing.
            auto coordinate = [&](std::string_view t, float& v, bool& world) -> std::string {
                // Each axis has its own suffix: in "1.5w 300" x is in world units and y in pixels.
                // The suffix is cut off before parsing, so a lone "w" leaves nothing to parse and
                // is refused.
                world = !t.empty() && (t.back() == 'w' || t.back() == 'W');
                double d = 0;
                if (!ParseNumber(world ? t.substr(0, t.size() - 1) : t, d))
                    return "bad coordinate \"" + Echo(t) + "\" (expected pixels, or world units with a w suffix)";
                v = static_cast<float>(d);
                // Beyond the float range the number is infinite: no place on any screen.
                if (!std::isfinite(v)) return "coordinate \"" + Echo(t) + "\" is out of range";
                return {};
            };
            if (std::string reason = coordinate(x, c.x, c.xWorld); !reason.empty()) return fail(reason);
            if (std::string reason = coordinate(y, c.y, c.yWorld); !reason.empty()) return fail(reason);
        } else if (name == "screenshot" || name == "dump") {
            c.kind = name == "dump" ? ReplayCommand::Kind::Dump : ReplayCommand::Kind::Screenshot;
            // The name is what remains of the line, so "at 2 screenshot my shot.png" writes "my
            // shot.png" without quotes.
            c.file = std::string(Trim(rest));
            if (c.file.empty()) return fail(name + " needs a FILE");
        } else if (name == "quit") {
            c.kind = ReplayCommand::Kind::Quit;
            if (!Trim(rest).empty()) return fail("quit takes nothing after it");
        } else {
            return fail("unknown command \"" + Echo(name) + "\" (expected down, move, up, screenshot, dump or quit)");
        }
        replay.commands_.push_back(std::move(c));
    }
    return replay;
}

std::optional<Replay> Replay::Load(const std::string& path, std::string& error) {
    // A folder opens as an empty stream on some systems: it would pass as an empty script.
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
        error = "Cannot open replay file: " + path + " (not a regular file)";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "Cannot open replay file: " + path;
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    // An empty file sets the fail state of buffer, not of in, so it goes on to Parse and gives a
    // replay with no commands.
    if (in.bad()) {
        error = "Cannot read replay file: " + path;
        return std::nullopt;
    }
    return Parse(buffer.str(), error);
}

// The platform is held by reference and has to outlive the player. A null render is accepted and
// makes each screenshot command fail.
ReplayPlayer::ReplayPlayer(Replay replay, ScriptedPlatform& platform, RenderSystem* render)
    : replay_(std::move(replay)), platform_(platform), render_(render) {}

void ReplayPlayer::RunDue(double seconds) {
    const auto& commands = replay_.commands();
    // A little slack so that "at 1.5" is due after 90 frames of 1/60 s despite rounding.
    while (next_ < commands.size() && !quit_ && commands[next_].at <= seconds + 1e-6) Run(commands[next_++]);
}

void ReplayPlayer::Run(const ReplayCommand& c) {
    std::string where = "Replay line " + std::to_string(c.line) + ": ";
    switch (c.kind) {
        case ReplayCommand::Kind::Down:
        case ReplayCommand::Kind::Move:
        case ReplayCommand::Kind::Up: {
            Vector2 p{c.x, c.y};
            // World units are converted when the command runs, so the place depends on the main
            // camera at that moment. An axis given in pixels goes into the conversion as 0 and
            // keeps its own value in p.
            if (c.xWorld || c.yWorld) {
                Camera* camera = Camera::main();
                if (!camera) {
                    Log::Error(where + "no main camera for world coordinates");
                    failed_ = true;
                    return;
                }
                Vector3 s = camera->WorldToScreenPoint({c.xWorld ? c.x : 0, c.yWorld ? c.y : 0, 0});
                if (c.xWorld) p.x = s.x;
                if (c.yWorld) p.y = s.y;
            }
            if (c.kind == ReplayCommand::Kind::Down) platform_.Down(c.finger, p);
            else if (c.kind == ReplayCommand::Kind::Move) platform_.Move(c.finger, p);
            else platform_.Up(c.finger, p);
            break;
        }
        case ReplayCommand::Kind::Screenshot:
            if (!render_) {
                Log::Error(where + "nothing is drawn, so there is no screenshot");
                failed_ = true;
            } else if (!render_->SaveScreenshot(c.file)) {
                failed_ = true;
            }
            break;
        case ReplayCommand::Kind::Dump:
            if (!SceneDump::Write(c.file)) failed_ = true;
            break;
        case ReplayCommand::Kind::Quit: quit_ = true; break;
    }
}

}  // namespace engine
