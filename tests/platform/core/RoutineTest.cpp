// Routines: the waits, nesting, stopping and failures.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineScheduler.h"
#include "support/Harness.h"

using namespace engine;
using hayloft::test::Harness;

namespace {

// A component whose routines write to one shared log as they get past their waits, so the tests
// can tell from its order and length which routines ran on and which were cut short.
struct Host : Component {
    std::vector<std::string> log;
    bool flag = false;

    Routine WaitSeconds(float s) {
        co_await Wait::Seconds(s);
        // The frame number goes into the entry so a test can pin the exact frame on which the wait
        // ended.
        log.push_back("seconds@" + std::to_string(Time::frameCount()));
    }
    Routine WaitReal(float s) {
        co_await Wait::SecondsRealtime(s);
        log.push_back("real@" + std::to_string(Time::frameCount()));
    }
    Routine WaitFlag() {
        // The condition reads the member through this, so a test steers the routine from outside
        // by setting flag between frames.
        co_await Wait::Until([this] { return flag; });
        log.push_back("until");
        co_await Wait::While([this] { return flag; });
        log.push_back("while");
    }
    Routine Inner(int n) {
        log.push_back("inner start " + std::to_string(n));
        co_await Wait::NextFrame();
        log.push_back("inner end " + std::to_string(n));
    }
    Routine Outer() {
        log.push_back("outer start");
        co_await Inner(1);
        co_await Inner(2);
        log.push_back("outer end");
    }
    Routine Failing() {
        co_await Wait::NextFrame();
        throw std::runtime_error("routine broke");
    }
    Routine CatchesInner() {
        try {
            co_await Failing();
        } catch (const std::exception& e) {
            log.push_back(std::string("caught ") + e.what());
        }
    }
    Routine StopsItself() {
        log.push_back("before");
        // The stop comes while this routine is itself running, so the code after it still executes
        // up to the co_await, where the routine ends.
        StopAllRoutines();
        co_await Wait::NextFrame();
        log.push_back("after");  // never reached
    }
};

struct Fixture {
    Harness h;
    Host* host = nullptr;
    Fixture() {
        // The host belongs to the scene; the fixture keeps only a plain pointer, which is no
        // longer valid once a test destroys the object.
        h.BuildScene("Fixture", [this](Scene&) { host = GameObject::Create("Host")->AddComponent<Host>(); });
    }
};

TEST(Routines, SecondsFollowScaledTimeAndRealtimeDoesNot) {
    Fixture f;
    f.host->StartRoutine(f.host->WaitSeconds(0.5f));
    f.host->StartRoutine(f.host->WaitReal(0.5f));
    Time::SetTimeScale(0.5f);
    // At 60 frames a second, 0.5 real seconds end on frame 30. At half speed, 0.5 scaled seconds
    // need one real second, so that entry comes at frame 60, within the second stretch of steps.
    f.h.StepSeconds(0.55);
    EXPECT_EQ(f.host->log, (std::vector<std::string>{"real@30"}));
    f.h.StepSeconds(0.5);
    EXPECT_EQ(f.host->log.size(), 2u);
    EXPECT_EQ(f.host->log[1], "seconds@60");
}

TEST(Routines, ConditionsAreCheckedEveryFrame) {
    Fixture f;
    f.host->StartRoutine(f.host->WaitFlag());
    f.h.Step(3);
    EXPECT_TRUE(f.host->log.empty());
    f.host->flag = true;
    // One step logs only "until": flag is still true when the routine goes on to its While wait,
    // so it is held there until flag is cleared.
    f.h.Step();
    EXPECT_EQ(f.host->log, (std::vector<std::string>{"until"}));
    f.host->flag = false;
    f.h.Step();
    EXPECT_EQ(f.host->log, (std::vector<std::string>{"until", "while"}));
}

TEST(Routines, NestedRoutinesRunToTheirEndFirst) {
    Fixture f;
    f.host->StartRoutine(f.host->Outer());
    EXPECT_EQ(f.host->log, (std::vector<std::string>{"outer start", "inner start 1"})) << "runs at once to its first wait";
    // This step ends the first inner routine and, in the same frame, starts the second; the next
    // step ends the second and the outer one with it.
    f.h.Step();
    f.h.Step();
    EXPECT_EQ(f.host->log, (std::vector<std::string>{"outer start", "inner start 1", "inner end 1", "inner start 2",
                                                     "inner end 2", "outer end"}));
    EXPECT_EQ(f.h.engine().routines().count(), 0u);
}

TEST(Routines, StoppingOneByOneByOwnerOrAll) {
    Fixture f;
    RoutineHandle a = f.host->StartRoutine(f.host->WaitSeconds(1));
    RoutineHandle b = f.host->StartRoutine(f.host->WaitSeconds(1));
    EXPECT_TRUE(f.h.engine().routines().IsRunning(a));
    f.host->StopRoutine(a);
    EXPECT_FALSE(f.h.engine().routines().IsRunning(a));
    EXPECT_TRUE(f.h.engine().routines().IsRunning(b));
    f.host->StartRoutine(f.host->Outer());
    f.h.engine().routines().StopAll();
    // Runs past the one-second waits, so a routine that outlived its stop would have added a
    // "seconds@" or "inner end 1" entry by now.
    f.h.StepSeconds(1.5);
    EXPECT_EQ(f.host->log, (std::vector<std::string>{"outer start", "inner start 1"}));
}

TEST(Routines, AStopFromInsideEndsTheRoutineAtItsNextWait) {
    Fixture f;
    f.host->StartRoutine(f.host->StopsItself());
    f.h.Step(3);
    EXPECT_EQ(f.host->log, (std::vector<std::string>{"before"}));
    EXPECT_EQ(f.h.engine().routines().count(), 0u);
}

TEST(Routines, FailuresAreLoggedOrCaughtByTheAwaitingRoutine) {
    Fixture f;
    f.host->StartRoutine(f.host->Failing());
    f.host->StartRoutine(f.host->CatchesInner());
    // Both routines wait a frame before the throw. The first has no awaiting routine, so its error
    // is logged under the owner's name; the second hands it to the catch block.
    f.h.Step(2);
    EXPECT_TRUE(f.h.HasLog(LogLevel::Error, "Host: routine broke"));
    EXPECT_EQ(f.h.CountLogs("routine broke"), 1) << "the caught one is not logged";
    EXPECT_EQ(f.host->log, (std::vector<std::string>{"caught routine broke"}));
}

TEST(Routines, DestroyingTheOwnerEndsItsRoutines) {
    Fixture f;
    f.host->StartRoutine(f.host->WaitSeconds(0.1f));
    DestroyImmediate(f.host->gameObject());
    // Well past the 0.1 second wait, so a routine still alive would have come due and written to a
    // log that went with its host.
    f.h.StepSeconds(0.5);
    EXPECT_EQ(f.h.engine().routines().count(), 0u);
}

}  // namespace
