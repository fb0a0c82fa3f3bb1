#pragma once
// The hayloft program: runs a game as the command line says (see CommandLine::Usage()).
// main() hands App::Main the game's description.
#include <functional>
#include <string>
#include <vector>

#include "platform/app/CommandLine.h"
#include "platform/core/Scene.h"

namespace engine {

class App {
public:
    // How the game starts: called with the --scene name, or "" for the normal start. Returns
    // false when the name is not a scene the game can start. Without one, a named scene is loaded
    // as it is, and otherwise "Main" when registered, else an empty scene with a camera.
    using StartHandler = std::function<bool(const std::string& scene)>;

    // Everything App needs to know of a game.
    struct Game {
        struct Scene {
            std::string name;
            SceneManager::Builder build;
        };
        std::string version;           // what --version prints after the program's name
        std::vector<Scene> scenes;     // every scene the game can load
        std::function<void()> setUp;   // the game's own wiring, before the first scene
        StartHandler start;
    };

    // Installs the game, parses the options and runs. Exit codes: 0 done, 1 a failure at run
    // time (no assets folder, no window, a screenshot or dump not written), 2 bad options, a bad
    // replay or an unknown scene.
    static int Main(int argc, char** argv, const Game& game);
    // Registers the game's scenes, runs its setUp and keeps its start and version for Run.
    static void Install(const Game& game);
    // Runs the installed game.
    static int Run(const CommandLine& options);

    // The same run in steps, for a host that calls the frames itself: a browser calls one per
    // animation frame, as a loop that never returns would hang its page. Run() is Begin, then
    // Frame until it returns false (pausing between frames as the target frame rate asks), then
    // End. Begin returns null when the run ends before its first frame, with exitCode set.
    class Running;
    static Running* Begin(const CommandLine& options, int& exitCode);
    static bool Frame(Running& run);
    static int End(Running* run);  // takes the run; its exit code
#ifdef __EMSCRIPTEN__
    // Begins the run and hands its frames to the browser's animation frames (WebLoop.cpp).
    static int RunInBrowser(const CommandLine& options);
#endif
};

}  // namespace engine
