#include "platform/app/App.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <iterator>
#include <random>
#include <thread>

#include "platform/app/Browser.h"
#include "platform/app/Replay.h"
#include "platform/app/SdlPlatform.h"
#include "platform/app/Window.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Headless.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Settings.h"
#include "platform/ui/Font.h"

namespace engine {

namespace {

// The installed game's start and version.
struct Installed {
    App::StartHandler start;
    std::string version;
};
Installed& Current() {
    static Installed installed;
    return installed;
}

// The start scene; false when the name is unknown (SceneManager has logged it).
bool StartScene(const std::string& name) {
    if (auto& start = Current().start) return start(name);
    if (!name.empty()) return SceneManager::LoadScene(name) != nullptr;
    if (SceneManager::IsRegistered("Main")) return SceneManager::LoadScene("Main") != nullptr;
    // Nothing to show yet: an empty scene in the camera's colour.
    SceneManager::CreateScene("Empty");
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition({0, 0, -10});
    camera->AddComponent<Camera>();
    return true;
}

// While a window is open, links open in the system's browser; the opener before it comes back
// when the run ends. Headless runs keep theirs (tests record addresses, the default logs them).
class BrowserOpenerScope {
public:
    explicit BrowserOpenerScope(bool window) : active_(window) {
        if (active_) previous_ = Application::SetUrlOpener([](const std::string& url) { Browser::Open(url); });
    }
    ~BrowserOpenerScope() {
        if (active_) Application::SetUrlOpener(std::move(previous_));
    }
    BrowserOpenerScope(const BrowserOpenerScope&) = delete;
    BrowserOpenerScope& operator=(const BrowserOpenerScope&) = delete;

private:
    bool active_;
    Application::UrlOpener previous_;
};

// SIGTERM (a shutdown, a session closing), SIGHUP (the terminal gone) and SIGINT end the run as a
// quit does: the frame in progress finishes, the scenes unload and the settings are written.
// The handlers before them come back when the run ends.
class StopSignals {
public:
    StopSignals() {
        Flag() = 0;
        for (size_t i = 0; i < std::size(kSignals); ++i) previous_[i] = std::signal(kSignals[i], [](int) { Flag() = 1; });
    }
    ~StopSignals() {
        for (size_t i = 0; i < std::size(kSignals); ++i)
            if (previous_[i] != SIG_ERR) std::signal(kSignals[i], previous_[i]);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    static bool received() { return Flag() != 0; }

private:
#ifdef SIGHUP
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
#else
    static constexpr int kSignals[] = {SIGTERM, SIGINT};
#endif
    static volatile std::sig_atomic_t& Flag() {
        static volatile std::sig_atomic_t flag = 0;
        return flag;
    }
    void (*previous_[std::size(kSignals)])(int) = {};
};

}  // namespace

void App::Install(const Game& game) {
    for (const Game::Scene& scene : game.scenes) SceneManager::RegisterBuilder(scene.name, scene.build);
    if (game.setUp) game.setUp();
    Current() = {game.start, game.version};
}

int App::Main(int argc, char** argv, const Game& game) {
    Install(game);
    std::string error;
    auto options = CommandLine::Parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "%s\n\n%s", error.c_str(), CommandLine::Usage());
        return 2;
    }
#ifdef __EMSCRIPTEN__
    return RunInBrowser(*options);
#else
    return Run(*options);
#endif
}

// Everything a run holds between its frames. The members are declared in the order they are
// made, so they go in the reverse order, as the single function that held them let them go.
class App::Running {
public:
    using Clock = std::chrono::steady_clock;

    CommandLine options;
    std::optional<StopSignals> stopSignals;  // for the whole run
    std::optional<Replay> replay;
    Engine engine;
    std::unique_ptr<Window> window;
    std::optional<RenderSystem> render;
    ScriptedPlatform headlessPlatform;
    std::unique_ptr<SdlPlatform> sdlPlatform;
    std::optional<BrowserOpenerScope> browser;
    std::optional<ReplayPlayer> player;
    bool simulated = false;
    Clock::time_point last;
    double elapsed = 0;
};

App::Running* App::Begin(const CommandLine& options, int& exitCode) {
    exitCode = 0;
    if (options.help) {
        std::fputs(CommandLine::Usage(), stdout);
        return nullptr;
    }
    if (options.version) {
        const std::string& version = Current().version;
        std::printf("Hayloft %s\n", version.empty() ? "(unknown version)" : version.c_str());
        return nullptr;
    }
    std::optional<Replay> replay;
    if (!options.replayFile.empty()) {
        std::string error;
        replay = Replay::Load(options.replayFile, error);
        if (!replay) {
            std::fprintf(stderr, "%s\n", error.c_str());
            exitCode = 2;
            return nullptr;
        }
    }

    // Without its assets every picture, sound and text would fail one by one: say it once.
    const std::string assets = Application::assetPath();
    if (std::error_code ec; !std::filesystem::is_directory(assets, ec)) {
        std::fprintf(stderr, "Cannot find the game's assets folder %s (set HAYLOFT_ASSETS to the folder that holds them)\n",
                     assets.c_str());
        exitCode = 1;
        return nullptr;
    }

    Random::InitState(options.seed ? *options.seed : std::random_device{}());
    Application::SetQuitOffered(!options.kiosk);
    const std::string dataDir = options.dataDir.empty() ? Settings::DefaultFolder() : options.dataDir;
    if (!Settings::Open(dataDir)) {
        std::fprintf(stderr,
                     "Hayloft is already running with the data folder %s; close it first (--data-dir chooses "
                     "another folder)\n",
                     dataDir.c_str());
        exitCode = 1;
        return nullptr;
    }

    // Real sound in a window; headless runs and replays mix silently in step with their clock,
    // so they repeat exactly.
    AudioSystem::SetOutput(!options.headless && !replay ? AudioSystem::EOutput::Device : AudioSystem::EOutput::Silent);

    auto run = std::make_unique<Running>();
    run->stopSignals.emplace();
    run->options = options;
    run->replay = std::move(replay);
    std::unique_ptr<RenderDevice> device;
    std::string error;
    const int width = options.targetWidth(), height = options.targetHeight();
    if (options.headless) {
        device = RenderDevice::CreateOffscreen(width, height, &error);
    } else {
        run->window = Window::Create("Hayloft", width, height, options.fullscreen, !options.sizeGiven(), error);
        if (run->window) device = RenderDevice::CreateForWindow(run->window->sdl(), true, &error);
    }
    if (!device) {
        std::fprintf(stderr, "Cannot open %s: %s%s\n", options.headless ? "the offscreen picture" : "a window",
                     error.c_str(), options.headless ? "" : " (--headless runs without one)");
        exitCode = 1;
        return nullptr;
    }
    Log::Info("Drawing with " + device->driverName() + (device->accelerated() ? " (accelerated)" : " (software)") +
              device->rendererChoice() + ", " + std::to_string(device->width()) + "x" + std::to_string(device->height()));
    RenderSystem& render = run->render.emplace(std::move(device));

    ScriptedPlatform* script = &run->headlessPlatform;
    if (run->window) {
        run->sdlPlatform = std::make_unique<SdlPlatform>(run->window->sdl(), &render);
        run->sdlPlatform->SetIgnoreInput(run->replay.has_value());
        script = &run->sdlPlatform->script();
        run->engine.SetPlatform(run->sdlPlatform.get());
    } else {
        run->engine.SetPlatform(&run->headlessPlatform);
    }
    run->browser.emplace(run->window != nullptr);

    if (!StartScene(options.scene)) {
        std::fprintf(stderr, "Cannot start: there is no scene named \"%s\"\n", options.scene.c_str());
        run->engine.SetPlatform(nullptr);
        exitCode = 2;
        return nullptr;
    }

    if (run->replay) run->player.emplace(std::move(*run->replay), *script, &render);
    if (options.headless && options.seconds <= 0)
        Log::Info("Running headless until the replay quits (--seconds N sets a limit)");

    // Headless runs and replays step a simulated 1/60 s per frame so that they repeat exactly;
    // a window without a replay follows the real clock.
    run->simulated = options.headless || run->player.has_value();
    run->last = Running::Clock::now();
    return run.release();
}

bool App::Frame(Running& run) {
    if (run.player) {
        run.player->RunDue(run.elapsed);
        if (run.player->quitRequested()) return false;
    }
    if (run.options.seconds > 0 && run.elapsed >= run.options.seconds - 1e-9) return false;
#ifndef __EMSCRIPTEN__
    // (A browser stops calling a hidden page's frames itself, and a page must never block.)
    if (run.sdlPlatform && run.sdlPlatform->hidden()) {
        // Minimised or hidden: nothing to show, so no frame runs and the game stands still
        // until the window shows again; the time away does not count as a frame.
        run.sdlPlatform->WaitWhileHidden(run.engine);
        run.last = Running::Clock::now();
    }
#endif
    if (run.options.seconds > 0 && run.elapsed >= run.options.seconds - 1e-9) return false;
    auto frameStart = Running::Clock::now();
    double delta = run.simulated ? 1.0 / 60.0 : std::chrono::duration<double>(frameStart - run.last).count();
    run.last = frameStart;
    run.engine.Frame(delta);
    run.elapsed += delta;
    return !run.engine.quitRequested() && !StopSignals::received();
}

int App::End(Running* running) {
    std::unique_ptr<Running> run(running);
    // The scenes go before the last write: a mini-game still playing stores its play counter as
    // it is destroyed. Settings that cannot be saved were reported once; the run itself did not
    // fail for them.
    run->engine.Shutdown();
    Settings::Flush();
    Font::CloseAll();  // no label is left to draw with them
    run->engine.SetPlatform(nullptr);
    return run->player && run->player->failed() ? 1 : 0;
}

int App::Run(const CommandLine& options) {
    int exitCode = 0;
    Running* run = Begin(options, exitCode);
    if (!run) return exitCode;
    const bool paced = run->window != nullptr;
    while (true) {
        auto frameStart = Running::Clock::now();
        if (!Frame(*run)) break;
        if (paced && Time::targetFrameRate() > 0) {
            auto budget = std::chrono::duration<double>(1.0 / Time::targetFrameRate());
            auto spent = Running::Clock::now() - frameStart;
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
    }
    return End(run);
}

}  // namespace engine
