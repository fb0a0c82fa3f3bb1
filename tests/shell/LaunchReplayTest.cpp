// The game from launch as a family meets it: the greeting, the front screens parting over the
// world, scrolling to the chicken coop, the parents' gate answered wrongly and then rightly, the
// page, sound off, Swedish, and back to the world; no error on the way.
// The gate's sum is random: a first run with the same seed stops at the gate and tells it, and
// where its buttons are. HAYLOFT_KEEP_SHOTS=1 keeps the screenshots (the folder is printed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/app/App.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Texture.h"
#include "shell/DumpReading.h"
#include "shell/parents/ParentInfo.h"
#include "shell/world/World.h"

namespace hayloft::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kSeed = 11;

std::string Tap(double t, const json& object) {
    std::ostringstream out;
    const float x = object["screen"][0], y = object["screen"][1];
    out << "at " << t << " down 0 " << x << " " << y << "\nat " << t + 0.05 << " up 0 " << x << " " << y << "\n";
    return out.str();
}

// From launch to the open gate: the greeting, the opening, five drags to the chicken coop, and
// the parents' button. 1024 x 768; a drag of 440 pixels scrolls 440 / 60 units.
std::string ToTheGate(const fs::path& dir) {
    std::ostringstream out;
    out << "at 6 screenshot " << (dir / "greeting.png").string() << "\n";
    out << "at 11.5 screenshot " << (dir / "front.png").string() << "\n";
    out << "at 11.5 dump " << (dir / "front.json").string() << "\n";
    double t = 16.5;
    for (int drag = 0; drag < 6; ++drag, t += 0.8) {
        out << "at " << t << " down 0 200 500\n";
        for (int i = 1; i <= 10; ++i) out << "at " << t + 0.05 * i << " move 0 " << 200 + 44 * i << " 500\n";
        out << "at " << t + 0.6 << " up 0 640 500\n";
    }
    out << "at 29 dump " << (dir / "world.json").string() << "\n";
    // The parents' button: 200 canvas units from the right edge, 110 from the top.
    out << "at 30.5 down 0 912 711\nat 30.55 up 0 912 711\n";
    out << "at 31.5 dump " << (dir / "gate.json").string() << "\n";
    return out.str();
}

int RunFromLaunch(const fs::path& dir, const std::string& script, bool kiosk = false) {
    std::ofstream(dir / "replay.txt") << script;
    engine::CommandLine options;  // no scene: the game starts with its greeting
    options.headless = true;
    options.width = 1024;
    options.height = 768;
    options.replayFile = (dir / "replay.txt").string();
    options.seed = kSeed;
    options.dataDir = (dir / "data").string();
    options.kiosk = kiosk;
    fs::remove_all(dir / "data");
    return engine::App::Run(options);
}

// The sum "a + b + c =" shown by the gate.
std::string Answer(const json& gate) {
    std::istringstream question(FindObject(gate, "Question")["components"][0]["text"].get<std::string>());
    int a = 0, b = 0, c = 0;
    char plus = 0;
    question >> a >> plus >> b >> plus >> c;
    return std::to_string(a + b + c);
}

TEST(LaunchReplay, GreetingWorldGatePageSoundLanguageAndBack) {
    fs::path dir = TempDir("launch_replay");
    std::vector<std::string> problems;
    engine::Log::Sink previous = engine::Log::SetSink([&](engine::LogLevel level, const std::string& line) {
        if (level != engine::LogLevel::Info) problems.push_back(line);
    });

    std::string script = ToTheGate(dir);
    ASSERT_EQ(RunFromLaunch(dir, script + "at 31.6 quit\n"), 0);
    const json gate = ReadJson(dir / "gate.json");
    const std::string answer = Answer(gate);
    ASSERT_GE(answer.size(), 1u);

    // Zeros as long as the answer is never right (sums run from 3 to 27), then the answer.
    std::ostringstream rest;
    rest << "at 31.5 screenshot " << (dir / "gate.png").string() << "\n";
    double t = 32;
    for (size_t i = 0; i < answer.size(); ++i, t += 0.3) rest << Tap(t, FindObject(gate, "Digit0"));
    rest << "at " << t << " dump " << (dir / "shake.json").string() << "\n";
    t += ParentInfoLock::kFirstWait + 0.5;  // the shake and the wait after a wrong answer are over
    for (char digit : answer) {
        rest << Tap(t, FindObject(gate, std::string("Digit") + digit));
        t += 0.3;
    }
    t += 1;
    rest << "at " << t << " screenshot " << (dir / "page_en.png").string() << "\n";
    rest << "at " << t << " dump " << (dir / "page.json").string() << "\n";
    // The language shown, at the foot of the page, scrolls the column down to the list of languages.
    rest << Tap(t + 0.5, FindObject(gate, "Sound")) << Tap(t + 1, FindObject(gate, "CurrentLanguage"));
    rest << "at " << t + 2 << " dump " << (dir / "list.json").string() << "\n";
    ASSERT_EQ(RunFromLaunch(dir, script + rest.str() + "at " + std::to_string(t + 2.1) + " quit\n"), 0);
    const json list = ReadJson(dir / "list.json");
    rest << Tap(t + 2.5, FindObject(list, "Language.sv"));
    rest << "at " << t + 3.5 << " screenshot " << (dir / "page_sv.png").string() << "\n";
    rest << "at " << t + 3.5 << " dump " << (dir / "page_sv.json").string() << "\n";
    rest << Tap(t + 4, FindObject(gate, "Close"));
    rest << "at " << t + 5.5 << " screenshot " << (dir / "back.png").string() << "\n";
    rest << "at " << t + 5.5 << " dump " << (dir / "back.json").string() << "\n";
    rest << "at " << t + 5.6 << " quit\n";
    ASSERT_EQ(RunFromLaunch(dir, script + rest.str()), 0);
    engine::Log::SetSink(previous);
    EXPECT_EQ(problems, std::vector<std::string>{}) << "no warning or error on the way";

    // The greeting hands over to the front screens, which cover the zoomed-out world.
    auto front = ReadJson(dir / "front.json");
    EXPECT_EQ(StateOf(front, "FrontScreens", "SceneSlider")["currentSlide"], "Main");
    EXPECT_EQ(StateOf(front, "Main Camera", "MainCamera")["isAnimating"], true);
    auto frontShot = engine::Texture::LoadImage((dir / "front.png").string());
    ASSERT_TRUE(frontShot);
    EXPECT_EQ(frontShot->GetPixel32(20, 748), (engine::Color32{191, 227, 247, 255})) << "the sky, corner to corner";
    const engine::Color32 foot = frontShot->GetPixel32(1004, 20);
    EXPECT_TRUE(foot.g > foot.r && foot.g > foot.b) << "the green hills along its foot";

    // In the world by the coop the front screens are gone and the coop's sign shakes.
    auto world = ReadJson(dir / "world.json");
    EXPECT_EQ(StateOf(world, "Main Camera", "MainCamera")["isAnimating"], false);
    EXPECT_EQ(FindObject(world, "MainSlide")["children"][0]["position"][1].get<float>() > 15, true)
        << "the sky and barn left upwards";
    // Every mini-game of this build rattles its sign, whichever are built in.
    std::set<std::string> rattling, built;
    const json rattlers = StateOf(world, "Tracker", "Rattler")["rattlers"];
    for (const auto& key : rattlers) rattling.insert(key.get<std::string>());
    for (const auto& place : World::Places())
        if (engine::SceneManager::IsRegistered(place.sceneName)) built.insert(place.sceneName);
    EXPECT_TRUE(built.contains("ChickenCoop"));
    EXPECT_EQ(rattling, built);

    // A wrong answer shakes the gate; the right one opens the page.
    EXPECT_EQ(StateOf(ReadJson(dir / "shake.json"), "Lock", "ParentInfoLock")["isInTransition"], true);
    auto page = ReadJson(dir / "page.json");
    EXPECT_EQ(FindObject(page, "AppInfo")["activeInHierarchy"], true) << "answer " << answer;
    EXPECT_EQ(FindObject(page, "Lock")["activeInHierarchy"], false);
    EXPECT_EQ(FindObject(page, "ButtonPlace")["activeInHierarchy"], false) << "the open page hides its button";

    // Sound off and Swedish, shown at once and kept in the settings file.
    auto swedish = ReadJson(dir / "page_sv.json");
    EXPECT_EQ(StateOf(swedish, "Sound", "Image")["sprite"], "sound_off");
    EXPECT_FLOAT_EQ(StateOf(swedish, "Language.sv", "Image")["color"][3].get<float>(), 1);
    EXPECT_LT(StateOf(swedish, "Language.en", "Image")["color"][3].get<float>(), 1) << "the other language faded";
    auto settings = ReadJson(dir / "data" / "settings.json");
    EXPECT_EQ(settings["language"], "sv");
    EXPECT_FLOAT_EQ(settings["sound_volume"].get<float>(), 0);

    // Closed: the world again, playable.
    auto back = ReadJson(dir / "back.json");
    EXPECT_EQ(FindObject(back, "Page")["activeInHierarchy"], false);
    EXPECT_EQ(FindObject(back, "ButtonPlace")["activeInHierarchy"], true);
    EXPECT_EQ(FindObject(FindObject(back, "ParentButton"), "Label")["components"][0]["text"], "Vuxna");
    EXPECT_EQ(StateOf(back, "GameManager", "GameManager")["isGameStarted"], false);

    if (std::getenv("HAYLOFT_KEEP_SHOTS"))
        std::cout << "screenshots in " << dir << "\n";
    else
        fs::remove_all(dir);
}

// The way out for grown-ups: behind the gate, Quit ends the run at once with exit 0 and the
// settings written; a kiosk run has no Quit on its page.
TEST(LaunchReplay, QuitBehindTheGateEndsTheRunWithTheSettingsWritten) {
    fs::path dir = TempDir("launch_quit");
    const std::string script = ToTheGate(dir);
    ASSERT_EQ(RunFromLaunch(dir, script + "at 31.6 quit\n"), 0);
    const json gate = ReadJson(dir / "gate.json");
    const std::string answer = Answer(gate);

    // The right answer, then the open page dumped.
    std::ostringstream through;
    double t = 32;
    for (char digit : answer) {
        through << Tap(t, FindObject(gate, std::string("Digit") + digit));
        t += 0.3;
    }
    t += 1;
    through << "at " << t << " dump " << (dir / "page.json").string() << "\n";
    const std::string open = through.str();
    ASSERT_EQ(RunFromLaunch(dir, script + open + "at " + std::to_string(t + 0.1) + " quit\n"), 0);
    const json page = ReadJson(dir / "page.json");
    const json quit = FindObject(page, "Quit");
    ASSERT_FALSE(quit.is_null()) << "the page offers a way out";
    EXPECT_EQ(quit["activeInHierarchy"], true);
    EXPECT_EQ(FindObject(gate, "Quit")["activeInHierarchy"], false) << "not before the gate is answered";

    // Sound off, then Quit: the run ends before the script does, exit 0, the switch kept.
    std::ostringstream rest;
    rest << Tap(t + 0.5, FindObject(page, "Sound")) << Tap(t + 1, quit);
    rest << "at " << t + 3 << " dump " << (dir / "after.json").string() << "\nat " << t + 3.1 << " quit\n";
    fs::remove(dir / "after.json");
    ASSERT_EQ(RunFromLaunch(dir, script + open + rest.str()), 0);
    EXPECT_FALSE(fs::exists(dir / "after.json")) << "the run went on after Quit";
    auto settings = ReadJson(dir / "data" / "settings.json");
    EXPECT_FLOAT_EQ(settings["sound_volume"].get<float>(), 0);

    // In a kiosk run the same page has no Quit.
    ASSERT_EQ(RunFromLaunch(dir, script + open + "at " + std::to_string(t + 0.1) + " quit\n", true), 0);
    const json kioskPage = ReadJson(dir / "page.json");
    EXPECT_EQ(FindObject(kioskPage, "AppInfo")["activeInHierarchy"], true);
    EXPECT_TRUE(FindObject(kioskPage, "Quit").is_null());
    fs::remove_all(dir);
}

}  // namespace
}  // namespace hayloft::test
