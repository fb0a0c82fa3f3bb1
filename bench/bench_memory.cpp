// Resident memory of the game headless in software, read from /proc/self/status:
//   bench_memory world  [WxH]   peak (VmHWM) of the world with a finger sweeping it
//   bench_memory disco  [WxH]   peak of the disco with its light show and every dancer moving,
//                               from the moment the show runs (entering it from the world
//                               passes the world's own peak first)
//   bench_memory cycles [WxH]   resident memory (VmRSS, free heap handed back first) over 100
//                               mini-game cycles: each of the eight games in turn entered
//                               through the start road, played a second and left again; it
//                               must stay flat
//   bench_memory                all three, each in its own process (a peak never falls)
// Aims at 2048 x 1536: world at most 315 MB, disco at most 256 MB; cycles grow by at most
// 16 MB from the second round of all games to the last. The exit status is 1 when an aim is missed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/HayloftGame.h"
#include "platform/core/Engine.h"
#include "platform/core/Headless.h"
#include "platform/render/Assets.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteCache.h"
#include "platform/services/Settings.h"
#include "shell/flow/GameManager.h"
#include "support/BusyScenes.h"

namespace {

// A field of /proc/self/status in megabytes (0 when it cannot be read).
double StatusMb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::strtod(line.c_str() + n + 1, nullptr) / 1024.0;
    return 0;
}

// Starts a new peak from what is resident now (Linux 4.0 and later).
void ResetPeak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
}

struct Game {
    engine::Engine engine;
    engine::RenderSystem render;
    engine::HeadlessDriver driver;
    Game(int w, int h) : render(engine::RenderDevice::CreateOffscreen(w, h)), driver(engine) {}
};

bool RunUntil(engine::HeadlessDriver& d, bool (*done)(), int maxFrames) {
    for (int i = 0; i < maxFrames && !done(); ++i) d.Step();
    return done();
}

int Peak(const std::string& scene, int w, int h, double aimMb) {
    Game g(w, h);
    if (!hayloft::test::StageBusyScene(g.driver, scene)) {
        std::printf("%s did not reach its busy moment\n", scene.c_str());
        return 1;
    }
    // The peak of this scene running, not of the loads on the way (the world's start-up
    // decoding comes before any game); what stays resident from before still counts.
    if (scene != MainScene::kName) ResetPeak();
    if (scene == MainScene::kName) g.driver.platform().Down(0, {w * 0.5f, h * 0.4f});
    for (int i = 0; i < 240; ++i) {
        if (scene == MainScene::kName) g.driver.platform().Move(0, {w * (0.1f + 0.8f * ((i / 60) % 2 ? 1 - (i % 60) / 60.0f : (i % 60) / 60.0f)), h * 0.4f});
        g.driver.Step();
    }
    double peak = StatusMb("VmHWM");
    std::printf("%-6s %dx%d  textures %.1f MB (%d), sprite cache %.1f MB, resident %.1f MB, peak resident %.1f MB (aim at most %.0f MB at 2048x1536)\n", scene.c_str(), w, h,
                engine::Assets::cachedBytes() / 1048576.0, engine::Assets::cachedCount(),
                g.render.device().spriteCache() ? g.render.device().spriteCache()->bytes() / 1048576.0 : 0.0, StatusMb("VmRSS"), peak, aimMb);
    return (w == 2048 && h == 1536 && peak > aimMb) ? 1 : 0;
}

// What is resident with the C library's free memory handed back: what the game still holds.
double HeldMb() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    return StatusMb("VmRSS");
}

int Cycles(int w, int h) {
    Game g(w, h);
    if (!hayloft::test::StageBusyScene(g.driver, MainScene::kName)) return 1;
    const auto& names = hayloft::test::BusySceneNames();
    const int games = static_cast<int>(names.size()) - 1;
    // The highest of a round of all games: the second round (everything met once) against the last.
    double secondRound = 0, lastRound = 0;
    for (int cycle = 1; cycle <= 100; ++cycle) {
        const std::string& game = names[1 + (cycle - 1) % games];
        GameManager::StartGame(game, engine::Color::white());
        if (!RunUntil(g.driver, [] { return GameManager::IsGameStarted(); }, 900)) {
            std::printf("cycle %d: %s did not start\n", cycle, game.c_str());
            return 1;
        }
        g.driver.StepSeconds(1.0);
        GameManager::EndGame();
        if (!RunUntil(g.driver, [] { return !GameManager::IsGameStarted() && !GameManager::IsGameEnding(); }, 900)) {
            std::printf("cycle %d: %s did not end\n", cycle, game.c_str());
            return 1;
        }
        g.driver.StepSeconds(0.5);
        double held = HeldMb();
        if (cycle > games && cycle <= 2 * games) secondRound = std::max(secondRound, held);
        if (cycle > 100 - games) lastRound = std::max(lastRound, held);
        if (cycle % 10 == 0) std::printf("cycle %3d  %-12s resident %.1f MB\n", cycle, game.c_str(), held);
    }
    std::printf("cycles %dx%d  highest resident of a round of all games: %.1f MB in the second, %.1f MB in the last "
                "(aim: at most %.0f MB more)\n",
                w, h, secondRound, lastRound, 16.0);
    return lastRound - secondRound > 16.0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    engine::App::Install(hayloft::HayloftGame());
    std::string what = argc > 1 ? argv[1] : "";
    int w = 2048, h = 1536;
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &w, &h) != 2) {
        std::printf("size must read WxH\n");
        return 2;
    }
    engine::Settings::Open("");
    if (what == "world") return Peak(MainScene::kName, w, h, 315);
    if (what == "disco") return Peak(disco::kSceneName, w, h, 256);
    if (what == "cycles") return Cycles(w, h);
    if (!what.empty()) {
        std::printf("usage: %s [world|disco|cycles] [WxH]\n", argv[0]);
        return 2;
    }
    int failed = 0;
    for (const char* part : {"world", "disco", "cycles"}) {
        std::string command = std::string("\"") + argv[0] + "\" " + part;
        if (std::system(command.c_str()) != 0) failed = 1;
    }
    return failed;
}
