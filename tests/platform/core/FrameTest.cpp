// The order of one frame, time keeping and touches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Routine.h"
#include "support/Harness.h"

using namespace engine;
using hayloft::test::Harness;

namespace {

// Kept outside the component because Stepper is destroyed during the test and its last entry comes
// from OnDestroy.
std::vector<std::string> g_steps;

// Logs each callback it receives, and from its first Update starts two routines that log where
// routines resume within the frame.
struct Stepper : Component {
    void FixedUpdate() override { g_steps.push_back("FixedUpdate"); }
    void Start() override { g_steps.push_back("Start"); }
    void Update() override {
        g_steps.push_back("Update");
        // Update runs in both frames; without the flag the second would start another pair of
        // routines.
        if (!launched) {
            launched = true;
            StartRoutine(Frames());
            StartRoutine(EndOfFrame());
        }
    }
    void LateUpdate() override { g_steps.push_back("LateUpdate"); }
    void OnDestroy() override { g_steps.push_back("OnDestroy"); }
    // Resumes in frame 2, after Update and before LateUpdate. Destroy only marks the object, so
    // LateUpdate and the other routine still run before OnDestroy.
    Routine Frames() {
        co_await Wait::NextFrame();
        g_steps.push_back("Routine");
        Destroy(gameObject());
    }
    // The first wait moves this routine into frame 2, so its entry can be compared with the
    // destruction requested in that same frame.
    Routine EndOfFrame() {
        co_await Wait::NextFrame();
        co_await Wait::EndOfFrame();
        g_steps.push_back("EndOfFrame");
    }
    bool launched = false;
};

TEST(Frame, StepsRunInTheDocumentedOrder) {
    Harness h;
    h.driver().SetFrameSeconds(0.02);  // exactly one fixed step per frame
    h.BuildScene("Fixture", [](Scene&) { GameObject::Create("S")->AddComponent<Stepper>(); });
    // Drops whatever building the scene may have logged, so the list starts with the first frame.
    g_steps.clear();
    h.Step(2);
    EXPECT_EQ(g_steps, (std::vector<std::string>{
                           "Start", "FixedUpdate", "Update", "LateUpdate",                     // frame 1
                           "FixedUpdate", "Update", "Routine", "LateUpdate", "EndOfFrame", "OnDestroy"}));  // frame 2
}

TEST(Frame, TimeIsScaledCappedAndCounted) {
    Harness h;
    h.Step();
    EXPECT_NEAR(Time::deltaTime(), 1.0 / 60.0, 1e-6);
    Time::SetTimeScale(0.5f);
    h.Step();
    EXPECT_NEAR(Time::deltaTime(), 1.0 / 120.0, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0 / 60.0, 1e-6);
    Time::SetTimeScale(1);
    // A frame of 2 s moves game time by the cap of a third of a second, while real time counts it
    // in full: 2 s plus the two earlier frames of 1/60 s.
    h.engine().Frame(2.0);  // a stall
    EXPECT_NEAR(Time::deltaTime(), 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0 + 2.0 / 60.0, 1e-4);
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_EQ(Time::targetFrameRate(), 60);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

struct FixedCounter : Component {
    int n = 0;
    void FixedUpdate() override { ++n; }
};

// One second holds 50 steps of 0.02 s. Frames of 1/60 s do not divide evenly into them, so the
// count may be off by one. The counter is not reset, so the second check shows that it stood still
// at time scale 0.
TEST(Frame, FixedStepsFollowScaledTime) {
    Harness h;
    FixedCounter* c = nullptr;
    h.BuildScene("Fixture", [&](Scene&) { c = GameObject::Create("F")->AddComponent<FixedCounter>(); });
    h.StepSeconds(1.0);
    EXPECT_NEAR(c->n, 50, 1);
    Time::SetTimeScale(0);
    h.StepSeconds(1.0);
    EXPECT_NEAR(c->n, 50, 1) << "no physics steps while time stands still";
}

TEST(Touches, PhasesFollowTheFinger) {
    Harness h;
    struct Frame { std::vector<Touch> touches; };
    // Copies the list, since the next Step changes what Input::touches() returns and the phases
    // are compared only at the end.
    auto grab = [&] { return std::vector<Touch>(Input::touches()); };
    // Events sent before a Step show up in that Step. A finger without events reports Stationary,
    // and the Ended touch is gone one frame later.
    h.Down({10, 10});
    h.Step();
    auto f1 = grab();
    h.Step();
    auto f2 = grab();
    h.Move({30, 10});
    h.Step();
    auto f3 = grab();
    h.Up({30, 10});
    h.Step();
    auto f4 = grab();
    h.Step();
    ASSERT_EQ(f1.size(), 1u);
    EXPECT_EQ(f1[0].phase, TouchPhase::Began);
    EXPECT_EQ(f2[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(f3[0].phase, TouchPhase::Moved);
    // The change since the previous frame: from x = 10 to x = 30.
    EXPECT_EQ(f3[0].deltaPosition, (Vector2{20, 0}));
    EXPECT_EQ(f4[0].phase, TouchPhase::Ended);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

// Press and lift both arrive before the first frame. They are spread over two frames, Began and
// then Ended, so code that waits for either phase does not miss the tap.
TEST(Touches, ALiftBetweenFramesStillShowsItsEnd) {
    Harness h;
    h.Down({5, 5}, 3);
    h.Up({5, 5}, 3);
    h.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    h.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    h.Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

// The integer range leaves out its upper end and the float range may include it: Range(2, 5) gives
// 2, 3 or 4.
TEST(RandomSource, RangesAndSeeds) {
    Random::InitState(7);
    float a = Random::Range(0.0f, 1.0f);
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0.0f, 1.0f), a) << "a seed repeats the sequence";
    bool sawMax = false;
    for (int i = 0; i < 20000; ++i) {
        int v = Random::Range(2, 5);
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 5);
        // Proves the largest allowed value does turn up; with 20000 draws from three values,
        // missing it by chance is out of the question.
        sawMax |= v == 4;
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMax);
    // An empty or reversed integer range returns its first argument instead of failing.
    EXPECT_EQ(Random::Range(3, 3), 3);
    EXPECT_EQ(Random::Range(3, 1), 3);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

}  // namespace
