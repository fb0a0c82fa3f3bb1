// A whole session played as a user would, frame by frame: the launch, the greeting, the hand-over
// to the world, its opening move, a finger dragging across the world, then every mini-game
// started, played in a busy moment, left alone (idle), and closed with the home button. Each
// phase prints its worst frame, its 99th percentile and the CPU time of a frame summed over all
// threads of the process (the drawing threads, the sound worker, the game thread).
//
// Every configuration (size x drawing threads) runs in a process of its own, pinned to as many
// cores as it draws with, so that one's caches and threads do not touch the next, and its memory
// peak is its own. Aims: every frame at most 16.7 ms on 2 cores at 2048 x 1536; an idle world or
// game (under 5 % of the picture changing) at most 1 ms of CPU a frame; the idle disco at most 6.
//
//   --size=WxH         a size to run (repeatable; default 2048x1536 and 1024x768)
//   --draw-threads=N   drawing threads, and cores pinned (repeatable; default 2 and 4)
//   --cpus=A,B,...     the cores to pin to (default: the last N the process may run on)
//   --idle-seconds=S   how long nobody touches a game before its idle frames (default 60)
//   --window           draw into a window (a display, or Xvfb, must be there) instead of offscreen
//   --games=A,B        only these mini-games (default all eight)
//   --unpaced          runs frames back to back (by default each timed frame takes at least a
//                      sixtieth of a second, as the game paces them, so that work the game does
//                      beside its frames, such as preparing the next scene's art, has its time)
//   --slow=MS          also prints each frame slower than MS (its phase, number, wall and CPU time)
// On a shared machine timings are noisy: compare ratios and CPU time over repeated runs.
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/HayloftGame.h"
#include "platform/app/Window.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Headless.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SoftwareFrame.h"
#include "platform/services/Settings.h"
#include "shell/flow/GameManager.h"
#include "shell/flow/MiniGames.h"
#include "shell/main/MainScene.h"
#include "support/BusyScenes.h"

namespace {

struct Options {
    std::vector<std::pair<int, int>> sizes;
    std::vector<int> threads;
    std::vector<int> cpus;
    double idleSeconds = 60;
    bool window = false;
    bool one = false;  // this process runs one configuration
    std::vector<std::string> games;
    double slowMs = 0;
    bool paced = true;
};

double g_slowMs = 0;  // --slow

double WallMs() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Phase {
    explicit Phase(std::string n) : name(std::move(n)) {}
    std::string name;
    std::vector<double> wall, cpu;
    double tilesDrawn = 0, tiles = 0;  // the software path's tiles drawn over the phase, of all
};

class Session {
public:
    Session(engine::HeadlessDriver& driver, engine::RenderDevice& device, bool window, bool paced)
        : driver_(driver), device_(device), window_(window), paced_(paced) {}

    // One frame, timed into phase.
    void Frame(Phase& phase) {
        double w = WallMs(), c = CpuMs();
        Step();
        phase.wall.push_back(WallMs() - w);
        phase.cpu.push_back(CpuMs() - c);
        if (g_slowMs > 0 && phase.wall.back() > g_slowMs)
            // Its start on the steady clock too, to find it in a profile (perf record -k CLOCK_MONOTONIC).
            std::printf("slow frame: %s #%zu %.2f ms (cpu %.2f), from %.6f s\n", phase.name.c_str(), phase.wall.size() - 1,
                        phase.wall.back(), phase.cpu.back(), w / 1000);
        if (const engine::SoftwareFrame* f = device_.softwareFrame()) {
            phase.tilesDrawn += f->drawnTiles();
            phase.tiles += f->tiles();
        }
        Pace(w);
    }
    void Frames(Phase& phase, int frames) {
        for (int i = 0; i < frames; ++i) Frame(phase);
    }
    // Frames not timed (waits between phases).
    void Skip(int frames) {
        for (int i = 0; i < frames; ++i) {
            double w = WallMs();
            Step();
            Pace(w);
        }
    }
    // The rest of a sixtieth of a second since start, as the game sleeps it away.
    void Pace(double start) {
        const double left = 1000.0 / 60 - (WallMs() - start);
        if (paced_ && left > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(left));
    }
    // A long wait at little cost: the frames run in full, back to back, but draw nothing.
    void SkipBare(double seconds) {
        device_.SetDrawMode(engine::RenderDevice::DrawMode::Bare);
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) Step();
        device_.SetDrawMode(engine::RenderDevice::DrawMode::Fast);
    }
    void Step() {
        if (window_) SDL_PumpEvents();
        driver_.Step();
    }
    engine::ScriptedPlatform& platform() { return driver_.platform(); }

private:
    engine::HeadlessDriver& driver_;
    engine::RenderDevice& device_;
    bool window_;
    bool paced_;
};

bool ActiveSceneIs(const std::string& name) {
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    return scene && scene->name() == name;
}

void Print(const std::vector<Phase>& phases, const std::string& title) {
    std::printf("\n%s\n%-22s %6s %9s %9s %9s %11s %8s\n", title.c_str(), "phase", "frames", "mean ms", "p99 ms",
                "worst ms", "cpu ms/fr", "drawn %");
    for (const Phase& p : phases) {
        if (p.wall.empty()) continue;
        std::vector<double> sorted = p.wall;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        double mean = 0, cpu = 0;
        for (size_t i = 0; i < n; ++i) mean += p.wall[i], cpu += p.cpu[i];
        size_t p99 = std::min(n - 1, static_cast<size_t>(std::ceil(0.99 * static_cast<double>(n))) - 1);
        // Drawn: the share of the picture's tiles the software path drew anew.
        std::printf("%-22s %6zu %9.2f %9.2f %9.2f %11.2f %8.1f\n", p.name.c_str(), n, mean / n, sorted[p99],
                    sorted.back(), cpu / n, p.tiles > 0 ? 100 * p.tilesDrawn / p.tiles : 0.0);
    }
    std::fflush(stdout);
}

int RunOne(const Options& o) {
    const auto [width, height] = o.sizes.front();
    const int threads = o.threads.front();
    Phase launch("launch"), greeting("greeting"), handOver("hand-over"), opening("opening move"), drag("drag world"),
        start("game start"), home("home");
    std::vector<Phase> games;

    const double launchWall = WallMs(), launchCpu = CpuMs();
    engine::Random::InitState(7);
    engine::Settings::Open("");
    engine::AudioSystem::SetOutput(engine::AudioSystem::EOutput::Silent);
    engine::Engine engine;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::RenderDevice> created;
    std::string error;
    if (o.window) {
        // At the size asked for, even larger than the screen: the benchmark compares sizes.
        window = engine::Window::Create("Hayloft session", width, height, false, false, error);
        if (window) created = engine::RenderDevice::CreateForWindow(window->sdl(), true, &error);
    } else {
        created = engine::RenderDevice::CreateOffscreen(width, height, &error);
    }
    if (!created) {
        std::fprintf(stderr, "no drawing target: %s\n", error.c_str());
        return 1;
    }
    engine::RenderDevice& device = *created;
    device.SetDrawThreads(threads);
    engine::RenderSystem render(std::move(created));
    engine::HeadlessDriver driver(engine);
    Session s(driver, device, o.window, o.paced);

    // Launch: everything up to the greeting's first frame on screen.
    if (!MainScene::Start("")) {
        std::fprintf(stderr, "the game did not start\n");
        return 1;
    }
    s.Step();
    launch.wall.push_back(WallMs() - launchWall);
    launch.cpu.push_back(CpuMs() - launchCpu);

    for (int i = 0; i < 60 * 20 && !ActiveSceneIs(MainScene::kName); ++i) s.Frame(greeting);
    // The frame that switched belongs to the hand-over, and so do the next few.
    if (!greeting.wall.empty()) {
        handOver.wall.push_back(greeting.wall.back());
        handOver.cpu.push_back(greeting.cpu.back());
        greeting.wall.pop_back();
        greeting.cpu.pop_back();
    }
    if (!ActiveSceneIs(MainScene::kName)) {
        std::fprintf(stderr, "the greeting never handed over to the world\n");
        return 1;
    }
    s.Frames(handOver, 9);
    for (int i = 0; i < 60 * 20 && !hayloft::test::busy_detail::WorldSettled(); ++i) s.Frame(opening);

    // A finger across the world and back, then let go.
    {
        float x = width / 2.0f, dir = 1;
        const float y = height * 0.4f;
        s.platform().Down(0, {x, y});
        s.Frame(drag);
        for (int i = 0; i < 240; ++i) {
            x += dir * width / 50.0f;
            if (x > width - 24 || x < 24) dir = -dir;
            s.platform().Move(0, {x, y});
            s.Frame(drag);
        }
        s.platform().Up(0, {x, y});
        s.Frames(drag, 60);
    }
    Phase worldIdle("world idle");
    s.SkipBare(o.idleSeconds);
    s.Skip(2);
    s.Frames(worldIdle, 120);
    games.push_back(worldIdle);

    for (const std::string& game : o.games) {
        GameManager::StartGame(game, MiniGames::Find(game)->background);
        for (int i = 0; i < 60 * 20 && !GameManager::IsGameStarted(); ++i) s.Frame(start);
        if (!GameManager::IsGameStarted()) {
            std::fprintf(stderr, "%s did not start\n", game.c_str());
            return 1;
        }
        if (game == "Disco" && !hayloft::test::busy_detail::StartDiscoShow(driver)) {
            std::fprintf(stderr, "the disco's show did not start\n");
            return 1;
        }
        Phase busy(game + " busy"), idle(game + " idle");
        s.Frames(busy, 120);
        s.SkipBare(o.idleSeconds);
        s.Skip(2);
        s.Frames(idle, 120);
        games.push_back(busy);
        games.push_back(idle);
        GameManager::EndGame();
        for (int i = 0; i < 60 * 20 && (GameManager::IsGameStarted() || GameManager::IsGameEnding()); ++i) s.Frame(home);
        s.Frames(home, 60);
    }

    std::vector<Phase> all = {launch, greeting, handOver, opening, drag, start, home};
    all.insert(all.end(), games.begin(), games.end());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::ostringstream title;
    title << width << "x" << height << ", " << device.drawThreads() << " drawing threads"
          << (o.window ? ", in a window (" + device.driverName() + device.rendererChoice() + ")" : std::string(", headless"))
          << (device.softwareFrame() ? "" : ", without our software path") << ", memory peak "
          << usage.ru_maxrss / 1024 << " MB";
    Print(all, title.str());
    return 0;
}

// Cores to pin a run of n threads to: the ones asked for, else the last n the process may use.
std::vector<int> PickCpus(const Options& o, int n) {
    if (!o.cpus.empty()) return {o.cpus.begin(), o.cpus.begin() + std::min<size_t>(o.cpus.size(), static_cast<size_t>(n))};
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> allowed;
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set)) allowed.push_back(c);
    if (static_cast<int>(allowed.size()) > n) allowed.erase(allowed.begin(), allowed.end() - n);
    return allowed;
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty()) out.push_back(part);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    engine::App::Install(hayloft::HayloftGame());
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* flag) { return a.substr(std::strlen(flag)); };
        try {
            if (a.rfind("--size=", 0) == 0) {
                std::string v = value("--size=");
                size_t x = v.find('x');
                if (x == std::string::npos) throw std::invalid_argument(v);
                o.sizes.push_back({std::stoi(v.substr(0, x)), std::stoi(v.substr(x + 1))});
            } else if (a.rfind("--draw-threads=", 0) == 0) {
                o.threads.push_back(std::stoi(value("--draw-threads=")));
            } else if (a.rfind("--cpus=", 0) == 0) {
                for (const std::string& c : Split(value("--cpus="))) o.cpus.push_back(std::stoi(c));
            } else if (a.rfind("--idle-seconds=", 0) == 0) {
                o.idleSeconds = std::stod(value("--idle-seconds="));
            } else if (a.rfind("--games=", 0) == 0) {
                o.games = Split(value("--games="));
            } else if (a.rfind("--slow=", 0) == 0) {
                o.slowMs = std::stod(value("--slow="));
            } else if (a == "--unpaced") {
                o.paced = false;
            } else if (a == "--window") {
                o.window = true;
            } else if (a == "--one") {
                o.one = true;
            } else {
                throw std::invalid_argument(a);
            }
        } catch (const std::exception&) {
            std::fprintf(stderr, "bench_session: cannot read \"%s\" (see the head of bench/bench_session.cpp)\n", a.c_str());
            return 2;
        }
    }
    if (o.sizes.empty()) o.sizes = {{2048, 1536}, {1024, 768}};
    if (o.threads.empty()) o.threads = {2, 4};
    if (o.games.empty())
        o.games = {"ChickenCoop", "Disco", "FlowerGarden", "Garage", "House", "Scarecrow", "SheepPen", "Stable"};
    for (int t : o.threads)
        if (t < 1 || t > 64) {
            std::fprintf(stderr, "bench_session: --draw-threads takes 1 to 64\n");
            return 2;
        }
    g_slowMs = o.slowMs;
    if (o.one) return RunOne(o);

    // Each configuration in a process of its own, pinned before any thread starts.
    int failures = 0;
    for (auto [w, h] : o.sizes)
        for (int t : o.threads) {
            std::fflush(stdout);
            pid_t child = fork();
            if (child == 0) {
                std::vector<int> cpus = PickCpus(o, t);
                cpu_set_t set;
                CPU_ZERO(&set);
                for (int c : cpus) CPU_SET(c, &set);
                if (!cpus.empty()) sched_setaffinity(0, sizeof(set), &set);
                std::vector<std::string> args = {"/proc/self/exe", "--one", "--size=" + std::to_string(w) + "x" + std::to_string(h),
                                                 "--draw-threads=" + std::to_string(t),
                                                 "--idle-seconds=" + std::to_string(o.idleSeconds)};
                std::string games;
                for (const std::string& g : o.games) games += (games.empty() ? "" : ",") + g;
                args.push_back("--games=" + games);
                if (o.window) args.push_back("--window");
                if (!o.paced) args.push_back("--unpaced");
                if (o.slowMs > 0) args.push_back("--slow=" + std::to_string(o.slowMs));
                std::vector<char*> cargs;
                for (std::string& arg : args) cargs.push_back(arg.data());
                cargs.push_back(nullptr);
                execv("/proc/self/exe", cargs.data());
                _exit(127);
            }
            int status = 0;
            if (child < 0 || waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
        }
    return failures == 0 ? 0 : 1;
}
