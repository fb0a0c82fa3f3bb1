#include "check/Check.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Headless.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Settings.h"
#include "platform/ui/Font.h"
#include "shell/flow/GameManager.h"
#include "shell/flow/IngameHUD.h"
#include "shell/world/InputTunnel.h"
#include "shell/main/MainScene.h"

namespace check {

namespace {

using engine::Vector2;

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kFramesPerMinute = 60 * 60;

// One finger's gesture: where it is, where it goes, and in how many frames it lifts.
struct Gesture {
    Vector2 at, to;
    int framesLeft = 0;
    bool down = false;
};

class Monkey {
public:
    Monkey(engine::ScriptedPlatform& platform, engine::RenderSystem& render, uint32_t seed, std::string game)
        : platform_(platform), render_(render), rng_(seed), game_(std::move(game)) {}

    // Decides this frame's touches and window size; they reach the game at the start of the
    // next frame.
    void Frame() {
        for (auto& [finger, g] : fingers_) Continue(finger, g);
        std::erase_if(fingers_, [](const auto& entry) { return !entry.second.down; });
        if (chatterLeft_ > 0) Chatter();
        if (resizesLeft_ > 0) Resize();
        if (burstLeft_ > 0 && --burstWait_ <= 0) {
            Start(Free(), Near(burstAt_, 30), Near(burstAt_, 30), Range(2, 4));
            burstWait_ = Range(3, 8);
            --burstLeft_;
        }
        const double roll = Uniform(0, 1);
        if (roll < 0.03) Start(Free(), Anywhere(), {}, Range(6, 20), true);                  // tap
        else if (roll < 0.045) Start(Free(), Anywhere(), Anywhere(), Range(15, 120));        // drag
        else if (roll < 0.05 && burstLeft_ == 0) {                                          // burst
            burstAt_ = Anywhere();
            burstLeft_ = Range(3, 9);
            ++counts.bursts;
        } else if (roll < 0.054) {                                                          // several fingers
            for (int n = Range(2, 5); n > 0; --n) Start(Free(), Anywhere(), Anywhere(), Range(10, 90));
            ++counts.multi;
        } else if (roll < 0.0555) {
            TapButton(HomeButton(), counts.homes);
        } else if (roll < 0.0575) {
            TapButton(Sign(), counts.signs);
        } else if (roll < 0.0585 && chatterLeft_ == 0) {
            // A chattering panel: one place pressed and lifted many times a frame.
            chatterFinger_ = Free();
            chatterAt_ = Anywhere();
            chatterLeft_ = chatterFinger_ < 0 ? 0 : Range(10, 60);
            if (chatterLeft_ > 0) ++counts.chatter;
        } else if (roll < 0.059 && resizesLeft_ == 0) {
            // A window dragged about, a new size each frame, then back to where it was.
            resizesLeft_ = Range(5, 40);
            ++counts.resizes;
        }
    }

    struct Counts {
        int taps = 0, drags = 0, bursts = 0, multi = 0, homes = 0, signs = 0, chatter = 0, resizes = 0;
    } counts;

private:
    void Start(int finger, Vector2 at, Vector2 to, int frames, bool still = false) {
        if (finger < 0) return;
        Gesture g{at, still ? at : to, frames, true};
        platform_.Down(finger, at);
        fingers_[finger] = g;
        if (still) ++counts.taps;
        else ++counts.drags;
    }
    void Continue(int finger, Gesture& g) {
        if (--g.framesLeft <= 0) {
            platform_.Up(finger, g.at);
            g.down = false;
            return;
        }
        if (g.at == g.to) return;
        // An even step towards the goal, with a little shake as a hand has.
        g.at = g.at + (g.to - g.at) * (1.0f / static_cast<float>(g.framesLeft + 1)) + Vector2{Jitter(), Jitter()};
        platform_.Move(finger, g.at);
    }
    void Chatter() {
        if (fingers_.count(chatterFinger_)) {  // the finger went on to a gesture of its own
            chatterLeft_ = 0;
            return;
        }
        for (int n = Range(5, 20); n > 0; --n) {
            platform_.Down(chatterFinger_, Near(chatterAt_, 3));
            platform_.Up(chatterFinger_, Near(chatterAt_, 3));
        }
        --chatterLeft_;
    }
    void Resize() {
        if (--resizesLeft_ == 0) render_.Resize(kWidth, kHeight);
        else render_.Resize(Range(320, 1600), Range(240, 1200));
    }
    void TapButton(std::optional<Vector2> at, int& count) {
        if (!at) return;
        Start(Free(), *at, {}, Range(4, 10), true);
        ++count;
    }
    // Where the home button is, when it shows.
    std::optional<Vector2> HomeButton() const {
        IngameHUD* hud = IngameHUD::instance.get();
        if (!hud || !hud->homeButton || !hud->homeButton->activeInHierarchy()) return std::nullopt;
        return ScreenOf(hud->homeButton.get());
    }
    // The start sign of the monkey's own game, when the world shows it: the run stays in one
    // game, so that its memory can be compared from minute to minute.
    std::optional<Vector2> Sign() {
        if (GameManager::IsGameStarted() || GameManager::IsGameStarting()) return std::nullopt;
        std::vector<Vector2> visible;
        for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
            if (engine::Scene* scene = engine::SceneManager::GetSceneAt(i))
                for (engine::GameObject* root : scene->GetRootGameObjects())
                    for (InputTunnel* t : root->GetComponentsInChildren<InputTunnel>())
                        if (t->methodValue == game_ && t->gameObject()->activeInHierarchy())
                            if (auto at = ScreenOf(t->gameObject()); at && at->x >= 0 && at->x < kWidth && at->y >= 0 && at->y < kHeight)
                                visible.push_back(*at);
        if (visible.empty()) return std::nullopt;
        return visible[static_cast<size_t>(Range(0, static_cast<int>(visible.size()) - 1))];
    }
    static std::optional<Vector2> ScreenOf(engine::GameObject* o) {
        engine::Camera* camera = engine::Camera::main();
        if (!camera) return std::nullopt;
        engine::Vector3 world = o->transform()->position();
        if (auto* rect = dynamic_cast<engine::RectTransform*>(o->transform())) world = rect->TransformPoint(rect->rect().center());
        return camera->WorldToScreenPoint(world).xy();
    }
    int Free() const {
        for (int f = 0; f < 5; ++f)
            if (!fingers_.count(f)) return f;
        return -1;
    }
    Vector2 Anywhere() { return {static_cast<float>(Uniform(0, kWidth)), static_cast<float>(Uniform(0, kHeight))}; }
    Vector2 Near(Vector2 p, float r) { return p + Vector2{static_cast<float>(Uniform(-r, r)), static_cast<float>(Uniform(-r, r))}; }
    float Jitter() { return static_cast<float>(Uniform(-2, 2)); }
    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
    int Range(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }

    engine::ScriptedPlatform& platform_;
    engine::RenderSystem& render_;
    std::mt19937 rng_;
    std::string game_;
    std::map<int, Gesture> fingers_;
    Vector2 burstAt_;
    int burstLeft_ = 0, burstWait_ = 0;
    int chatterFinger_ = -1, chatterLeft_ = 0;
    Vector2 chatterAt_;
    int resizesLeft_ = 0;
};

// Resident memory after the allocator has handed its free pages back, so a reading counts what
// is alive rather than what happened to be freed last.
long ResidentKiB() {
    malloc_trim(0);
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long pages = 0, resident = 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    return resident * 4;
}

}  // namespace

int RunMonkey(const std::string& game, int minutes, uint32_t seed) {
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / ("hayloft_monkey_" + game + "_" + std::to_string(seed));
    fs::remove_all(data);
    LogCounter log;
    engine::Random::InitState(seed);
    engine::Settings::Open(data.string());
    engine::AudioSystem::SetOutput(engine::AudioSystem::EOutput::Silent);
    std::vector<long> rss;
    int frames = 0;
    Monkey::Counts counts;
    {
        engine::Engine engine;
        std::string error;
        auto device = engine::RenderDevice::CreateOffscreen(kWidth, kHeight, &error);
        if (!device) {
            std::fprintf(stderr, "monkey: no offscreen picture: %s\n", error.c_str());
            return 1;
        }
        engine::RenderSystem render(std::move(device));
        engine::ScriptedPlatform platform;
        engine.SetPlatform(&platform);
        if (!MainScene::Start(game)) {
            std::fprintf(stderr, "monkey: cannot start %s\n", game.c_str());
            return 1;
        }
        Monkey player(platform, render, seed, game);
        for (int minute = 0; minute < minutes; ++minute) {
            for (int f = 0; f < kFramesPerMinute; ++f, ++frames) {
                player.Frame();
                engine.Frame(1.0 / 60.0);
            }
            rss.push_back(ResidentKiB());
        }
        counts = player.counts;
        engine.Shutdown();
        engine::Settings::Flush();
        engine::Font::CloseAll();
        engine.SetPlatform(nullptr);
    }
    engine::Settings::Open("");
    fs::remove_all(data);

    // A child's first minutes still meet new things (art drawn at new sizes, sounds, painted
    // textures, the sprite cache filling to its cap), so memory rises for a while; after that it
    // must stay flat. A reading at one minute swings by 10-20 MiB with what is loaded just then
    // (the world, the game, both during a start), so the medians of the middle and the last third
    // of the readings are compared: the last may pass the middle by a few MiB at most. A steady
    // leak raises the median of every later stretch.
    auto median = [&](size_t from, size_t to) {
        std::vector<long> part(rss.begin() + static_cast<long>(from), rss.begin() + static_cast<long>(to));
        if (part.empty()) return 0L;
        std::nth_element(part.begin(), part.begin() + static_cast<long>(part.size() / 2), part.end());
        return part[part.size() / 2];
    };
    const long first = rss.empty() ? 0 : rss.front(), last = rss.empty() ? 0 : rss.back();
    const size_t third = rss.size() / 3;
    const long middle = median(third, 2 * third);
    const long growth = rss.size() < 3 ? 0 : median(2 * third, rss.size()) - middle;
    const bool flat = growth <= kMaxGrowthKiB;
    std::printf("monkey %s seed=%u minutes=%d frames=%d taps=%d drags=%d bursts=%d fingers=%d homes=%d signs=%d "
                "chatter=%d resizes=%d errors=%d warnings=%d unexpected=%d rss1=%ldMiB rssMid=%ldMiB rssEnd=%ldMiB "
                "lateGrowth=%ldKiB\n",
                game.c_str(), seed, minutes, frames, counts.taps, counts.drags, counts.bursts, counts.multi, counts.homes,
                counts.signs, counts.chatter, counts.resizes, log.errors, log.warnings, log.unexpected, first / 1024,
                middle / 1024, last / 1024, growth);
    std::string series;
    for (long kib : rss) series.append(series.empty() ? "" : " ").append(std::to_string(kib / 1024));
    std::fprintf(stderr, "monkey %s: resident MiB at each minute: %s\n", game.c_str(), series.c_str());
    log.PrintFirst(stderr);
    if (!flat) std::fprintf(stderr, "monkey %s: memory grew by %ld KiB from the middle to the last third\n", game.c_str(), growth);
    return log.errors == 0 && log.unexpected == 0 && flat ? 0 : 1;
}

}  // namespace check
