// The hayloft program end to end: headless in this process, in a real window under Xvfb in a
// child process, and the built binary's exit codes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/app/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "support/ChildProcess.h"

namespace hayloft::test {
namespace {

namespace fs = std::filesystem;

// Follows finger 0 and counts presses; draws a random number at start (the seed shows).
struct TapCounter : engine::Component {
    // Set by BuildAppFixture before the first Update, which uses it without a null check.
    engine::Ref<engine::GameObject> marker;
    int taps = 0;
    float lucky = 0;
    void Start() override { lucky = engine::Random::Range(0.0f, 1000.0f); }
    void Update() override {
        for (const engine::Touch& t : engine::Input::touches()) {
            // Other fingers neither count nor move the marker.
            if (t.fingerId != 0) continue;
            if (t.phase == engine::TouchPhase::Began) ++taps;
            if (t.phase == engine::TouchPhase::Began || t.phase == engine::TouchPhase::Moved) {
                // The camera stands at z -10, so a depth of 10 puts the point on the plane z = 0,
                // where the marker lies.
                engine::Vector3 w = engine::Camera::main()->ScreenToWorldPoint({t.position.x, t.position.y, 10});
                marker->transform()->SetPosition(w);
            }
        }
    }
    void DumpState(nlohmann::json& out) const override {
        out["taps"] = taps;
        // Makes the dump depend on the random sequence, so comparing two dumps also compares how
        // their runs were seeded.
        out["lucky"] = lucky;
    }
};

void BuildAppFixture(engine::Scene&) {
    auto* camera = engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition({0, 0, -10});
    camera->AddComponent<engine::Camera>()->SetBackgroundColor({0.2f, 0.6f, 0.3f, 1});
    auto* marker = engine::GameObject::Create("Marker");
    auto texture = engine::Texture::Create(50, 50);
    texture->Fill({1, 0.8f, 0, 1});
    texture->Apply();
    marker->AddComponent<engine::SpriteRenderer>()->SetSprite(engine::Sprite::FromTexture(texture));
    auto* counter = engine::GameObject::Create("Counter")->AddComponent<TapCounter>();
    counter->marker = marker;
}
// A game of the fixture alone.
const engine::App::Game kFixtureGame = [] {
    engine::App::Game game;
    game.scenes = {{"AppFixture", BuildAppFixture}};
    return game;
}();

// The two presses give two taps, and the second leaves the marker at (-2, -1). The three commands
// at second 1 rely on their order: the files are written before the run quits.
const char* kReplay =
    "at 0.2 down 0 2w 1w\n"
    "at 0.3 move 0 3w 1w\n"
    "at 0.4 up 0 3w 1w\n"
    "at 0.6 down 0 -2w -1w\n"
    "at 0.7 up 0 -2w -1w\n"
    "at 1 dump {DIR}/dump.json\n"
    "at 1 screenshot {DIR}/shot.png\n"
    "at 1 quit\n";

std::string ReplayIn(const fs::path& dir) {
    std::string text = kReplay;
    // Replaces one placeholder per round, 5 being its length, until none is found.
    for (size_t at; (at = text.find("{DIR}")) != std::string::npos;) text.replace(at, 5, dir.string());
    fs::path file = dir / "replay.txt";
    // The temporary stream closes at the end of the statement, so the replay is on disk before the
    // app opens it.
    std::ofstream(file) << text;
    return file.string();
}

// A missing or cut-off file makes parse throw, which fails the calling test.
nlohmann::json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// The process id keeps test processes that run side by side out of each other's folders; clearing
// the folder first drops files left by an earlier run with the same id.
fs::path TempDir(const std::string& name) {
    fs::path dir = fs::path(::testing::TempDir()) / (name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// On Linux this link names the running test executable, which lets a test start itself as a child
// and find the built program next to it.
fs::path SelfPath() { return fs::read_symlink("/proc/self/exe"); }


TEST(AppTest, HeadlessReplayTouchesDumpsAndScreenshots) {
    fs::path dir = TempDir("app_headless");
    engine::CommandLine options;
    options.headless = true;
    options.width = 640;
    options.height = 480;
    options.scene = "AppFixture";
    options.replayFile = ReplayIn(dir);
    options.seed = 7;
    options.dataDir = dir.string();
    engine::App::Install(kFixtureGame);
    ASSERT_EQ(engine::App::Run(options), 0);

    auto dump = ReadJson(dir / "dump.json");
    EXPECT_EQ(dump["frame"], 60);
    const auto& objects = dump["scenes"][0]["objects"];
    EXPECT_EQ(objects[1]["name"], "Marker");
    EXPECT_EQ(objects[1]["position"], (nlohmann::json{-2.0, -1.0, 0.0}));
    EXPECT_EQ(objects[2]["components"][0]["taps"], 2);

    auto shot = engine::Texture::LoadImage((dir / "shot.png").string());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width(), 640);
    // 480 px show 15.36 units: 31.25 px per unit. The marker (0.5 units) sits at (-2, -1).
    EXPECT_EQ(shot->GetPixel32(320 - 62, 240 - 31), (engine::Color32{255, 204, 0, 255}));
    EXPECT_EQ(shot->GetPixel32(320, 240), (engine::Color32{51, 153, 77, 255}));
    fs::remove_all(dir);
}

// Runs App::Main with the arguments in HAYLOFT_APP_CHILD; only used as the child of the next test.
TEST(AppChild, DISABLED_RunFromEnvironment) {
    std::optional<int> code = RunAppFromEnvironment("HAYLOFT_APP_CHILD", kFixtureGame);
    if (!code) GTEST_SKIP() << "runs only as a child process";
    EXPECT_EQ(*code, 0);
}

TEST(AppTest, WindowUnderXvfbGivesTheSameDumpAsHeadless) {
    if (Shell("command -v xvfb-run").code != 0) GTEST_SKIP() << "xvfb-run is not installed";
    fs::path headless = TempDir("app_same_headless"), window = TempDir("app_same_window");
    std::string common = "--window 640x480 --scene AppFixture --seed 11 --data-dir ";

    engine::CommandLine options;
    std::string error;
    std::vector<std::string> args{"--headless", "--window", "640x480", "--scene", "AppFixture", "--seed", "11",
                                  "--replay",   ReplayIn(headless), "--data-dir", headless.string()};
    auto parsed = engine::CommandLine::Parse(args, error);
    ASSERT_TRUE(parsed) << error;
    engine::App::Install(kFixtureGame);
    ASSERT_EQ(engine::App::Run(*parsed), 0);

    std::string childArgs = common + window.string() + " --replay " + ReplayIn(window);
    ShellResult child = Shell("env -u SDL_VIDEODRIVER HAYLOFT_APP_CHILD='" + childArgs + "' xvfb-run -a " +
                         SelfPath().string() + " --gtest_also_run_disabled_tests --gtest_filter=AppChild.DISABLED_RunFromEnvironment");
    ASSERT_EQ(child.code, 0) << child.output;
    ASSERT_EQ(child.output.find("[  SKIPPED ]"), std::string::npos) << child.output;
    // Xvfb has no GPU: the software frame goes to the window as it is, not through a GL texture.
    if (child.output.find("(software)") != std::string::npos) {
        EXPECT_NE(child.output.find("drawn straight to the window"), std::string::npos) << child.output;
    }

    auto a = ReadJson(headless / "dump.json"), b = ReadJson(window / "dump.json");
    EXPECT_EQ(a, b);
    EXPECT_EQ(b["scenes"][0]["objects"][2]["components"][0]["taps"], 2);

    // The window's picture shows the same scene (an accelerated renderer may blend differently).
    auto shotA = engine::Texture::LoadImage((headless / "shot.png").string());
    auto shotB = engine::Texture::LoadImage((window / "shot.png").string());
    ASSERT_TRUE(shotA && shotB);
    ASSERT_EQ(shotB->width(), 640);
    for (auto [x, y] : {std::pair{258, 209}, std::pair{320, 240}, std::pair{10, 470}}) {
        auto pa = shotA->GetPixel32(x, y), pb = shotB->GetPixel32(x, y);
        EXPECT_NEAR(pa.r, pb.r, 8) << x << "," << y;
        EXPECT_NEAR(pa.g, pb.g, 8) << x << "," << y;
        EXPECT_NEAR(pa.b, pb.b, 8) << x << "," << y;
    }
    fs::remove_all(headless);
    fs::remove_all(window);
}

// The built program, as QA runs it.
class HayloftBinary : public ::testing::Test {
protected:
    void SetUp() override {
        // Goes up from the test executable's folder to the build root: from build/tests/x to
        // build/src/hayloft.
        binary = SelfPath().parent_path().parent_path() / "src" / "hayloft";
        if (!fs::exists(binary)) GTEST_SKIP() << "no hayloft binary at " << binary;
        dir = TempDir("app_binary");
    }
    void TearDown() override {
        // When SetUp skips, TearDown still runs and dir is still empty.
        if (!dir.empty()) fs::remove_all(dir);
    }
    // The data folder comes before args, so a test can name another one later on the line.
    ShellResult Run(const std::string& args) { return Shell(binary.string() + " --data-dir " + dir.string() + " " + args); }
    fs::path binary, dir;
};

TEST_F(HayloftBinary, ExitCodesAndMessages) {
    ShellResult help = Run("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.output.find("at SECONDS screenshot FILE"), std::string::npos);

    ShellResult unknown = Run("--bogus");
    // Code 2 stands for a run refused before it starts: a bad option, scene or replay. Code 1 is
    // for a failure after the arguments were accepted.
    EXPECT_EQ(unknown.code, 2);
    // rfind with position 0 matches only at the start, so the message has to come before the usage
    // text.
    EXPECT_EQ(unknown.output.rfind("Unknown option: --bogus\n\nUsage: hayloft", 0), 0u) << unknown.output;

    ShellResult scene = Run("--headless --scene NoSuchScene");
    EXPECT_EQ(scene.code, 2);
    EXPECT_NE(scene.output.find("error: Unknown scene: NoSuchScene"), std::string::npos) << scene.output;
    EXPECT_NE(scene.output.find("Cannot start: there is no scene named \"NoSuchScene\""), std::string::npos);

    ShellResult missing = Run("--headless --replay " + (dir / "absent.txt").string());
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.output.find("Cannot open replay file: " + (dir / "absent.txt").string()), std::string::npos);

    // The first line is valid, so the reported number has to be that of the second.
    std::ofstream(dir / "bad.txt") << "at 0 down 0 1 2\nat 1 hop\n";
    ShellResult folder = Run("--headless --replay " + dir.string());
    EXPECT_EQ(folder.code, 2) << "a folder is no replay, and the run would never end";
    EXPECT_NE(folder.output.find("Cannot open replay file: " + dir.string() + " (not a regular file)"), std::string::npos)
        << folder.output;

    ShellResult bad = Run("--headless --replay " + (dir / "bad.txt").string());
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.output.find("Replay line 2: unknown command \"hop\""), std::string::npos) << bad.output;

    // No scene yet: an empty scene in the camera's colour, for the given simulated time.
    std::ofstream(dir / "dump.txt") << "at 2 dump " << (dir / "d.json").string() << "\n";
    ShellResult empty = Run("--headless --seconds 3 --replay " + (dir / "dump.txt").string());
    EXPECT_EQ(empty.code, 0) << empty.output;
    auto dump = ReadJson(dir / "d.json");
    // 2 s at 60 frames per second; the run lasts 3 s, so the dump falls inside it.
    EXPECT_EQ(dump["frame"], 120);
    EXPECT_EQ(dump["scenes"][0]["objects"][0]["components"][0]["kind"], "Camera");

    // The file does not exist yet, so this checks the refusal; the same command is repeated below
    // once it has been written.
    ShellResult failedWrite = Run("--headless --seconds 0.1 --replay " + (dir / "unwritable.txt").string());
    EXPECT_EQ(failedWrite.code, 2) << "missing replay file";
    std::ofstream(dir / "unwritable.txt") << "at 0 screenshot /nonexistent/dir/s.png\n";
    failedWrite = Run("--headless --seconds 0.1 --replay " + (dir / "unwritable.txt").string());
    EXPECT_EQ(failedWrite.code, 1) << "a screenshot that was not written is not a success";
    EXPECT_NE(failedWrite.output.find("error: Cannot write screenshot /nonexistent/dir/s.png"), std::string::npos);
}

// Log lines of a run at a level ("warning", "error").
int CountLevel(const std::string& output, const std::string& level) {
    int n = 0;
    std::istringstream lines(output);
    // Adds 1 for each line that begins with the level, a colon and a space; the word further along
    // a line does not count.
    for (std::string line; std::getline(lines, line);) n += line.rfind(level + ": ", 0) == 0;
    return n;
}

TEST_F(HayloftBinary, QuittingWhileAMiniGamePlaysKeepsItsPlayCounter) {
    ShellResult r = Run("--headless --scene Garage --seconds 10");
    ASSERT_EQ(r.code, 0) << r.output;
    ASSERT_TRUE(fs::exists(dir / "settings.json")) << "the counter is written as the game is torn down";
    auto settings = ReadJson(dir / "settings.json");
    int counters = 0;
    // Which game's counter is written is left open: the test looks for the prefix and expects
    // exactly one such key, with the value 1.
    for (auto& [key, value] : settings.items())
        if (key.rfind("timesplayed_", 0) == 0) {
            ++counters;
            EXPECT_EQ(value, 1) << key;
        }
    EXPECT_EQ(counters, 1) << settings.dump();
}

// A mini-game's play counter in the data folder's settings.json, -1 while it is not there.
int StoredCounter(const fs::path& data, const std::string& game) {
    std::error_code ec;
    if (!fs::is_regular_file(data / "settings.json", ec)) return -1;
    auto settings = ReadJson(data / "settings.json");
    return settings.value("timesplayed_" + game, -1);
}

TEST_F(HayloftBinary, ARunStoppedBySignalOrKilledKeepsThePlayCounterOfTheGameInProgress) {
    // Headless with no end: the run lasts until the signal, sent once the counter is on disk
    // (the game stores it as it starts; waiting for it keeps a loaded machine from signalling
    // before the game has begun). Even kill -9 keeps it; the other signals end the run as a quit
    // does, with exit 0 and nothing half-written.
    for (const char* signal : {"TERM", "HUP", "INT", "KILL"}) {
        SCOPED_TRACE(signal);
        const fs::path data = dir / signal;
        const std::string settings = (data / "settings.json").string();
        ShellResult r = Shell(binary.string() + " --headless --scene Disco --data-dir " + data.string() +
                              " & pid=$!; for i in $(seq 1200); do grep -qs timesplayed_Disco " + settings +
                              " && break; sleep 0.1; done; kill -s " + signal + " $pid; wait $pid; echo \"exit=$?\"");
        const bool killed = std::string(signal) == "KILL";
        EXPECT_NE(r.output.find(killed ? "exit=137" : "exit=0"), std::string::npos) << r.output;
        EXPECT_EQ(StoredCounter(data, "Disco"), 1) << r.output;
        EXPECT_FALSE(fs::exists(data / "settings.json.tmp"));
    }
}

TEST_F(HayloftBinary, ASecondCopyOnTheSameDataFolderIsRefusedAndTheFirstLosesNothing) {
    const fs::path data = dir / "shared";
    // The first copy plays the coop until it is told to stop; the second tries meanwhile, once
    // the first has its settings on disk (however long a loaded machine takes to get there).
    const std::string first = binary.string() + " --headless --scene ChickenCoop --data-dir " + data.string() +
                              " >/dev/null 2>&1 & pid=$!;";
    ShellResult r = Shell(first + " for i in $(seq 1200); do [ -s " + (data / "settings.json").string() +
                          " ] && break; sleep 0.05; done; " + binary.string() + " --headless --scene Garage --seconds 2 --data-dir " +
                          data.string() + " 2>&1; echo \"exit=$?\"; kill -s TERM $pid; wait $pid");
    EXPECT_NE(r.output.find("Hayloft is already running with the data folder " + data.string() +
                            "; close it first (--data-dir chooses another folder)"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("exit=1"), std::string::npos) << r.output;
    EXPECT_EQ(StoredCounter(data, "ChickenCoop"), 1);
    EXPECT_EQ(StoredCounter(data, "Garage"), -1) << "the refused copy wrote nothing";

    // Once the first has gone, the folder is free again and both counters add up.
    ShellResult again = Run("--headless --scene ChickenCoop --seconds 2 --data-dir " + data.string());
    EXPECT_EQ(again.code, 0) << again.output;
    EXPECT_EQ(StoredCounter(data, "ChickenCoop"), 2);
}

TEST_F(HayloftBinary, LosingTheDisplayMidGameKeepsThePlayCounter) {
    if (Shell("command -v Xvfb").code != 0) GTEST_SKIP() << "Xvfb is not installed";
    // A display of our own, so that it can be taken away: the game is told nothing, its
    // connection just breaks (as when a remote session or a docked screen goes).
    const fs::path data = dir / "display";
    const std::string settings = (data / "settings.json").string();
    ShellResult r = Shell("Xvfb -displayfd 3 -screen 0 1280x1024x24 3>" + (dir / "display-number").string() +
                          " >/dev/null 2>&1 & X=$!; for i in $(seq 100); do [ -s " + (dir / "display-number").string() +
                          " ] && break; sleep 0.05; done; env -u SDL_VIDEODRIVER DISPLAY=:$(cat " +
                          (dir / "display-number").string() + ") timeout 60 " + binary.string() +
                          " --scene Stable --data-dir " + data.string() + " & G=$!; for i in $(seq 400); do [ -s " +
                          settings + " ] && break; sleep 0.05; done; kill $X; wait $G; echo \"exit=$?\"");
    EXPECT_NE(r.output.find("exit=1"), std::string::npos) << r.output;
    EXPECT_EQ(StoredCounter(data, "Stable"), 1) << r.output;
    EXPECT_FALSE(fs::exists(data / "settings.json.tmp"));
}

TEST_F(HayloftBinary, ASettingsStoreThatCannotBeWrittenWarnsOnceAndTheRunSucceeds) {
    // Root writes into read-only folders, but no one makes a folder inside a regular file.
    std::ofstream(dir / "plain-file") << "";
    std::ofstream(dir / "quit.txt") << "at 9 quit\n";
    // This second --data-dir follows the one Run puts in, and the test relies on the later one
    // taking effect. Its parent is a regular file, so the folder cannot be created.
    ShellResult r = Run("--headless --scene Garage --data-dir " + (dir / "plain-file" / "data").string() + " --replay " +
                   (dir / "quit.txt").string());
    EXPECT_EQ(r.code, 0) << r.output;
    // Exactly one warning for the whole run, however often saving is tried.
    EXPECT_EQ(CountLevel(r.output, "warning"), 1) << r.output;
    EXPECT_EQ(CountLevel(r.output, "error"), 0) << r.output;
    EXPECT_NE(r.output.find("warning: Settings could not be saved, keeping them in memory: "), std::string::npos)
        << r.output;
}

TEST_F(HayloftBinary, WithoutADisplayAWindowIsRefusedUnlessAnInvisibleDriverIsAskedFor) {
    // With both display variables unset, the result does not depend on the desktop the tests run
    // on. If the program hangs, timeout ends it with code 124, which fails the check for 1.
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 ";
    ShellResult r = Shell(noDisplay + binary.string() + " --data-dir " + dir.string() + " --seconds 1");
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("Cannot open a window: no display (--headless runs without one)"), std::string::npos)
        << r.output;
    // Naming the offscreen driver lets SDL open its window without a display, so the same program
    // now runs its half second and succeeds.
    ShellResult asked = Shell("SDL_VIDEODRIVER=offscreen timeout 20 " + binary.string() + " --data-dir " + dir.string() +
                         " --seconds 0.5");
    EXPECT_EQ(asked.code, 0) << asked.output;
}

}  // namespace
}  // namespace hayloft::test
