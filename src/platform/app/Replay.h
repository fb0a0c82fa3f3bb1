#pragma once
// Replays: timed scripts of touches and commands (the grammar is in CommandLine::Usage()).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ScriptedPlatform;
class RenderSystem;

struct ReplayCommand {
    enum class Kind { Down, Move, Up, Screenshot, Dump, Quit };
    double at = 0;
    Kind kind = Kind::Quit;
    int finger = 0;
    float x = 0, y = 0;
    bool xWorld = false, yWorld = false;  // world units (w suffix) instead of pixels
    std::string file;
    int line = 0;
};

class Replay {
public:
    // Parses a whole script. On the first bad line returns nothing and sets error to
    // "Replay line N: " and the reason.
    static std::optional<Replay> Parse(std::string_view text, std::string& error);
    // Reads and parses a file; a file that cannot be read gives "Cannot open replay file: PATH".
    static std::optional<Replay> Load(const std::string& path, std::string& error);

    const std::vector<ReplayCommand>& commands() const { return commands_; }

private:
    std::vector<ReplayCommand> commands_;
};

// Plays a replay into a scripted platform: touches become platform events of the next frame;
// screenshots and dumps are written at once from the current state.
class ReplayPlayer {
public:
    ReplayPlayer(Replay replay, ScriptedPlatform& platform, RenderSystem* render);
    // Runs every command due at time seconds (simulated seconds since the start of the run).
    void RunDue(double seconds);
    bool quitRequested() const { return quit_; }
    // A screenshot or dump that could not be written, or a touch that could not be placed.
    bool failed() const { return failed_; }
    bool finished() const { return next_ >= replay_.commands().size(); }

private:
    void Run(const ReplayCommand& c);
    Replay replay_;
    ScriptedPlatform& platform_;
    RenderSystem* render_;
    size_t next_ = 0;
    bool quit_ = false;
    bool failed_ = false;
};

}  // namespace engine
