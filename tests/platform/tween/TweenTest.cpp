/*
 * Checks tween behaviour by starting tweens on fresh objects, stepping frames and comparing the
 * results with values worked out by hand. A factory call returns a tween, chained setters adjust
 * it, and stepping then drives it to write its target. Callbacks count into locals captured by
 * reference, so those locals must outlive the tween, or the tween must end first. Two tests build
 * their own harness instead of using the fixture, because they look at what happens when an engine
 * ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "TweenFixture.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace hayloft::test {
namespace {

using engine::Ease;
using engine::LoopType;
using engine::RotateMode;
using engine::Transform;
using engine::TweenHandle;
using engine::UpdateType;
using engine::Vector3;
namespace tween = engine::tween;

using TweenTest = TweenFixture;

// Degrees in (-180, 180], so 359.9999 reads as about 0.
float Wrapped(float degrees) { return std::remainder(degrees, 360.0f); }

TEST_F(TweenTest, TransformTargetsReachTheirEndsThroughTheCurve) {
    // The parent is moved, turned and scaled so that world and local targets differ.
    struct Case {
        // The name labels failures, make starts the tween, and read fetches the value in the same
        // space the tween works in, world or local.
        const char* name;
        std::function<engine::Tween*(Transform*)> make;
        std::function<Vector3(Transform*)> read;
        Vector3 half, end;
    };
    // The child starts at local zero with scale 1, so in world space it begins at (10, 0, 0)
    // turned 30 degrees. Move to x 14 is therefore at 12 halfway, and Rotate to 120 is at (30 +
    // 120) / 2 = 75, while RotateLocal to 60 starts from 0 and is at 30.
    const std::vector<Case> cases = {
        {"Move", [](Transform* t) { return tween::Move(t, {14, 2, 0}, 1); },
         [](Transform* t) { return t->position(); }, {12, 1, 0}, {14, 2, 0}},
        {"MoveLocal", [](Transform* t) { return tween::MoveLocal(t, {4, 2, 0}, 1); },
         [](Transform* t) { return t->localPosition(); }, {2, 1, 0}, {4, 2, 0}},
        {"Rotate", [](Transform* t) { return tween::Rotate(t, {0, 0, 120}, 1); },
         [](Transform* t) { return t->eulerAngles(); }, {0, 0, 75}, {0, 0, 120}},
        {"RotateLocal", [](Transform* t) { return tween::RotateLocal(t, {0, 0, 60}, 1); },
         [](Transform* t) { return t->localEulerAngles(); }, {0, 0, 30}, {0, 0, 60}},
        {"Scale", [](Transform* t) { return tween::Scale(t, {3, 5, 1}, 1); },
         [](Transform* t) { return t->localScale(); }, {2, 3, 1}, {3, 5, 1}},
        {"UniformScale", [](Transform* t) { return tween::Scale(t, 3.0f, 1); },
         [](Transform* t) { return t->localScale(); }, {2, 2, 2}, {3, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* parent = Object("Barn");
        parent->transform()->SetPosition({10, 0, 0});
        parent->transform()->SetEulerAngles({0, 0, 30});
        auto* child = Object("Hen", parent)->transform();
        // InOutQuad passes through 0.5 at half time, which makes each half value the plain average
        // of start and end.
        c.make(child)->SetEase(Ease::InOutQuad);
        Seconds(0.5);
        ExpectNear(c.read(child), c.half, 2e-3f);
        Seconds(0.5);
        ExpectNear(c.read(child), c.end, 2e-3f);
        engine::DestroyImmediate(parent);
    }
}

TEST_F(TweenTest, WithoutSettingsATweenIsLinearRunsOnceAtScaleOne) {
    auto* probe = Probe();
    int completed = 0;
    // The start value is whatever the property holds, here 0, so 0.25 s of the 1 s tween gives
    // 0.25.
    tween::Float(probe, "volume", 1, 1)->OnComplete([&] { ++completed; });
    Seconds(0.25);
    EXPECT_FLOAT_EQ(probe->volume, 0.25f);
    Seconds(0.75);
    EXPECT_FLOAT_EQ(probe->volume, 1.0f);
    EXPECT_EQ(completed, 1);
    // Set by hand after the end: a tween still running would overwrite it during the next second.
    probe->volume = 0.5f;
    Seconds(1);
    EXPECT_EQ(probe->volume, 0.5f) << "a finished tween no longer writes";
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens().count(), 0u);
}

TEST_F(TweenTest, NamedPropertiesOfEveryKind) {
    auto* p = Probe();
    // White is the start of the colour tween further down; the background starts at opaque black
    // by default.
    p->color = {1, 1, 1, 1};
    tween::Float(p, "volume", 0.8f, 1);
    tween::Vector2(p, "anchoredPosition", {100, -50}, 1);
    tween::Vector3(p, "anchoredPosition3D", {0, -300, 4}, 1);
    tween::ColorProp(p, "backgroundColor", {1, 0.5f, 0, 0.5f}, 1);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(p->volume, 0.4f);
    EXPECT_FLOAT_EQ(p->anchoredPosition.x, 50);
    EXPECT_FLOAT_EQ(p->anchoredPosition.y, -25);
    ExpectNear(p->anchoredPosition3D, {0, -150, 2});
    // Alpha runs from 1 to 0.5, so it is 0.75 halfway, while red climbs from 0 to 0.5.
    ExpectNear(p->backgroundColor, {0.5f, 0.25f, 0, 0.75f});
    Seconds(0.5);
    ExpectNear(p->backgroundColor, {1, 0.5f, 0, 0.5f});

    // Color drives "color"; Fade only its alpha, keeping what else writes the colour.
    tween::Color(p, {0, 0, 1, 1}, 1);
    Seconds(1);
    ExpectNear(p->color, {0, 0, 1, 1});
    tween::Fade(p, 0, 1);
    Seconds(0.5);
    // Written between two steps of the fade, which has to read the colour afresh at each write for
    // 0.3 to survive. At 0.75 s alpha is 1 - 0.75 = 0.25.
    p->color.r = 0.3f;
    Seconds(0.25);
    ExpectNear(p->color, {0.3f, 0, 1, 0.25f});
}

TEST_F(TweenTest, TransformsAnswerToTheirOwnPropertyNames) {
    auto* rect = static_cast<engine::RectTransform*>(engine::GameObject::CreateUI("Tab")->transform());
    // A nonzero z shows whether the 2D tween disturbs the axis it does not drive.
    rect->SetAnchoredPosition3D({0, 0, 5});
    tween::Vector2(rect, "anchoredPosition", {40, -300}, 1);
    tween::Vector3(rect, "localScale", {2, 2, 2}, 1);
    Seconds(0.5);
    ExpectNear(rect->anchoredPosition3D(), {20, -150, 5});  // the 2D form keeps z
    ExpectNear(rect->localScale(), {1.5f, 1.5f, 1.5f});
    // Both tweens are only halfway, hence the count of 2. Ending them here keeps the old position
    // tween from writing over the 3D one started next.
    EXPECT_EQ(tween::KillTweensOf(rect), 2);
    tween::AnchorPos3D(rect, {0, 0, 0}, 0.5f);
    Seconds(0.5);
    ExpectNear(rect->anchoredPosition3D(), {0, 0, 0});
    // An ordinary object's transform is not a RectTransform and does not offer this name.
    tween::Vector2(Object("Plain")->transform(), "anchoredPosition", {1, 1}, 1);
    EXPECT_TRUE(h.HasLog(engine::LogLevel::Warning, "Plain: no 2D vector property \"anchoredPosition\" to tween"));
}

TEST_F(TweenTest, MissingPropertiesAndNullTargetsWarnAndTweenNothing) {
    auto* p = Probe("Sheep");
    int called = 0;
    // Even for a missing property the factory returns a tween object, not null, so the chained
    // setters can still be called; the tween is simply inactive.
    engine::Tween* t = tween::Float(p, "loudness", 1, 1)->SetEase(Ease::OutBack)->OnComplete([&] { ++called; });
    EXPECT_FALSE(t->IsActive());
    EXPECT_TRUE(h.HasLog(engine::LogLevel::Warning, "Sheep: no float property \"loudness\" to tween"));
    // The name exists but holds a float. A property of the wrong kind is reported in the same way
    // as a missing one.
    tween::Vector2(p, "volume", {1, 1}, 1);
    EXPECT_TRUE(h.HasLog(engine::LogLevel::Warning, "Sheep: no 2D vector property \"volume\" to tween"));
    tween::Scale(nullptr, 2.0f, 1)->SetLoops(-1);
    EXPECT_TRUE(h.HasLog(engine::LogLevel::Warning, "Tween target is null; nothing is tweened"));
    // Longer than any duration above, so a tween that had been started by mistake would have
    // written or completed by now.
    Seconds(2);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(p->writes, 0);
    EXPECT_EQ(tweens().count(), 0u);
}

TEST_F(TweenTest, DelayWaitsAndReadsTheStartValueWhenItEnds) {
    auto* p = Probe();
    tween::Float(p, "volume", 1, 1)->SetDelay(0.5f);
    Seconds(0.25);
    // Nothing is written during the delay, not even the unchanged start value.
    EXPECT_EQ(p->writes, 0);
    p->volume = 0.5f;  // changed during the delay: the tween starts from here
    // The first 0.25 s uses up the delay and the other 0.5 s is half the tween: 0.5 + (1 - 0.5) *
    // 0.5 = 0.75.
    Seconds(0.25 + 0.5);
    EXPECT_FLOAT_EQ(p->volume, 0.75f);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(p->volume, 1.0f);
}

TEST_F(TweenTest, LoopsEndWhereTheyShould) {
    struct Case {
        int loops;
        LoopType type;
        // Seconds after the start at which the value is sampled. The samples at 5 s lie past the
        // end of every case, so they show the resting value.
        double at;
        float expected;
    };
    // 0 -> 1 over 1 s per loop.
    const Case cases[] = {
        {2, LoopType::Restart, 1.25, 0.25f},  // restarted from the start
        {2, LoopType::Restart, 5, 1.0f},
        {2, LoopType::Yoyo, 1.25, 0.75f},     // on its way back
        {2, LoopType::Yoyo, 5, 0.0f},         // an even number of legs ends at the start
        {3, LoopType::Yoyo, 5, 1.0f},
        {3, LoopType::Incremental, 2.5, 2.5f},
        {3, LoopType::Incremental, 5, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loops << " loops, type " << static_cast<int>(c.type) << ", at " << c.at);
        auto* p = Probe();
        int steps = 0, completed = 0;
        // Incremental starts each loop where the last one ended: at 2.5 s two loops have added 2
        // and half of the third adds 0.5, giving 2.5. After three loops it rests at 3.
        tween::Float(p, "volume", 1, 1)
            ->SetLoops(c.loops, c.type)
            ->OnStepComplete([&] { ++steps; })
            ->OnComplete([&] { ++completed; });
        Seconds(c.at);
        EXPECT_NEAR(p->volume, c.expected, 1e-5f);
        // True just for the samples at 5 s; at 1.25 s or 2.5 s the last loop is still running.
        // OnStepComplete fires once per loop, the last included, and OnComplete once in total.
        if (c.at > c.loops) {
            EXPECT_EQ(steps, c.loops);
            EXPECT_EQ(completed, 1);
        }
        // Some cases leave a tween unfinished whose callbacks refer to this iteration's counters.
        // Destroying the target ends that tween before the counters go out of scope.
        engine::DestroyImmediate(p->gameObject());
    }
}

TEST_F(TweenTest, LoopingForeverNeverCompletes) {
    auto* t = Object("Ball")->transform();
    int completed = 0;
    // OutBounce stays within 0 to 1, so the scale must stay between 1 and 1.015 in both directions
    // of the yoyo.
    TweenHandle handle = tween::Scale(t, 1.015f, 0.1f)->SetEase(Ease::OutBounce)->SetLoops(-1, LoopType::Yoyo)->OnComplete([&] { ++completed; });
    // About a thousand loops of 0.1 s, enough for accumulated drift to show up in the bounds
    // below.
    Seconds(100);
    EXPECT_TRUE(handle.IsPlaying());
    EXPECT_EQ(completed, 0);
    EXPECT_GE(t->localScale().x, 1.0f);
    EXPECT_LE(t->localScale().x, 1.015f + 1e-6f);
    // Completing a forever loop ends it at the end of the loop it is in.
    handle.Complete();
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(handle.IsActive());
}

TEST_F(TweenTest, RealTimeTweensRunWhileTheTimeScaleIsZero) {
    auto* scaled = Probe("Scaled");
    auto* real = Probe("Real");
    auto* lateReal = Probe("LateReal");
    tween::Float(scaled, "volume", 1, 1);
    tween::Float(real, "volume", 1, 1)->SetUpdate(true);
    tween::Float(lateReal, "volume", 1, 1)->SetUpdate(UpdateType::Late, true);
    // Game time now stands still while frames keep coming, so Seconds counts real frame time here.
    engine::Time::SetTimeScale(0);
    Seconds(0.5);
    EXPECT_EQ(scaled->volume, 0.0f);
    EXPECT_FLOAT_EQ(real->volume, 0.5f);
    EXPECT_FLOAT_EQ(lateReal->volume, 0.5f);
    engine::Time::SetTimeScale(0.5f);
    Seconds(0.5);
    // Half a second of frames at scale 0.5 is 0.25 s of game time, and the earlier half second
    // added none. The real-time tween gained 0.5 in each half.
    EXPECT_FLOAT_EQ(scaled->volume, 0.25f);
    EXPECT_FLOAT_EQ(real->volume, 1.0f);
    // The scale is set through a static function, not through this fixture's engine, so it is put
    // back before the test ends.
    engine::Time::SetTimeScale(1);
}

// Records what the frame steps see, to pin where each update type advances.
class StepRecorder : public engine::Component {
public:
    // The probes to watch, assigned by the test before the first frame; the recording methods read
    // them without a null check.
    engine::Ref<PropertyProbe> normal, late, fixed;
    std::vector<float> lateSawNormal, lateSawLate, fixedSaw;
    void LateUpdate() override {
        lateSawNormal.push_back(normal->volume);
        lateSawLate.push_back(late->volume);
    }
    void FixedUpdate() override { fixedSaw.push_back(fixed->volume); }
};

TEST_F(TweenTest, EachUpdateTypeAdvancesAtItsStepOfTheFrame) {
    // Replaces the fixture's 1/64 s so that frames and 0.02 s physics steps do not line up, which
    // lets the two be told apart.
    h.driver().SetFrameSeconds(1.0 / 60.0);
    auto* recorder = Object("Recorder")->AddComponent<StepRecorder>();
    recorder->normal = Probe("Normal");
    recorder->late = Probe("Late");
    recorder->fixed = Probe("Fixed");
    tween::Float(recorder->normal, "volume", 1, 1);
    tween::Float(recorder->late, "volume", 1, 1)->SetUpdate(UpdateType::Late);
    tween::Float(recorder->fixed, "volume", 1, 1)->SetUpdate(UpdateType::Fixed);
    // 1/60 s is about 0.0167 s, less than one physics step.
    h.Step(1);
    // Frame 1 (1/60 s) holds no physics step yet: the fixed tween has not moved.
    EXPECT_EQ(recorder->fixed->volume, 0.0f);
    EXPECT_TRUE(recorder->fixedSaw.empty());
    h.Step(5);  // 0.1 s: five physics steps of 0.02 s
    ASSERT_EQ(recorder->fixedSaw.size(), 5u);
    // FixedUpdate runs before the physics-step tweens, so it sees the previous step's value.
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(recorder->fixedSaw[i], 0.02f * static_cast<float>(i), 1e-5f);
    // After the fifth step the tween has advanced 5 * 0.02 = 0.1, one step further than the last
    // value FixedUpdate saw.
    EXPECT_NEAR(recorder->fixed->volume, 0.1f, 1e-5f);
    // LateUpdate sees this frame's normal tweens, and the late ones of the frame before.
    ASSERT_EQ(recorder->lateSawNormal.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        // On frame i + 1 the normal tween has already run, while the late one still shows i / 60.
        // The first entries are thus 1/60 and 0.
        EXPECT_NEAR(recorder->lateSawNormal[i], static_cast<float>(i + 1) / 60.0f, 1e-5f);
        EXPECT_NEAR(recorder->lateSawLate[i], static_cast<float>(i) / 60.0f, 1e-5f);
    }
}

TEST_F(TweenTest, KillingFromACompletionCallbackIsSafe) {
    auto* x = Object("X")->transform();
    auto* y = Object("Y")->transform();
    auto* z = Object("Z")->transform();
    int yCompleted = 0, spawnedCompleted = 0;
    bool firstDone = false;
    // The first tween ends at 0.5 s and, from its callback, kills the other tween of X (listed after
    // it, so not yet advanced in that walk), completes Y's, and starts a new one.
    tween::MoveLocal(x, {1, 0, 0}, 0.5f)->OnComplete([&] {
        firstDone = true;
        EXPECT_EQ(tween::KillTweensOf(x), 2);  // itself (already complete) and the scale
        EXPECT_EQ(tween::KillTweensOf(y, true), 1);
        tween::KillTweensOf(x);  // twice is harmless
        // Has to come after completing Y's tween, whose callback calls KillAll; started earlier,
        // this tween would be killed with the rest.
        tween::MoveLocal(z, {0, 5, 0}, 0.5f)->OnComplete([&] { ++spawnedCompleted; });
    });
    tween::Scale(x, 3.0f, 2);
    tween::MoveLocal(y, {0, 0, 9}, 2)->OnComplete([&] {
        ++yCompleted;
        // Runs three levels deep: inside Y's completion, inside KillTweensOf, inside the first
        // tween's callback, while the manager is still walking its tweens.
        tween::KillAll();  // killing everything from inside a kill is safe too
    });
    tween::Rotate(z, {0, 0, 90}, 2);
    // 31 frames, one short of the end, so that the next single step is the one in which the
    // callback fires.
    Seconds(0.5 - kFrame);
    const Vector3 scaleBefore = x->localScale();
    h.Step(1);
    ASSERT_TRUE(firstDone);
    // A tolerance of 0 asks for exact equality: a single further step of the scale tween would
    // fail here.
    ExpectNear(x->localScale(), scaleBefore, 0);  // killed before its turn came in that walk
    ExpectNear(y->localPosition(), {0, 0, 9});
    EXPECT_EQ(yCompleted, 1);
    // KillAll from Y's callback ended Z's rotation; the tween made after it runs.
    EXPECT_EQ(tweens().count(), 1u);
    // Kept to show that the rotation, which would otherwise run until 2 s, gets no further.
    const float zAngle = z->localEulerAngles().z;
    Seconds(0.5);
    EXPECT_EQ(spawnedCompleted, 1);
    ExpectNear(z->localPosition(), {0, 5, 0});
    EXPECT_EQ(z->localEulerAngles().z, zAngle);
    EXPECT_EQ(tweens().count(), 0u);
}

TEST_F(TweenTest, ADestroyedTargetEndsItsTweensQuietly) {
    auto* hen = Object("Hen");
    auto* probe = hen->AddComponent<PropertyProbe>();
    int callbacks = 0, customWrites = 0;
    TweenHandle move = tween::MoveLocal(hen->transform(), {5, 0, 0}, 1)->OnComplete([&] { ++callbacks; });
    // Loops forever, so just the loss of its target can end it.
    tween::Float(probe, "volume", 1, 1)->SetLoops(-1, LoopType::Yoyo);
    engine::Ref<PropertyProbe> ref = probe;
    // The lambdas do not reveal which object they use, so SetTarget ties the tween to the probe.
    // Without that, nothing would stop the setter from going through the reference after the probe
    // is gone.
    tween::To<float>([ref] { return ref->volume; }, [ref, &customWrites](float v) { ++customWrites, ref->volume = v; }, 1, 1)
        ->SetTarget(probe)
        ->SetDelay(0.25f);
    // The scale starts at 0.5 s and the final callback is due at 1.5 s, well after the target has
    // gone, so it must not run.
    tween::Sequence()->AppendInterval(0.5f)->Append(tween::Scale(hen->transform(), 2.0f, 1))->AppendCallback([&] { ++callbacks; });
    Seconds(0.5);
    // Five tweens were made but four are counted: the sequence and the scale inside it count as
    // one.
    ASSERT_EQ(tweens().count(), 4u);
    EXPECT_EQ(tween::TweensOf(hen), 4);
    const int writesBefore = customWrites;
    engine::Destroy(hen);
    h.Step(1);  // the object is gone at the end of this frame; its tweens notice at their next step
    // Without its target this must not call OnComplete, or the callback count below would be 1.
    move.Complete();  // completing with the target gone ends quietly too
    Seconds(2);
    EXPECT_EQ(callbacks, 0);
    // Destroy takes effect at the end of the frame, so the custom tween still gets one regular
    // step.
    EXPECT_EQ(customWrites, writesBefore + 1) << "the setter ran in the frame of Destroy, never after";
    EXPECT_EQ(tweens().count(), 0u);
    // A target that disappears is a normal way for a tween to end, so it must not log a warning or
    // an error.
    for (const LogLine& line : h.logs()) EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
}

TEST_F(TweenTest, HandlesNeverMatchALaterTween) {
    auto* p = Probe();
    TweenHandle first = tween::Float(p, "volume", 1, 0.25f);
    Seconds(0.5);
    EXPECT_FALSE(first.IsActive());
    EXPECT_EQ(first.get(), nullptr);
    TweenHandle second = tween::Float(p, "volume", 0, 1);  // reuses the first one's storage
    Seconds(0.25);
    // Calls through the old handle must have no effect on the tween that now occupies the storage;
    // Kill would end it and Complete would jump it to 0.
    first.Kill();
    first.Complete();
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_FALSE(first == second);
}

// Uses no fixture, so that the engine can be torn down inside the test while the counter is still
// there to be read.
TEST(TweenTeardownTest, AnEngineGoingAwayCallsNoTweenCallbacks) {
    int called = 0;
    {
        Harness h;
        auto* p = engine::GameObject::Create("Hen")->AddComponent<PropertyProbe>();
        engine::tween::Float(p, "volume", 1, 1)->OnComplete([&] { ++called; });
        engine::tween::Sequence()->AppendInterval(1)->AppendCallback([&] { ++called; })->OnComplete([&] { ++called; });
        // One step leaves both the tween and the sequence unfinished when the harness goes out of
        // scope.
        h.Step(1);
    }
    EXPECT_EQ(called, 0);
}

TEST(TweenHandleTest, AHandleFromAnEarlierEngineMatchesNothing) {
    TweenHandle stale;
    {
        Harness first;
        // Copied into a variable declared outside the block, so the handle outlives the engine it
        // came from.
        stale = engine::tween::Float(engine::GameObject::Create("Hen")->AddComponent<PropertyProbe>(), "volume", 1, 1);
        EXPECT_TRUE(stale.IsActive());
    }
    EXPECT_FALSE(stale.IsActive());  // no engine at all
    Harness second;
    // Made the same way as the first, as the first tween of its engine, so a handle that compared
    // the slot alone would match it.
    engine::tween::Float(engine::GameObject::Create("Hen")->AddComponent<PropertyProbe>(), "volume", 1, 1);
    EXPECT_FALSE(stale.IsActive()) << "the same storage slot in a new engine is another tween";
    EXPECT_FALSE(TweenHandle().IsActive());
}

TEST_F(TweenTest, KillTweensOfCompletesOnRequestAndMatchesAWholeObject) {
    auto* hen = Object("Hen");
    auto* probe = hen->AddComponent<PropertyProbe>();
    auto* other = Object("Other")->transform();
    int completed = 0;
    tween::MoveLocal(hen->transform(), {4, 0, 0}, 1)->OnComplete([&] { ++completed; });
    tween::Float(probe, "volume", 1, 1)->OnComplete([&] { ++completed; });
    tween::Scale(other, 2.0f, 1);
    Seconds(0.5);
    EXPECT_EQ(tween::TweensOf(hen->transform()), 1);
    EXPECT_EQ(tween::TweensOf(hen), 2);  // the object: its transform and its components
    // Killing by component leaves the transform's tween on the same object running.
    EXPECT_EQ(tween::KillTweensOf(probe), 1);
    EXPECT_FLOAT_EQ(probe->volume, 0.5f) << "killed without completing stays where it was";
    // Just the move is left to match, and completing it takes the position to its end and calls
    // its callback. The volume tween was killed without completing, so completed is 1, not 2.
    EXPECT_EQ(tween::KillTweensOf(hen, true), 1);
    ExpectNear(hen->transform()->localPosition(), {4, 0, 0});
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tween::TweensOf(hen), 0);
    EXPECT_EQ(tweens().count(), 1u);
    tween::KillAll(true);
    ExpectNear(other->localScale(), {2, 2, 2});
    EXPECT_EQ(tweens().count(), 0u);
}

TEST_F(TweenTest, PausePlayCompleteAndRestart) {
    auto* p = Probe();
    int completed = 0;
    // Without SetAutoKill(false) the tween would be gone after completing, and the restart below
    // would have nothing to act on.
    engine::Tween* t = tween::Float(p, "volume", 1, 1)->SetAutoKill(false)->OnComplete([&] { ++completed; });
    TweenHandle handle = t;
    Seconds(0.25);
    handle.Pause();
    EXPECT_FALSE(handle.IsPlaying());
    Seconds(0.5);
    EXPECT_FLOAT_EQ(p->volume, 0.25f);
    handle.Play();
    // Paused time does not count: 0.25 s before the pause and 0.25 s after it make 0.5.
    Seconds(0.25);
    EXPECT_FLOAT_EQ(p->volume, 0.5f);
    handle.Complete();
    EXPECT_FLOAT_EQ(p->volume, 1.0f);
    EXPECT_EQ(completed, 1);
    // Kept after completing (no auto-kill), so it can play again from its start.
    ASSERT_TRUE(handle.IsActive());
    EXPECT_FALSE(handle.IsPlaying());
    handle.get()->Restart();
    // Restart writes the start value at once, before any frame is stepped.
    EXPECT_EQ(p->volume, 0.0f);
    Seconds(1);
    EXPECT_EQ(completed, 2);
    handle.Kill();
    EXPECT_FALSE(handle.IsActive());
}

TEST_F(TweenTest, RotationTakesTheShortWayUnlessAskedNotTo) {
    auto* t = Object("Wheel")->transform();
    t->SetLocalEulerAngles({0, 0, 350});
    // The short way is 40 degrees forward, so a quarter of the time gives 350 + 10 = 360, which
    // wraps to 0.
    tween::RotateLocal(t, {0, 0, 30}, 1);
    Seconds(0.25);
    EXPECT_NEAR(Wrapped(t->localEulerAngles().z), 0, 1e-3f) << "350 -> 30 passes through 0, not 190";
    Seconds(0.75);
    EXPECT_NEAR(Wrapped(t->localEulerAngles().z), 30, 1e-3f);

    t->SetLocalEulerAngles({0, 0, 0});
    // 720 degrees is the same orientation as 0, so the short way would not move at all.
    // FastBeyond360 makes both full turns: 0.375 * 720 = 270, which wraps to -90.
    tween::RotateLocal(t, {0, 0, 720}, 1, RotateMode::FastBeyond360);
    Seconds(0.375);
    EXPECT_NEAR(Wrapped(t->localEulerAngles().z), -90, 1e-2f) << "the long way, through 270";
    Seconds(0.625);
    EXPECT_NEAR(Wrapped(t->localEulerAngles().z), 0, 1e-2f);
}

TEST_F(TweenTest, FromAndRelative) {
    auto* t = Object("Cloud")->transform();
    t->SetLocalPosition({2, 0, 0});
    // From swaps the direction: the tween jumps to 6 and returns to the 2 it found, so it is at 4
    // halfway.
    tween::MoveLocal(t, {6, 0, 0}, 1)->From();
    ExpectNear(t->localPosition(), {6, 0, 0});  // at the from value at once
    Seconds(0.5);
    ExpectNear(t->localPosition(), {4, 0, 0});
    Seconds(0.5);
    ExpectNear(t->localPosition(), {2, 0, 0});

    tween::MoveLocal(t, {1, 1, 0}, 1)->SetRelative();
    Seconds(1);
    ExpectNear(t->localPosition(), {3, 1, 0});
    // The given value is an offset from the current position: 3 - 3 = 0 is the start and 3 the
    // end. The y offset of 0 keeps y at 1.
    tween::MoveLocal(t, {-3, 0, 0}, 1)->SetRelative()->From();  // from 3 to the left back to here
    ExpectNear(t->localPosition(), {0, 1, 0});
    Seconds(1);
    ExpectNear(t->localPosition(), {3, 1, 0});
}

TEST_F(TweenTest, PunchesSwingOutAndComeBack) {
    auto* t = Object("Chick")->transform();
    t->SetLocalPosition({1, 1, 0});
    // 0.5 s at vibrato 10: five half-swings.
    tween::PunchScale(t, {0.5f, 0.5f, 0}, 0.5f);
    tween::PunchPosition(t, {0, 2, 0}, 0.5f, 10, 0);
    float lowest = 10, highest = 0;
    // 32 frames of 1/64 s cover exactly the 0.5 s punch, so the last frame has u = 1, where both
    // punches must be back at the start.
    for (int frame = 1; frame <= 32; ++frame) {
        h.Step(1);
        const float u = static_cast<float>(frame) / 32.0f;
        // The punch adds its strength times the shape to the start scale. Z has strength 0 and
        // must stay exactly 1.
        EXPECT_NEAR(t->localScale().x, 1 + 0.5f * engine::PunchShape(u, 5, 1), 1e-5f) << frame;
        EXPECT_EQ(t->localScale().z, 1.0f);
        lowest = std::min(lowest, t->localPosition().y);
        highest = std::max(highest, t->localScale().x);
    }
    EXPECT_GT(highest, 1.4f);
    EXPECT_GE(lowest, 1.0f) << "elasticity 0 never swings back past the start";
    ExpectNear(t->localScale(), {1, 1, 1}, 1e-6f);
    ExpectNear(t->localPosition(), {1, 1, 0}, 1e-6f);

    tween::PunchRotation(t, {0, 0, 20}, 0.25f);
    // Half of the 0.25 s punch, where the wheel must be visibly off its start angle; by the end it
    // is back.
    Seconds(0.125);
    EXPECT_GT(std::abs(Wrapped(t->localEulerAngles().z)), 1.0f);
    Seconds(0.125);
    EXPECT_NEAR(Wrapped(t->localEulerAngles().z), 0, 1e-3f);
}

TEST_F(TweenTest, ACallbackThatThrowsIsLoggedAndTheOthersGoOn) {
    auto* a = Probe("Goat");
    auto* b = Probe("Duck");
    // Ends at 0.25 s, so the other tween has to keep running for another 0.25 s after the
    // exception.
    tween::Float(a, "volume", 1, 0.25f)->OnComplete([] { throw std::runtime_error("boom"); });
    tween::Float(b, "volume", 1, 0.5f);
    Seconds(0.5);
    // The log line names the target object before the exception's message.
    EXPECT_TRUE(h.HasLog(engine::LogLevel::Error, "Goat: boom"));
    EXPECT_FLOAT_EQ(b->volume, 1.0f);
    EXPECT_EQ(tweens().count(), 0u);
}

TEST_F(TweenTest, CustomValuesThroughGetterAndSetter) {
    Vector3 value{1, 2, 3};
    float reads = 0;
    // InQuad gives 0.5 * 0.5 = 0.25 at half time, so x is 1 + 0.25 * 2 = 1.5 and z is 3 - 0.25 * 2
    // = 2.5.
    tween::To<Vector3>([&] { ++reads; return value; }, [&](Vector3 v) { value = v; }, {3, 2, 1}, 1)->SetEase(Ease::InQuad);
    Seconds(0.5);
    ExpectNear(value, {1.5f, 2, 2.5f});
    Seconds(0.5);
    ExpectNear(value, {3, 2, 1});
    EXPECT_EQ(reads, 1) << "the start value is read once";
}

}  // namespace
}  // namespace hayloft::test
