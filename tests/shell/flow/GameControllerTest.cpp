// The mini-game controller base: its frame (start, delay, game step, end, freezing), the play
// counters in the settings store, and its hints through the scheduler and the real hands.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/services/Settings.h"
#include "platform/tween/Tweens.h"
#include "services/hints/Helper.h"
#include "shell/flow/GameController.h"
#include "support/Harness.h"

#include "input/InputManager.h"
#include "platform/physics/Physics2D.h"
#include "shell/flow/IngameHUD.h"

using namespace engine;
using hayloft::test::Harness;

namespace {

// Counts from the loading of the scene, so two of these times may be compared only within one
// play.
float Now() { return Time::timeSinceLevelLoad(); }

// A mini-game controller that notes what the base asks of it. Eggs and Feed show a tap hint;
// Pet is left to the base.
class Chicken : public GameController {
public:
    enum class EHelp { Eggs, Feed, Pet };
    // A friend of the class, so that argument-dependent lookup finds it for the nested enum.
    // NameOfKey turns a key into its name through this table, and a new key needs a row here too.
    friend constexpr auto EnumNames(EHelp) {
        return std::array{EnumName<EHelp>{"Eggs", EHelp::Eggs}, EnumName<EHelp>{"Feed", EHelp::Feed},
                          EnumName<EHelp>{"Pet", EHelp::Pet}};
    }

    // Has to be filled in Play's set-up callback: the base asks for the keys once, on creation,
    // and later changes would go unseen.
    std::vector<EHelp> keys;
    std::set<EHelp> important;
    int helpKeyCalls = 0, resets = 0, starts = 0, ends = 0, freezes = 0, unfreezes = 0, runGames = 0;
    // -1 stands for "not yet", as frame counts are never negative.
    int startFrame = -1, firstRunFrame = -1;
    std::vector<float> hintStarts, expiries;

    bool IsHelpImportant(int key) override { return important.count(static_cast<EHelp>(key)) > 0; }
    bool StartHelp(int key) override {
        // Passes Pet on to the base, which reports it as unhandled. The other keys show the real
        // hand and return true, which tells the scheduler that a hint is now running.
        if (static_cast<EHelp>(key) == EHelp::Pet) return GameController::StartHelp(key);
        hintStarts.push_back(Now());
        // The callback leads back to ExpireHelp when the hand has finished; without it the
        // scheduler would not learn that the hint is over.
        Helper::DisplayIndicator({.at = {1, 1, 0}, .onExpire = ExpireHelpCallback()});
        return true;
    }
    std::string HelpKeyName(int key) const override { return NameOfKey<EHelp>(key); }
    // Opens the protected scheduler to the tests, as if the child had done what the key asks for.
    void Complete(EHelp key) { helpController.Complete(static_cast<int>(key), true); }

protected:
    std::vector<int> GetHelpKeys() override {
        ++helpKeyCalls;
        std::vector<int> out;
        for (EHelp k : keys) out.push_back(static_cast<int>(k));
        return out;
    }
    void OnReset() override { ++resets; }
    void OnGameStart() override {
        ++starts;
        startFrame = Time::frameCount();
    }
    void OnEnd() override { ++ends; }
    bool RunGame() override {
        // Kept from the first call only, to be compared with startFrame.
        if (firstRunFrame < 0) firstRunFrame = Time::frameCount();
        ++runGames;
        // The base still decides the result, so noting the call does not change how the game runs.
        return GameController::RunGame();
    }
    void OnFreeze() override { ++freezes; }
    void OnUnfreeze() override { ++unfreezes; }
    void ExpireHelp(bool fromUserInput) override {
        // Noted before the base handles the expiry, so the time is that of the hand's end.
        expiries.push_back(Now());
        GameController::ExpireHelp(fromUserInput);
    }
};
using EHelp = Chicken::EHelp;

// A play of the mini-game: its scene holds the root "Coop" with the controller under it (kept
// inactive until set up, as the scene's content keeps it), a camera and the Helper. Frames of
// 1/8 s keep the times exact.
class MiniGame : public ::testing::Test {
protected:
    void SetUp() override {
        // The counters are persistent settings, so a value left by an earlier test would shift the
        // expected numbers.
        Settings::DeleteAll();
        Screen::SetSize(1024, 768);
        // 1/8 has an exact binary form, so sums of frames carry no rounding error.
        h.driver().SetFrameSeconds(0.125);
        GameController::OnGameControllerStart().Add(this, [this](GameController* c) { started.push_back(c); });
        GameController::OnGameControllerEnd().Add(this, [this](GameController* c) { ended.push_back(c); });
    }
    void TearDown() override {
        // The events are static and the handlers capture this fixture, so they must go before it
        // does; otherwise a later controller would call into a dead object.
        GameController::OnGameControllerStart().Remove(this);
        GameController::OnGameControllerEnd().Remove(this);
        Settings::DeleteAll();
    }

    // Each call builds a new scene in place of the last one, which unloads the previous controller
    // and makes it write its counter. Pointers from an earlier play are dead after that.
    Chicken* Play(std::function<void(Chicken&)> setUp = {}, const std::string& scene = "Coop") {
        Chicken* made = nullptr;
        h.BuildScene(scene, [&](Scene&) {
            GameObject* cam = GameObject::Create("Main Camera");
            cam->SetTag("MainCamera");
            cam->transform()->SetPosition({0, 0, -10});
            cam->AddComponent<Camera>();
            GameObject::Create("InputManager")->AddComponent<InputManager>();
            helper = BuildHelper(nullptr);
            // The parent's name matters: it forms the settings keys, such as timesplayed_Coop.
            GameObject* root = GameObject::Create("Coop");
            GameObject* object = GameObject::Create("ChickenController", root);
            object->SetActive(false);
            made = object->AddComponent<Chicken>();
            // The callback must use its argument, because the member game still points to the
            // previous play until the scene is built.
            if (setUp) setUp(*made);
            object->SetActive(true);
        });
        game = made;
        return made;
    }
    // Runs frames until the game has run its first game step.
    void UntilRunning() { ASSERT_TRUE(h.RunUntil([&] { return game->runGames > 0; }, 100)); }
    // Reads through the helper, so a test that looks at the hand after changing scenes must first
    // keep the Helper alive with DontDestroyOnLoad.
    bool HandVisible() const { return helper && helper->tapIndicator->gameObject()->activeInHierarchy(); }

    // Declared first and thus destroyed last, after the two lists the handlers write to; that is
    // one more reason to remove the handlers in TearDown.
    Harness h;
    Chicken* game = nullptr;
    Helper* helper = nullptr;
    std::vector<GameController*> started, ended;
};

TEST_F(MiniGame, StartsAtItsFirstFrameRunsFromTheNextAndEnds) {
    Play([](Chicken& c) { c.keys = {EHelp::Eggs}; });
    EXPECT_EQ(game->helpKeyCalls, 1);
    EXPECT_EQ(game->GetTriggerHelpInSeconds(), 7) << "every mini-game waits 7 s, whatever it was made with";
    EXPECT_EQ(game->resets, 1) << "enabled: reset";
    EXPECT_EQ(game->starts, 0);

    h.Step();
    EXPECT_EQ(game->starts, 1);
    EXPECT_EQ(game->runGames, 0) << "the game step begins in the frame after the start";
    EXPECT_EQ(started, std::vector<GameController*>{game});
    h.Step();
    EXPECT_EQ(game->runGames, 1);
    EXPECT_EQ(game->firstRunFrame, game->startFrame + 1);
    // Seven more frames make eight game steps, 8 * 0.125 = 1 s on the timer.
    h.Step(7);
    EXPECT_FLOAT_EQ(game->GetGameTimer(), 8 * 0.125f);
    EXPECT_FLOAT_EQ(game->playTime(), 8 * 0.125f) << "since the start, one frame before the first step";

    game->End();
    EXPECT_TRUE(game->HasEnded());
    EXPECT_EQ(game->GetGameTimer(), 0);
    EXPECT_EQ(game->ends, 1);
    EXPECT_EQ(ended, std::vector<GameController*>{game});
    const int runs = game->runGames;
    // Longer than the 7 s hint delay, so the hidden hand below proves that ending also stops the
    // hints, though the key is still pending.
    h.StepSeconds(10);
    EXPECT_EQ(game->runGames, runs) << "an ended game runs no more";
    EXPECT_TRUE(game->GetHelpController().pendingKeys().size() == 1 && !HandVisible());

    // Enabled again: reset, but not started again.
    game->SetEnabled(false);
    game->SetEnabled(true);
    EXPECT_EQ(game->resets, 2);
    EXPECT_FALSE(game->HasEnded());
    EXPECT_EQ(game->GetRound(), 0);
    h.Step(2);
    EXPECT_EQ(game->starts, 1);
    EXPECT_GT(game->runGames, runs);
    EXPECT_EQ(game->helpKeyCalls, 1) << "the keys are asked for once, on creation";
}

TEST_F(MiniGame, AnInitialDelayStartsTheGameInTheFrameThatUsesItUp) {
    struct Case {
        float delay;
        int frames;  // game steps of 1/8 s until the start
    };
    // 2.0 / 0.125 gives exactly 16 frames. 0.3 / 0.125 is 2.4, so the third frame uses up the rest
    // and starts the game.
    for (Case c : {Case{2.0f, 16}, Case{0.3f, 3}}) {
        SCOPED_TRACE(c.delay);
        Play([&](Chicken& g) { g.initialDelay = c.delay; });
        // The first frame does not use up any delay, so the counting begins after it.
        h.Step();  // first frame
        int frames = 0;
        // The limit keeps a game that does not start from hanging the test; frames would then be
        // 100 and fail the check.
        while (game->starts == 0 && frames < 100) {
            h.Step();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(game->runGames, 0);
        h.Step();
        EXPECT_EQ(game->runGames, 1) << "the game step comes in the next frame";
    }
}

TEST_F(MiniGame, AFrozenGameNeitherTimesNorHints) {
    Play([](Chicken& c) { c.keys = {EHelp::Eggs}; });
    UntilRunning();
    game->Freeze(true);
    EXPECT_TRUE(game->IsFrozen());
    EXPECT_EQ(game->freezes, 1);
    EXPECT_FALSE(game->CanRunHelp(static_cast<int>(EHelp::Eggs)));
    const float timer = game->GetGameTimer();
    const int runs = game->runGames;
    // Ten seconds would be enough for the first hint at 7 s, so the empty list is down to the
    // freeze.
    h.StepSeconds(10);
    EXPECT_EQ(game->GetGameTimer(), timer);
    EXPECT_EQ(game->runGames, runs);
    EXPECT_TRUE(game->hintStarts.empty());

    game->Freeze(false);
    EXPECT_EQ(game->unfreezes, 1);
    EXPECT_TRUE(game->CanRunHelp(static_cast<int>(EHelp::Eggs)));
    // The game timer stood still, but the hint's waiting time ran on, so two frames are enough to
    // bring it up.
    h.Step(2);
    EXPECT_GT(game->GetGameTimer(), timer);
    EXPECT_EQ(game->hintStarts.size(), 1u) << "the hint, long due, comes at once";
}

TEST_F(MiniGame, TheBaseDelayGrowsWithEachShowingUpToFiveSteps) {
    Play();
    // The delay is 7 * (1 + 0.25 * count) with the count capped at 5: one showing gives 8.75 s,
    // and both 5 and 9 give 7 * 2.25 = 15.75 s.
    const std::array<std::pair<int, float>, 7> table{
        {{0, 7}, {1, 8.75f}, {2, 10.5f}, {3, 12.25f}, {4, 14}, {5, 15.75f}, {9, 15.75f}}};
    for (auto [count, seconds] : table) EXPECT_FLOAT_EQ(game->PreStartHelp(0, count), seconds) << count;
}

TEST_F(MiniGame, AnUnhandledKeyIsReportedByNameAndAskedForAgain) {
    // Pet comes first, so its refusal is what holds Eggs back.
    Play([](Chicken& c) { c.keys = {EHelp::Pet, EHelp::Eggs}; });
    UntilRunning();
    // Lands exactly on the frame in which the first hint falls due, hence a single log entry; the
    // three frames after it add one each.
    h.StepSeconds(7);
    EXPECT_EQ(h.CountLogs("Unhandled help key: Pet"), 1);
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "Unhandled help key: Pet"));
    h.Step(3);
    EXPECT_EQ(h.CountLogs("Unhandled help key: Pet"), 4) << "every frame";
    EXPECT_FALSE(game->GetHelpController().isHelping());
    EXPECT_FALSE(HandVisible());
    EXPECT_TRUE(game->hintStarts.empty()) << "the keys behind it wait";

    // A controller without a name table, to reach the base's own HelpKeyName.
    struct Plain : GameController {};
    EXPECT_EQ(Plain().HelpKeyName(4), "4") << "without names a key prints as its number";
}

TEST_F(MiniGame, PlayCountersAreKeptUnderTheParentsName) {
    EXPECT_FALSE(Settings::HasKey("timesplayed_Coop"));
    std::vector<int> seen;
    for (int play = 0; play < 3; ++play) {
        Play();
        // Read before this play is counted: a play is added when its scene unloads, so the first
        // one sees 0 and the third sees 2.
        seen.push_back(game->GetNumTimesPlayed());
        h.Step(3);
    }
    h.BuildScene("Elsewhere", [](Scene&) {});  // the last play's scene goes
    EXPECT_EQ(Settings::GetInt("timesplayed_Coop"), 3);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));

    EXPECT_EQ(Play()->GetSpeedDelta(), 0.5f) << "default speed";
    // Stored between two plays, because the new controller picks the speed up when it is created.
    Settings::SetFloat("gamespeed_Coop", 0.8f);
    EXPECT_EQ(Play()->GetSpeedDelta(), 0.8f);
}

TEST_F(MiniGame, CountersStoredAtTheirMaximumStayThere) {
    constexpr int kMax = std::numeric_limits<int>::max();
    // One more play would overflow the int, which is undefined for signed numbers, so the counter
    // has to stop here.
    Settings::SetInt("timesplayed_Coop", kMax);
    Play([](Chicken& c) { c.keys = {EHelp::Eggs}; });
    UntilRunning();
    const std::string session = HelpController::GetSessionKey();
    Settings::SetInt(session, kMax);
    // Eggs is the sole key, so completing it would raise the session counter, which is full as
    // well.
    game->Complete(EHelp::Eggs);  // the last key: the play counts as worked through
    EXPECT_EQ(Settings::GetInt(session), kMax);
    h.BuildScene("Elsewhere", [](Scene&) {});
    EXPECT_EQ(Settings::GetInt("timesplayed_Coop"), kMax) << "no wrap to a negative count";
}

TEST_F(MiniGame, HintsComeBackAfterGrowingDelaysWithTheRealHand) {
    Play([](Chicken& c) {
        c.keys = {EHelp::Eggs, EHelp::Feed};
        c.important = {EHelp::Eggs};
    });
    UntilRunning();
    // The moment of the first game step, from which the first delay is measured.
    const float running = Now();
    // Four hints need about 7 + 3 * 6.45 + 31.5 = 58 s, some 460 frames, well inside the limit of
    // 1000.
    ASSERT_TRUE(h.RunUntil([&] { return game->hintStarts.size() == 4; }, 1000));
    EXPECT_FLOAT_EQ(game->hintStarts[0] - running, 7) << "7 s after the first game step";
    // One fewer than the starts, as the fourth hint is still showing.
    ASSERT_EQ(game->expiries.size(), 3u);
    const float delays[] = {8.75f, 10.5f, 12.25f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(game->expiries[i] - game->hintStarts[i], 6.45f, 0.5f) << "three double taps";
        // The delay runs from the end of one hint to the start of the next, and not from start to
        // start.
        EXPECT_FLOAT_EQ(game->hintStarts[i + 1] - game->expiries[i], delays[i]) << i;
    }
    EXPECT_TRUE(HandVisible());

    // The hand goes away on completing Eggs, so the fourth hint was still for this important key
    // and Feed had not taken over.
    game->Complete(EHelp::Eggs);
    EXPECT_FALSE(HandVisible()) << "completing the shown key ends its hint";
    EXPECT_FALSE(game->GetHelpController().HasKey(static_cast<int>(EHelp::Eggs)));
}

TEST_F(MiniGame, CompletingAnotherKeyLeavesTheShowingHandAndCountsThePlayOnce) {
    Play([](Chicken& c) {
        c.keys = {EHelp::Eggs, EHelp::Feed};
        c.important = {EHelp::Eggs};
    });
    UntilRunning();
    ASSERT_TRUE(h.RunUntil([&] { return HandVisible(); }, 100));
    // Feed is not the key on show, so completing it may strike it off the list but must not
    // disturb the running hint.
    game->Complete(EHelp::Feed);
    EXPECT_TRUE(HandVisible());
    EXPECT_TRUE(game->GetHelpController().isHelping());
    EXPECT_EQ(game->GetHelpController().RunCount(static_cast<int>(EHelp::Eggs)), 1);

    const std::string session = HelpController::GetSessionKey();
    // Eggs is still open, so the play does not count as worked through yet.
    EXPECT_FALSE(Settings::HasKey(session));
    game->Complete(EHelp::Eggs);
    EXPECT_EQ(Settings::GetInt(session), 1);
    // Reopens one key and completes it again, so that the list becomes empty a second time within
    // the same play.
    game->GetHelpController().Uncomplete(static_cast<int>(EHelp::Feed));
    game->Complete(EHelp::Feed);
    EXPECT_EQ(Settings::GetInt(session), 1) << "once per play";
}

TEST_F(MiniGame, EndHidesTheHandsAndNothingCallsBack) {
    Play([](Chicken& c) { c.keys = {EHelp::Eggs}; });
    UntilRunning();
    ASSERT_TRUE(h.RunUntil([&] { return HandVisible(); }, 100));
    game->End();
    EXPECT_FALSE(HandVisible());
    // A hint may use both hands, so End has to hide the second one too.
    EXPECT_FALSE(helper->tapIndicator2->gameObject()->activeInHierarchy());
    // Outlasts the 6.45 s or so that a hand runs, so an expiry callback that had survived End
    // would have fired by now.
    h.StepSeconds(10);
    EXPECT_TRUE(game->expiries.empty());
}

TEST_F(MiniGame, UnloadingWritesTheCounterHidesTheHandsAndKillsAllTweens) {
    Play([](Chicken& c) { c.keys = {EHelp::Eggs}; });
    DontDestroyOnLoad(helper->gameObject());  // a Helper that outlives the mini-game, as in the main scene
    GameObject* keeper = GameObject::Create("Keeper");
    DontDestroyOnLoad(keeper);
    // Would run for 100 s on an object that survives the scene change, so it can end early only by
    // being killed.
    tween::Scale(keeper->transform(), 2.0f, 100);
    UntilRunning();
    ASSERT_TRUE(h.RunUntil([&] { return HandVisible(); }, 100));

    // Unloading the mini-game does it all: it adds the play, hides the hands of the surviving
    // Helper and kills tweens everywhere. A tween meant to live through the change has to be
    // started after it.
    h.BuildScene("Elsewhere", [](Scene&) {});
    EXPECT_EQ(Settings::GetInt("timesplayed_Coop"), 1);
    EXPECT_FALSE(HandVisible());
    EXPECT_EQ(tween::TweensOf(keeper->transform()), 0) << "tweens of other scenes go too";
    // Long enough for another hint to come due, so nothing of the old scheduler may still be
    // working on the surviving Helper.
    h.StepSeconds(8);
    EXPECT_FALSE(HandVisible());
}

// Goes through a whole touch frame by frame, since the frames of touching down and lifting count
// as touched too.
TEST_F(MiniGame, CanFreezeOnlyWithoutATouchAndWithInputFree) {
    Play();
    h.Step();
    EXPECT_TRUE(game->CanFreeze());
    const Vector2 p{300, 300};
    h.Down(p);
    h.Step();
    EXPECT_FALSE(game->CanFreeze()) << "the frame it touches down";
    h.Step(3);
    EXPECT_FALSE(game->CanFreeze()) << "while it is down";
    h.Up(p);
    h.Step();
    EXPECT_FALSE(game->CanFreeze()) << "the frame it lifts";
    h.Step();
    EXPECT_TRUE(game->CanFreeze());
    // Acts without a frame step, and the lock is static, so it has to be released again.
    InputManager::LockInput(true);
    EXPECT_FALSE(game->CanFreeze()) << "input locked";
    InputManager::LockInput(false);
    EXPECT_TRUE(game->CanFreeze());
}

TEST_F(MiniGame, CreationAppliesThePhysicsSettings) {
    // Set before the controller is activated, as the settings are applied on creation. The six
    // values all differ, so a mix-up between two fields would fail a check.
    Play([](Chicken& c) {
        c.physicSettings = {.positionIterations = 6,
                            .defaultContactOffset = 0.02f,
                            .baumgarteScale = 0.5f,
                            .baumgarteToIScale = 0.7f,
                            .sleepToleranceLinear = 0.004f,
                            .sleepToleranceAngular = 4};
    });
    const PhysicsSettings& s = Physics2D::settings();
    EXPECT_EQ(s.positionIterations, 6);
    EXPECT_FLOAT_EQ(s.defaultContactOffset, 0.02f);
    EXPECT_FLOAT_EQ(s.baumgarteScale, 0.5f);
    EXPECT_FLOAT_EQ(s.baumgarteTOIScale, 0.7f);
    EXPECT_FLOAT_EQ(s.linearSleepTolerance, 0.004f);
    EXPECT_FLOAT_EQ(s.angularSleepTolerance, 4);
}

TEST_F(MiniGame, ASpeedChangeIsKeptWhileEnabled) {
    Play();
    // One event changes both the running game's speed and the stored one, so the next play begins
    // with it.
    IngameHUD::OnSpeedChange().Raise(0.8f);
    EXPECT_FLOAT_EQ(game->GetSpeedDelta(), 0.8f);
    EXPECT_FLOAT_EQ(Settings::GetFloat("gamespeed_Coop"), 0.8f);
    // A disabled controller no longer listens, so 0.3 must not reach it and the speed stays at
    // 0.8.
    game->SetEnabled(false);
    IngameHUD::OnSpeedChange().Raise(0.3f);
    EXPECT_FLOAT_EQ(game->GetSpeedDelta(), 0.8f);
}

}  // namespace
