/*
 * Tests replay scripts in two stages: Replay::Parse turns text into a list of timed commands or
 * one error message, and ReplayPlayer then carries those commands out. The player is moved a
 * parsed script and told the current time through RunDue, which runs what has fallen due. Touches
 * go through the harness platform and show up in Input at the next Step, so RunDue has to come
 * before the Step that should see them. Dumps and screenshots are written to disk instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/app/Replay.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "support/Harness.h"

namespace hayloft::test {
namespace {

using engine::Replay;
using engine::ReplayCommand;
using Kind = engine::ReplayCommand::Kind;

TEST(ReplayGrammar, GoodLines) {
    // The script mixes the forms that must be accepted: indentation, trailing blanks, a Windows
    // line ending, w in either case, a file name with spaces and a last line without a newline.
    // Two commands may share a time, as at 1.5 and at 3.
    const char* script =
        "# a comment, then a blank line\n"
        "\n"
        "at 0 down 0 512 384\n"
        "  at 1.5 move 3 1.5w -2W  \n"
        "at 1.5 up 3 10 20.25\r\n"
        "at 2 screenshot out dir/shot 1.png\n"
        "at 3 dump d.json\n"
        "at 3 quit";
    std::string error;
    auto replay = Replay::Parse(script, error);
    ASSERT_TRUE(replay) << error;
    const auto& c = replay->commands();
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(c[0].kind, Kind::Down);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_FLOAT_EQ(c[0].x, 512);
    EXPECT_FALSE(c[0].xWorld);
    EXPECT_EQ(c[1].kind, Kind::Move);
    EXPECT_EQ(c[1].finger, 3);
    EXPECT_DOUBLE_EQ(c[1].at, 1.5);
    EXPECT_TRUE(c[1].xWorld && c[1].yWorld);
    EXPECT_FLOAT_EQ(c[1].y, -2);
    EXPECT_EQ(c[2].kind, Kind::Up);
    EXPECT_FLOAT_EQ(c[2].y, 20.25f);
    EXPECT_EQ(c[3].kind, Kind::Screenshot);
    EXPECT_EQ(c[3].file, "out dir/shot 1.png") << "FILE is the rest of the line";
    EXPECT_EQ(c[4].kind, Kind::Dump);
    EXPECT_EQ(c[5].kind, Kind::Quit);

    // An empty script is valid and has no commands; it must not be confused with a failed parse.
    auto empty = Replay::Parse("", error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->commands().empty());
}

TEST(ReplayGrammar, MalformedLinesSayWhereAndWhy) {
    struct Case {
        const char* script;
        const char* message;
    };
    // Each script breaks one rule, and the expected message shows which check comes first. "at 1"
    // has no command at all and gets the general message, while "at 1 jump" gets far enough to
    // have its command word named. Times may repeat but not go back, so 1 after 2 is refused.
    const Case cases[] = {
        {"down 0 1 2", "Replay line 1: expected \"at SECONDS COMMAND\""},
        {"at", "Replay line 1: expected \"at SECONDS COMMAND\""},
        {"at 1", "Replay line 1: expected \"at SECONDS COMMAND\""},
        {"# fine\nat x down 0 1 2", "Replay line 2: bad time \"x\" (expected seconds from 0)"},
        {"at -1 quit", "Replay line 1: bad time \"-1\" (expected seconds from 0)"},
        {"at 1s quit", "Replay line 1: bad time \"1s\" (expected seconds from 0)"},
        {"at 2 quit\nat 1 quit", "Replay line 2: time 1 is before the previous command's 2"},
        {"at 1 jump", "Replay line 1: unknown command \"jump\" (expected down, move, up, screenshot, dump or quit)"},
        {"at 1 down 0 1", "Replay line 1: down needs FINGER X Y"},
        {"at 1 move 0 1 2 3", "Replay line 1: move needs FINGER X Y"},
        {"at 1 up a 1 2", "Replay line 1: bad finger \"a\" (expected 0 to 9)"},
        {"at 1 down 10 1 2", "Replay line 1: bad finger \"10\" (expected 0 to 9)"},
        {"at 1 down 0 1q 2", "Replay line 1: bad coordinate \"1q\" (expected pixels, or world units with a w suffix)"},
        {"at 1 down 0 1 w", "Replay line 1: bad coordinate \"w\" (expected pixels, or world units with a w suffix)"},
        {"at 1 screenshot", "Replay line 1: screenshot needs a FILE"},
        {"at 1 dump   ", "Replay line 1: dump needs a FILE"},
        {"at 1 quit now", "Replay line 1: quit takes nothing after it"},
        // Numbers a double holds but a float does not: infinite after conversion.
        {"at 1 down 0 1e39w 1w", "Replay line 1: coordinate \"1e39w\" is out of range"},
        {"at 0 up 0 5 -4e38", "Replay line 1: coordinate \"-4e38\" is out of range"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Replay::Parse(c.script, error)) << c.script;
        EXPECT_EQ(error, c.message) << c.script;
    }
    std::string error;
    EXPECT_FALSE(Replay::Load("/nonexistent/replay.txt", error));
    EXPECT_EQ(error, "Cannot open replay file: /nonexistent/replay.txt");
    // A folder can often be opened as a stream on Linux without an error, so it needs its own
    // check and its own message.
    const std::string folder = ::testing::TempDir();
    EXPECT_FALSE(Replay::Load(folder, error)) << "a folder is no script";
    EXPECT_EQ(error, "Cannot open replay file: " + folder + " (not a regular file)");
}

TEST(ReplayGrammar, LongTokensAreCutInMessages) {
    // One letter follows 1 << 20 = 1048576 digits, which makes the token 1048577 characters long.
    // The three scripts place it as time, coordinate and command word, so each of those messages
    // has to shorten it.
    const std::string digits(1 << 20, '7');
    for (const std::string& script : {"at " + digits + "x quit", "at 1 down 0 " + digits + "q 1", "at 1 " + digits + "x"}) {
        std::string error;
        EXPECT_FALSE(Replay::Parse(script, error));
        EXPECT_LT(error.size(), 200u) << error.substr(0, 200);
        EXPECT_NE(error.find("77777777... (1048577 characters)"), std::string::npos) << error.substr(0, 200);
    }
}

TEST(ReplayPlayerTest, TouchesLandAtTheirTimeAndWorldUnitsGoThroughTheCamera) {
    Harness h;
    // The size fixes the numbers below: the centre is at (512, 384).
    engine::Screen::SetSize(1024, 768);
    h.BuildScene("R", [](engine::Scene&) {
        auto* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({1, 0, -10});
        cam->AddComponent<engine::Camera>();
    });
    std::string error;
    // Down and move fall due at the same moment for the same finger. They must still appear in
    // successive frames, Began and then Moved, or a game would miss the start of the touch.
    auto replay = Replay::Parse("at 0.05 down 2 2w -1w\nat 0.05 move 2 100 200\nat 0.1 up 2 100 200", error);
    ASSERT_TRUE(replay) << error;
    engine::ReplayPlayer player(std::move(*replay), h.driver().platform(), nullptr);
    // Nothing is due at 0, so the first frame must show no touch.
    player.RunDue(0.0);
    h.Step();
    EXPECT_TRUE(engine::Input::touches().empty());
    player.RunDue(3.0 / 60);  // 0.05 is due after three frames
    h.Step();
    ASSERT_EQ(engine::Input::touchCount(), 1);
    engine::Touch t = engine::Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 2);
    EXPECT_EQ(t.phase, engine::TouchPhase::Began);
    // World (2, -1) with the camera at x = 1: one unit right of centre at 50 px per unit.
    EXPECT_NEAR(t.position.x, 562, 1e-3f);
    // The camera stands at y = 0, so world y = -1 lies 50 px below the centre: 384 - 50 = 334. The
    // position is still that of the down, although the move to (100, 200) has already been handed
    // over.
    EXPECT_NEAR(t.position.y, 334, 1e-3f);
    // No RunDue before this Step: the move was already waiting from the previous call.
    h.Step();
    EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Moved);
    // The up at 0.1 is still to come, so the player may not report that it is done.
    EXPECT_FALSE(player.finished());
    player.RunDue(0.1);
    h.Step();
    EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Ended);
    EXPECT_TRUE(player.finished());
    EXPECT_FALSE(player.failed());
}

TEST(ReplayPlayerTest, WritesDumpsAndScreenshotsAndReportsWhatFailed) {
    Harness h;
    // Screenshots need something to draw with, so this test passes a render system where the touch
    // test passes null. It is declared before the player that points to it and so outlives it.
    engine::RenderSystem render(engine::RenderDevice::CreateOffscreen(64, 48));
    h.BuildScene("R", [](engine::Scene&) { engine::GameObject::Create("Thing"); });
    // The process id in the name keeps test runs in parallel processes out of each other's files.
    std::string dir = ::testing::TempDir() + "replay_player_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    std::string error;
    // Five commands share time 0, so one RunDue call must keep script order. The unwritable dump
    // comes before quit to show that a failure is recorded without ending the script; the dump
    // after quit must not run.
    auto replay = Replay::Parse("at 0 dump " + dir + "/d.json\nat 0 screenshot " + dir +
                                    "/s.png\nat 0 dump /nonexistent/d.json\nat 0 quit\nat 0 dump " + dir + "/late.json",
                                error);
    ASSERT_TRUE(replay) << error;
    engine::ReplayPlayer player(std::move(*replay), h.driver().platform(), &render);
    player.RunDue(0);
    // Both flags are set at once: the player got past the failed dump and reached quit, and still
    // remembers the failure.
    EXPECT_TRUE(player.quitRequested());
    EXPECT_TRUE(player.failed());
    EXPECT_TRUE(h.HasLog(engine::LogLevel::Error, "Cannot write dump /nonexistent/d.json"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/s.png"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/late.json")) << "nothing runs after quit";
    std::ifstream in(dir + "/d.json");
    auto dump = nlohmann::json::parse(in);
    EXPECT_EQ(dump["scenes"][0]["objects"][0]["name"], "Thing");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hayloft::test
