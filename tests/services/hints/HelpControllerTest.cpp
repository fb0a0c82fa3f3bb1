// The idle-hint scheduler against a scripted mini-game: when hints start, which key is offered,
// how keys that ended undone come back, what completing keys does, and the per-play counter in
// the settings store.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/services/Settings.h"
#include "services/hints/HelpController.h"
#include "services/hints/HelpHooks.h"
#include "support/Harness.h"
#include "../TempStore.h"

using namespace engine;
using hayloft::test::Harness;

namespace {

// The scheduler takes keys as plain ints. None of these values is also a position in the short
// lists used here, so a mix-up of key and index would show.
enum Key { A = 10, B = 20, C = 30 };

float Now() { return Time::timeSinceLevelLoad(); }

// A mini-game in miniature: it runs the scheduler every frame and answers its questions as the
// test tells it, noting what it was asked.
struct Game : Component, HelpHooks {
    // Game both owns the scheduler and is its hooks, so the calls go round: Update drives help,
    // and help calls back into the overrides below.
    HelpController help;
    std::set<int> important;
    std::function<bool(int)> canRun = [](int) { return true; };
    bool acceptStart = true;
    // The limit is inclusive, so 0 ends a hint at its first RunHelp.
    float expireAfter = -1;  // seconds a shown hint stays before it runs out; -1: never

    struct Start {
        int key;
        float at;
    };
    std::vector<Start> starts;
    std::vector<float> armedAt;     // PreStartHelp with count 0
    std::vector<float> expiredAt;
    int stopHooks = 0, runHooks = 0;

    void Update() override { help.Run(Time::deltaTime()); }

    bool IsHelpImportant(int key) override { return important.count(key) > 0; }
    bool CanRunHelp(int key) override { return canRun(key); }
    float PreStartHelp(int, int count) override {
        if (count == 0) armedAt.push_back(Now());
        return count <= 0 ? 7.0f : 7.0f * (1 + 0.25f * static_cast<float>(std::min(count, 5)));
    }
    bool StartHelp(int key) override {
        starts.push_back({key, Now()});
        return acceptStart;
    }
    void RunHelp() override {
        ++runHooks;
        if (expireAfter >= 0 && Now() - starts.back().at >= expireAfter) {
            expiredAt.push_back(Now());
            help.StopHelp();  // what a hand that ran out does through ExpireHelp
        }
    }
    void StopHelp() override { ++stopHooks; }
    std::string HelpKeyName(int key) const override { return std::to_string(key); }
};

// Frames of 1/8 s, so that every time in these tests is exact.
class Scheduler : public ::testing::Test {
protected:
    // The builder lambda fills made by reference, so it has to run before BuildScene returns. A
    // second call points game at a new controller, whose switches are back at their defaults.
    Game* Play(std::vector<int> keys, const std::string& scene = "Coop") {
        h.driver().SetFrameSeconds(0.125);
        Game* made = nullptr;
        h.BuildScene(scene, [&](Scene&) { made = GameObject::Create("Controller")->AddComponent<Game>(); });
        made->help.Initialize(made, std::move(keys));
        game = made;
        return made;
    }
    // Steps until the game has seen n hint starts; the time of the last one.
    float UntilStart(size_t n, int maxFrames = 2000) {
        // At 1/8 s a frame, the default limit is 250 s of play. The longest wait here, up to a
        // fourth showing, takes about 41.5 s.
        auto frames = h.RunUntil([&] { return game->starts.size() >= n; }, maxFrames);
        // An EXPECT rather than an ASSERT, because gtest's fatal assertions return without a value
        // and this function returns a float.
        EXPECT_TRUE(frames.has_value()) << "hint " << n << " never started";
        return game->starts.empty() ? -1 : game->starts.back().at;
    }

    Harness h;
    // The counter tests expect exact values from 1 up, so they need a store that holds no count
    // from an earlier test.
    TempStore store;
    Game* game = nullptr;
};

TEST_F(Scheduler, FirstHintSevenSecondsAfterAKeyCanRunAndEarlierKeysComeFirst) {
    Play({A, B});
    bool aReady = false;
    game->canRun = [&](int key) { return key != A || aReady; };
    h.StepSeconds(3);
    EXPECT_TRUE(game->starts.empty());
    ASSERT_EQ(game->armedAt.size(), 1u) << "armed for B, which can run while A cannot";

    // A comes first in the list: as soon as it can run it is the one offered, after an idle
    // time of its own.
    aReady = true;
    h.Step();
    ASSERT_EQ(game->armedAt.size(), 2u);
    const float armed = game->armedAt[1];
    const float started = UntilStart(1);
    EXPECT_EQ(game->starts[0].key, A);
    EXPECT_FLOAT_EQ(started - armed, 7.0f);
    EXPECT_TRUE(game->help.isHelping());
    EXPECT_EQ(game->help.currentKey(), A);

    // While showing, the scheduler only runs the hint.
    const int before = game->runHooks;
    h.Step(4);
    EXPECT_EQ(game->runHooks, before + 4);
}

TEST_F(Scheduler, AKeyThatCannotRunDoesNotHoldBackTheOthers) {
    Play({A, B, C});
    game->canRun = [](int key) { return key != A; };
    h.Step();
    ASSERT_EQ(game->armedAt.size(), 1u);
    EXPECT_FLOAT_EQ(UntilStart(1) - game->armedAt[0], 7.0f);
    EXPECT_EQ(game->starts[0].key, B) << "the first key that can run";
    EXPECT_EQ(game->help.pendingKeys(), (std::vector<int>{A, B, C}));
}

TEST_F(Scheduler, ImportantKeyComesBackWithGrowingDelaysUntilCompleted) {
    Play({A, B});
    game->important = {A};
    game->expireAfter = 1;
    UntilStart(4);
    ASSERT_EQ(game->expiredAt.size(), 3u);
    const float expected[] = {8.75f, 10.5f, 12.25f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(game->starts[static_cast<size_t>(i) + 1].key, A);
        EXPECT_FLOAT_EQ(game->starts[static_cast<size_t>(i) + 1].at - game->expiredAt[static_cast<size_t>(i)], expected[i])
            << "comeback " << i + 1;
    }
    EXPECT_EQ(game->help.RunCount(A), 3) << "the fourth showing is still on";
    EXPECT_EQ(game->help.pendingKeys(), (std::vector<int>{A, B})) << "it keeps its place";

    game->help.Complete(A, true);
    EXPECT_FALSE(game->help.isHelping()) << "its own hint ends";
    EXPECT_TRUE(game->help.IsCompleted(A));
    game->expireAfter = -1;
    UntilStart(5);
    EXPECT_EQ(game->starts.back().key, B) << "A is gone for good; B is next";
}

TEST_F(Scheduler, NonImportantKeyThatRunsOutGivesWayAndComesBackAfterTheOthers) {
    Play({A, B});
    game->expireAfter = 2;
    UntilStart(1);
    h.RunUntil([&] { return !game->expiredAt.empty(); });
    const float expired = game->expiredAt[0];
    EXPECT_EQ(game->help.pendingKeys(), (std::vector<int>{B, A})) << "behind B, not dropped";
    EXPECT_EQ(game->help.RunCount(A), 1);
    EXPECT_EQ(game->stopHooks, 1);

    const float started = UntilStart(2);
    EXPECT_EQ(game->starts[1].key, B);
    ASSERT_EQ(game->armedAt.size(), 2u);
    EXPECT_FLOAT_EQ(game->armedAt[1], expired + 0.125f) << "armed in the next frame";
    EXPECT_FLOAT_EQ(started - game->armedAt[1], 7.0f);

    // B runs out too: A is offered again, after the longer delay of a hint shown once.
    h.RunUntil([&] { return game->expiredAt.size() >= 2; });
    EXPECT_EQ(game->help.pendingKeys(), (std::vector<int>{A, B}));
    EXPECT_FLOAT_EQ(UntilStart(3) - game->expiredAt[1], 0.125f + 8.75f);
    EXPECT_EQ(game->starts[2].key, A);
}

TEST_F(Scheduler, CompletingAnotherKeyCountsTheShowingHintAndKeepsItShowing) {
    Play({A, B, C});
    // A must be important here, otherwise counting its hint as shown would drop it from the list.
    game->important = {A};
    UntilStart(1);
    game->help.Complete(B, true);
    const float completedAt = Now();
    EXPECT_TRUE(game->help.isHelping()) << "A's hint keeps showing";
    // Showing and having a current key are separate states: the hint stays up while the scheduler
    // has already let go of its key.
    EXPECT_FALSE(game->help.currentKey().has_value());
    EXPECT_EQ(game->stopHooks, 0);
    EXPECT_EQ(game->help.RunCount(A), 1) << "counted as shown";
    EXPECT_TRUE(game->help.HasKey(A));
    EXPECT_FALSE(game->help.HasKey(B));
    const int runs = game->runHooks;
    h.Step(3);
    EXPECT_EQ(game->runHooks, runs + 3) << "RunHelp goes on for a hint without a current key";

    // When that hand runs out nothing more is counted: A comes back on the clock set at Complete.
    game->help.StopHelp();
    EXPECT_EQ(game->help.RunCount(A), 1);
    EXPECT_EQ(game->stopHooks, 1);
    // StopHelp came three frames after Complete, so a clock started there would give 9.125 s
    // instead.
    EXPECT_FLOAT_EQ(UntilStart(2) - completedAt, 8.75f);
}

TEST_F(Scheduler, CompletingWithNoHintAndResetTimeRestartTheIdleClock) {
    Play({A, B});
    // Five seconds, and the four further down, each stay under the 7 s delay. Without a restart
    // the first hint would begin during the second wait.
    h.StepSeconds(5);
    game->help.Complete(B, true);
    h.Step();
    ASSERT_EQ(game->armedAt.size(), 2u) << "armed again in the next frame";

    h.StepSeconds(4);
    game->help.ResetTime();
    h.Step();
    ASSERT_EQ(game->armedAt.size(), 3u);
    EXPECT_FLOAT_EQ(UntilStart(1) - game->armedAt[2], 7.0f);
    EXPECT_EQ(game->starts[0].key, A);
}

TEST_F(Scheduler, AHintWhoseKeyCanNoLongerRunEndsUncounted) {
    Play({A});
    game->important = {A};
    bool can = true;
    game->canRun = [&](int) { return can; };
    UntilStart(1);
    can = false;
    h.Step();
    EXPECT_FALSE(game->help.isHelping());
    EXPECT_EQ(game->stopHooks, 1);
    // A hint that runs out would leave 1 here; one cut short leaves the count as it was.
    EXPECT_EQ(game->help.RunCount(A), 0);
    EXPECT_TRUE(game->help.HasKey(A));
}

TEST_F(Scheduler, ARefusedStartIsAskedAgainEveryFrameAndCountsNothing) {
    Play({A, B});
    game->acceptStart = false;
    UntilStart(1);
    h.Step(3);
    EXPECT_EQ(game->starts.size(), 4u) << "the deadline stays passed";
    EXPECT_FALSE(game->help.isHelping());
    // Nothing showed, so completing another key must not count A as shown (nor drop it).
    game->help.Complete(B, true);
    EXPECT_TRUE(game->help.HasKey(A));
    EXPECT_EQ(game->help.RunCount(A), 0);
}

TEST_F(Scheduler, UncompleteOffersAKeyAgain) {
    Play({A, B});
    game->help.Complete(A, true);
    game->help.Uncomplete(B, true);
    EXPECT_EQ(game->help.pendingKeys(), std::vector<int>{B}) << "a pending key is left where it is";
    game->help.Uncomplete(A, false);
    EXPECT_EQ(game->help.pendingKeys(), (std::vector<int>{B, A}));

    UntilStart(1);
    ASSERT_EQ(game->starts[0].key, B);
    game->help.Uncomplete(C, true);
    EXPECT_FALSE(game->help.isHelping()) << "inserting first ends the showing hint";
    EXPECT_EQ(game->stopHooks, 1);
    EXPECT_EQ(game->help.pendingKeys(), (std::vector<int>{C, B, A}));
    EXPECT_LT(game->help.nextHelpStart(), 0) << "and restarts the idle clock";
    EXPECT_EQ(game->help.RunCount(B), 0) << "the interrupted hint is not counted";

    // C was never in the list, so it has no count: when its hint ends it is kept, uncounted.
    UntilStart(2);
    EXPECT_EQ(game->starts.back().key, C);
    game->help.StopHelp();
    EXPECT_TRUE(game->help.HasKey(C));
    EXPECT_EQ(game->help.RunCount(C), -1);
    EXPECT_EQ(game->help.pendingKeys().front(), C) << "it stays where it is";
}

TEST_F(Scheduler, WorkingThroughEveryHintCountsThePlayOnce) {
    Play({A, B}, "Garden");
    const std::string key = HelpController::GetSessionKey();
    EXPECT_EQ(key, SceneManager::GetSceneAt(0)->name() + "_help");
    game->help.Complete(A, true);
    // The play counts only once the list is empty, and B is still pending.
    EXPECT_FALSE(Settings::HasKey(key));
    game->help.Complete(B, true);
    EXPECT_EQ(Settings::GetInt(key), 1);
    EXPECT_TRUE(game->help.hasFinishedSession());

    game->help.Complete(B, false);  // on an empty list
    game->help.Uncomplete(A);
    // This empties the list a second time, so the once-per-play rule rests on the finished state
    // and not on the list.
    game->help.Complete(A, true);
    EXPECT_EQ(Settings::GetInt(key), 1) << "at most once per play";

    // The new controller starts unfinished while the store keeps its value, so the same key goes
    // from 1 to 2.
    Play({A}, "Garden");  // the next play of the same mini-game
    game->help.Complete(A, true);
    EXPECT_EQ(Settings::GetInt(key), 2);
}

TEST_F(Scheduler, ALastKeyThatRunsOutStaysAndCountsNoFinishedPlay) {
    Play({A});
    game->expireAfter = 0;
    h.RunUntil([&] { return game->expiredAt.size() >= 2; });
    EXPECT_EQ(game->help.pendingKeys(), std::vector<int>{A}) << "only done keys leave";
    EXPECT_EQ(game->starts.size(), 2u) << "it keeps coming";
    EXPECT_FALSE(Settings::HasKey(HelpController::GetSessionKey()));
    EXPECT_FALSE(game->help.hasFinishedSession());
}

TEST(HelpSessionKey, IsTheFirstLoadedSceneThatIsNotMain) {
    Harness h;
    SceneManager::CreateScene("Main");
    try {
        HelpController::GetSessionKey();
        // Reached only if the call above returns, so a missing exception fails the test.
        ADD_FAILURE() << "no mini-game scene is loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to get scene name!");
    }
    SceneManager::CreateScene("Stable");
    SceneManager::CreateScene("Disco");
    // Main is skipped by name, and of the other two the one created first wins.
    EXPECT_EQ(HelpController::GetSessionKey(), "Stable_help");
}

TEST(HelpSessionKey, FinishingAPlayWithOnlyTheMainSceneReportsTheFault) {
    Harness h;
    SceneManager::CreateScene("Main");
    struct Quiet : HelpHooks {
        bool IsHelpImportant(int) override { return false; }
        bool CanRunHelp(int) override { return true; }
        float PreStartHelp(int, int) override { return 7; }
        bool StartHelp(int) override { return false; }
        void RunHelp() override {}
        void StopHelp() override {}
        std::string HelpKeyName(int) const override { return ""; }
    } hooks;
    HelpController help;
    help.Initialize(&hooks, {A});
    EXPECT_THROW(help.Complete(A, true), std::runtime_error);
    EXPECT_FALSE(help.hasFinishedSession());
}

}  // namespace
