// The world from launch, as a child plays it: the opening move, dragging, a start button, home,
// dragging again; and the world seen on 4 : 3 and 16 : 9 at its right end, middle and left end.
// HAYLOFT_KEEP_SHOTS=1 keeps the screenshots (the folder is printed).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/app/App.h"
#include "platform/core/Scene.h"
#include "platform/render/Texture.h"
#include "shell/DumpReading.h"
#include "shell/FixtureMiniGame.h"
#include "shell/world/World.h"

namespace hayloft::test {
namespace {

namespace fs = std::filesystem;

float TargetX(const fs::path& dump) {
    auto cam = StateOf(ReadJson(dump), "Main Camera", "MainCamera");
    EXPECT_FALSE(cam.is_null());
    return cam.is_null() ? NAN : cam["followTarget"][0].get<float>();
}

// Every place's button shows: the fixture stands in for mini-games not built yet.
void RegisterAllPlaces() {
    for (const auto& place : World::Places())
        if (!engine::SceneManager::IsRegistered(place.sceneName)) RegisterFixtureMiniGame(place.sceneName);
}

// Replay lines of a horizontal drag by dx pixels at height y, starting at time t, 0.5 s long.
std::string DragLines(double t, float x, float y, float dx) {
    std::ostringstream out;
    out << "at " << t << " down 0 " << x << " " << y << "\n";
    for (int i = 1; i <= 10; ++i) out << "at " << t + 0.05 * i << " move 0 " << x + dx * i / 10 << " " << y << "\n";
    out << "at " << t + 0.55 << " up 0 " << x + dx << " " << y << "\n";
    return out.str();
}

int RunGame(const fs::path& dir, int w, int h, const std::string& script) {
    std::ofstream(dir / "replay.txt") << script;
    engine::CommandLine options;
    options.headless = true;
    options.scene = "Main";  // the world from its own start, without the greeting before it
    options.width = w;
    options.height = h;
    options.replayFile = (dir / "replay.txt").string();
    options.seed = 5;
    options.dataDir = dir.string();
    return engine::App::Run(options);
}

void Finish(const fs::path& dir) {
    if (std::getenv("HAYLOFT_KEEP_SHOTS"))
        std::cout << "screenshots in " << dir << "\n";
    else
        fs::remove_all(dir);
}

TEST(WorldReplay, FromLaunchDragPlayComeHomeAndDragAgain) {
    RegisterAllPlaces();
    fs::path dir = TempDir("world_replay");
    auto at = [&](double t, const std::string& what, const std::string& file) {
        std::ostringstream s;
        s << "at " << t << " " << what << " " << (dir / file).string() << "\n";
        return s.str();
    };
    // 1024 x 768: 50 pixels per unit. After the opening the view's centre is at x = 40.96; a
    // drag of 400 pixels moves it 400 / 60 units left, to 34.293, where the scarecrow's sign
    // (world x 35.9, y -4.3) is at pixel (592, 169).
    std::string script = at(7.0, "dump", "opened.json") + DragLines(7.2, 300, 300, 400) +
                         at(8.8, "dump", "dragged.json") + "at 9.0 down 0 592 169\nat 9.05 up 0 592 169\n" +
                         at(11.5, "dump", "playing.json") +
                         // The home button's centre: 149 canvas units from the top-left corner.
                         "at 12.0 down 0 74 694\nat 12.05 up 0 74 694\n" + at(13.5, "dump", "home.json") +
                         DragLines(13.8, 300, 300, 400) + at(15.5, "dump", "again.json") + "at 15.6 quit\n";
    ASSERT_EQ(RunGame(dir, 1024, 768, script), 0);

    EXPECT_NEAR(TargetX(dir / "opened.json"), 40.96f, 1e-3f);
    const float dragged = TargetX(dir / "dragged.json");
    EXPECT_NEAR(dragged, 40.96f - 400.0f / 60, 1e-2f);
    auto playing = ReadJson(dir / "playing.json");
    auto manager = StateOf(playing, "GameManager", "GameManager");
    EXPECT_EQ(manager["isGameStarted"], true) << "the scarecrow's button started its mini-game";
    auto home = StateOf(ReadJson(dir / "home.json"), "GameManager", "GameManager");
    EXPECT_EQ(home["isGameStarted"], false);
    EXPECT_NEAR(TargetX(dir / "home.json"), dragged, 1e-4f) << "the camera comes back where it was";
    EXPECT_NEAR(TargetX(dir / "again.json"), dragged - 400.0f / 60, 1e-2f) << "and scrolls on from there";
    Finish(dir);
}

TEST(WorldReplay, NoTouchMakesTheCameraNaN) {
    fs::path dir = TempDir("world_far_touch");
    // 3e38 world units are a float, but no pixel: through the camera they become infinite.
    std::string script = "at 7.2 down 0 300 300\nat 7.3 move 0 3e38w 1w\nat 7.4 move 0 -3e38w -3e38w\n"
                         "at 7.5 up 0 3e38w 1w\nat 7.6 down 1 3e38w 3e38w\nat 7.7 up 1 3e38w 3e38w\n"
                         "at 8 down 0 300 300\nat 8.2 move 0 400 300\nat 8.4 up 0 400 300\n"
                         "at 9 dump " + (dir / "after.json").string() + "\nat 9 quit\n";
    ASSERT_EQ(RunGame(dir, 1024, 768, script), 0);
    auto dump = ReadJson(dir / "after.json");
    auto cam = StateOf(dump, "Main Camera", "MainCamera");
    ASSERT_FALSE(cam.is_null());
    ASSERT_TRUE(cam["followTarget"][0].is_number()) << cam.dump() << " (NaN is written as null)";
    EXPECT_NEAR(cam["followTarget"][0].get<float>(), 40.96f - 100.0f / 60, 1e-2f) << "the last drag still scrolls";
    Finish(dir);
}

TEST(WorldReplay, TheWorldOnBothShapesAtItsEndsAndInTheMiddle) {
    RegisterAllPlaces();
    struct Shape {
        int w, h;
        float endX;  // the view's centre after the opening
    };
    for (Shape s : {Shape{1024, 768, 40.96f}, Shape{1280, 720, 37.547f}}) {
        const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
        SCOPED_TRACE(size);
        fs::path dir = TempDir("world_" + size);
        // A drag of dx pixels moves the view dx / 60 units; three of 20 x endX reach the middle.
        const float toMiddle = s.endX * 20;
        std::ostringstream script;
        script << "at 7 screenshot " << (dir / "right_end.png").string() << "\n";
        for (int i = 0; i < 3; ++i) script << DragLines(7.2 + i * 0.7, 100, 400, toMiddle);
        script << "at 10 screenshot " << (dir / "middle.png").string() << "\n"
               << "at 10 dump " << (dir / "middle.json").string() << "\n";
        for (int i = 0; i < 4; ++i) script << DragLines(10.2 + i * 0.7, 10, 400, 1000);
        script << "at 14 screenshot " << (dir / "left_end.png").string() << "\n"
               << "at 14 dump " << (dir / "left_end.json").string() << "\n"
               << "at 14.1 quit\n";
        ASSERT_EQ(RunGame(dir, s.w, s.h, script.str()), 0);
        EXPECT_NEAR(TargetX(dir / "middle.json"), 0, 1e-2f);
        const float halfView = 7.68f * s.w / s.h;
        EXPECT_NEAR(TargetX(dir / "left_end.json"), World::kLeft + halfView, 1e-2f);
        for (const char* shot : {"right_end.png", "middle.png", "left_end.png"}) {
            auto image = engine::Texture::LoadImage((dir / shot).string());
            ASSERT_TRUE(image) << shot;
            EXPECT_EQ(image->width(), s.w);
        }
        Finish(dir);
    }
}

// A phone held upright: every place is dragged into view and its sign tapped; its game loads,
// and the home button brings the world back.
TEST(WorldReplay, InPortraitEveryPlaceScrollsIntoViewAndStartsItsGame) {
    RegisterAllPlaces();
    constexpr int kW = 720, kH = 1280;
    constexpr float kPixelsPerUnit = kH / 15.36f;
    constexpr float kHalfView = 0.5f * kW / kPixelsPerUnit;  // 4.32 units
    const fs::path dir = TempDir("world_portrait");

    // Where the built world puts the signs and the game puts its home button.
    ASSERT_EQ(RunGame(dir, kW, kH, "at 0.5 dump " + (dir / "layout.json").string() + "\nat 0.6 quit\n"), 0);
    const nlohmann::json layout = ReadJson(dir / "layout.json");
    const nlohmann::json home = FindObject(layout, "HomeButton");
    ASSERT_FALSE(home.is_null());
    const float homeX = home["screen"][0], homeY = home["screen"][1];

    struct Visit {
        std::string scene;
        float viewX;  // where the view's centre must be to show the sign
        float signX, signY;
    };
    std::vector<Visit> visits;
    std::ostringstream script;
    // From the opening's end at the world's right end, place by place to the left.
    double t = 8;
    float viewX = World::kRight - kHalfView;
    const auto& places = World::Places();
    for (auto place = places.rbegin(); place != places.rend(); ++place) {
        const nlohmann::json sign = FindObject(layout, "Start" + place->sceneName);
        ASSERT_FALSE(sign.is_null()) << place->sceneName;
        Visit v{place->sceneName, 0, sign["position"][0], sign["position"][1]};
        v.viewX = std::clamp(v.signX, World::kLeft + kHalfView, World::kRight - kHalfView);
        // A finger moving right by dx pixels moves the view dx / 60 units left; drags of at most
        // 600 pixels fit the screen.
        for (float pixels = (viewX - v.viewX) * 60; std::abs(pixels) > 0.01f;) {
            const float dx = std::clamp(pixels, -600.0f, 600.0f);
            script << DragLines(t, dx > 0 ? 60 : kW - 60, 900, dx);
            pixels -= dx;
            t += 0.7;
        }
        viewX = v.viewX;
        t += 1;  // the camera settles
        const float px = kW * 0.5f + (v.signX - v.viewX) * kPixelsPerUnit;
        const float py = kH * 0.5f + v.signY * kPixelsPerUnit;
        EXPECT_GT(px, 40) << v.scene << "'s sign is on screen";
        EXPECT_LT(px, kW - 40) << v.scene << "'s sign is on screen";
        script << "at " << t << " dump " << (dir / (v.scene + "_world.json")).string() << "\n";
        if (visits.empty()) script << "at " << t << " screenshot " << (dir / "right_end.png").string() << "\n";
        script << "at " << t << " down 0 " << px << " " << py << "\nat " << t + 0.1 << " up 0 " << px << " " << py << "\n";
        t += 4;
        script << "at " << t << " dump " << (dir / (v.scene + "_game.json")).string() << "\n";
        script << "at " << t << " down 0 " << homeX << " " << homeY << "\nat " << t + 0.1 << " up 0 " << homeX << " "
               << homeY << "\n";
        t += 2.5;
        script << "at " << t << " dump " << (dir / (v.scene + "_home.json")).string() << "\n";
        t += 0.1;
        visits.push_back(v);
    }
    script << "at " << t << " screenshot " << (dir / "left_end.png").string() << "\nat " << t + 0.1 << " quit\n";
    ASSERT_EQ(RunGame(dir, kW, kH, script.str()), 0);

    for (const Visit& v : visits) {
        SCOPED_TRACE(v.scene);
        EXPECT_NEAR(TargetX(dir / (v.scene + "_world.json")), v.viewX, 0.05f) << "the drags brought the sign into view";
        const nlohmann::json game = ReadJson(dir / (v.scene + "_game.json"));
        auto manager = StateOf(game, "GameManager", "GameManager");
        EXPECT_EQ(manager["isGameStarted"], true);
        bool loaded = false;
        for (const auto& scene : game["scenes"]) loaded = loaded || scene["name"] == v.scene;
        EXPECT_TRUE(loaded) << "its scene is loaded";
        const nlohmann::json back = ReadJson(dir / (v.scene + "_home.json"));
        EXPECT_EQ(StateOf(back, "GameManager", "GameManager")["isGameStarted"], false) << "home again";
        for (const auto& scene : back["scenes"]) EXPECT_NE(scene["name"], v.scene) << "its scene is gone";
        EXPECT_NEAR(TargetX(dir / (v.scene + "_home.json")), v.viewX, 0.05f) << "the world where it was";
    }
    // Every game counts as played now: no sign is left to rattle for attention.
    std::string played = ReadJson(dir / "settings.json")["played_games"];
    for (const Visit& v : visits) EXPECT_NE(played.find(v.scene), std::string::npos) << v.scene;
    Finish(dir);
}

}  // namespace
}  // namespace hayloft::test
