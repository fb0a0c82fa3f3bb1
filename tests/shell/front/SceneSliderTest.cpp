// The main scene's slides and foreground picture, and the logo that leaves after its show time.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "shell/front/LogoSlider.h"
#include "shell/front/SceneSlider.h"
#include "support/Harness.h"

using namespace engine;
using ESlide = SceneSlider::ESlide;
using Dir = ContentSlider::EDirection;

namespace hayloft::test {
namespace {

// Steps the slide changes and the foreground picture frame by frame on bare game objects,
// comparing positions, active flags and event frames. Slides builds a scene with a logo slide, a
// main slide and, on request, a picture; the slider opens on the logo by itself and moves on to
// the main slide. The static start and done events are recorded with their frame numbers, so tests
// can measure a change in frames. LogoSlider is tried separately, in a small scene of its own for
// each delay.
struct Slides {
    Harness h;
    SceneSlider* slider = nullptr;
    GameObject* logo = nullptr;
    GameObject* main = nullptr;
    GameObject* front = nullptr;
    Camera* camera = nullptr;
    std::vector<std::pair<ESlide, int>> started, done;  // slide, frame
    int owner = 0;

    // withFront: a foreground picture resting at (0, -2, 0). configure runs before the slider wakes.
    explicit Slides(bool withFront, std::function<void(SceneSlider&)> configure = {}) {
        h.BuildScene("Slides", [&](Scene&) {
            GameObject* cam = GameObject::Create("Main Camera");
            cam->SetTag("MainCamera");
            cam->transform()->SetPosition({5, 5, -10});
            camera = cam->AddComponent<Camera>();
            logo = GameObject::Create("Logo");
            main = GameObject::Create("Main");
            GameObject* go = GameObject::Create("Slider");
            // Stays inactive until the slides, the picture and the changes from configure are in
            // place, so that the slider finds them all when it wakes.
            go->SetActive(false);
            slider = go->AddComponent<SceneSlider>();
            // Each slide has equal directions here: the logo goes out upwards, and the main slide
            // travels left, so it has to wait on the right.
            slider->slides = {{ESlide::Logo, Dir::Up, Dir::Up, logo->transform()},
                              {ESlide::Main, Dir::Left, Dir::Left, main->transform()}};
            if (withFront) {
                front = GameObject::Create("Front");
                front->transform()->SetPosition({0, -2, 0});
                slider->frontVisuals = front->transform();
            }
            if (configure) configure(*slider);
            go->SetActive(true);
        });
        // The handlers hold this, and the key is the address of a member, so a Slides object must
        // stay where it was built.
        SceneSlider::OnSlideStart.Add(&owner, [this](ESlide s) { started.push_back({s, Time::frameCount()}); });
        SceneSlider::OnSlideDone.Add(&owner, [this](ESlide s) { done.push_back({s, Time::frameCount()}); });
    }
    ~Slides() {
        // The events are static and outlive this object. Handlers left behind would write into
        // destroyed vectors when the next test slides.
        SceneSlider::OnSlideStart.Remove(&owner);
        SceneSlider::OnSlideDone.Remove(&owner);
    }
};

TEST(SceneSlider, OpensOnTheLogoAndSlidesOverToTheMainSlide) {
    Slides s(false);
    EXPECT_EQ(s.main->transform()->position(), (Vector3{20.48f, 0, 0})) << "waits right, to come in moving left";
    EXPECT_EQ(s.logo->transform()->position(), Vector3::zero());

    s.h.Step();
    ASSERT_TRUE(s.slider->currentSlide);
    EXPECT_EQ(s.slider->currentSlide->type, ESlide::Logo);
    EXPECT_TRUE(s.logo->activeSelf());
    EXPECT_FALSE(s.main->activeSelf());

    ASSERT_TRUE(s.h.RunUntil([&] { return !s.started.empty(); }, 10));
    // The start event names the slide that is coming, not the one that leaves.
    EXPECT_EQ(s.started.front().first, ESlide::Main);

    // The logo leaves upwards for one duration; then the main slide comes in.
    s.h.StepSeconds(0.5);
    EXPECT_GT(s.logo->transform()->position().y, 1);
    EXPECT_FALSE(s.main->activeSelf());
    ASSERT_TRUE(s.h.RunUntil([&] { return !s.done.empty(); }, 200));
    // One duration for leaving and one for coming in make two seconds, 120 frames, with three
    // frames of slack.
    EXPECT_NEAR((s.done.front().second - s.started.front().second) / 60.0, 2.0, 3.0 / 60);
    EXPECT_EQ(s.done.front().first, ESlide::Main);
    EXPECT_EQ(s.main->transform()->position(), Vector3::zero());
    EXPECT_FALSE(s.logo->activeSelf());
    EXPECT_TRUE(s.main->activeSelf());
    // The camera began at (5, 5, -10): x and y are centred on the slide, while z keeps its
    // distance.
    EXPECT_EQ(s.camera->transform()->position(), (Vector3{0, 0, -10}));
    EXPECT_EQ(s.slider->currentSlide->type, ESlide::Main);
}

TEST(SceneSlider, WithNoDurationTheSlidesSwapInOneFrame) {
    Slides s(false, [](SceneSlider& slider) { slider.duration = 0; });
    ASSERT_TRUE(s.h.RunUntil([&] { return !s.started.empty(); }, 10));
    // The condition is looked at once per frame, so the done event must already be there when the
    // start event is first seen.
    ASSERT_EQ(s.done.size(), 1u);
    EXPECT_EQ(s.done.front().second, s.started.front().second);
    EXPECT_FALSE(s.logo->activeSelf()) << "the old slide is hidden in the same frame";
    EXPECT_TRUE(s.main->activeSelf());
    EXPECT_EQ(s.main->transform()->position(), Vector3::zero());
}

TEST(SceneSlider, AMissingSlideTypeIsReportedAndChangesNothing) {
    Slides s(false, [](SceneSlider& slider) { slider.duration = 0; });
    s.h.StepSeconds(0.2);
    // The opening change from logo to main is over by now. Forgetting its events leaves only those
    // that the next call might raise.
    s.started.clear();
    s.slider->TransitionTo(ESlide::Loading);
    s.h.StepSeconds(0.2);
    EXPECT_TRUE(s.h.HasLog(LogLevel::Error, "Failed to find slide of type: Loading"));
    EXPECT_TRUE(s.started.empty());
    EXPECT_EQ(s.slider->currentSlide->type, ESlide::Main);
    EXPECT_TRUE(s.main->activeSelf());

    // Going to the slide already shown keeps it on screen.
    s.slider->TransitionTo(ESlide::Main);
    s.h.StepSeconds(0.2);
    // Old and new slide are the same object here, so hiding the old one as the last step would
    // blank the screen.
    EXPECT_TRUE(s.main->activeSelf());
}

TEST(SceneSlider, ShowFrontReturnsTheTimeItTakes) {
    // One call of ShowFront: whether the scene has a picture, which slide is asked for, if any,
    // and the time the call must return.
    struct Case {
        bool front;
        std::optional<ESlide> slide;
        float seconds;
    };
    // The picture and the slide each add one second: both give 2, either alone gives 1, and
    // neither gives 0.
    for (const Case& c : {Case{true, ESlide::Logo, 2}, Case{false, std::nullopt, 0}, Case{true, std::nullopt, 1},
                          Case{false, ESlide::Logo, 1}}) {
        SCOPED_TRACE(testing::Message() << "front " << c.front << ", slide " << c.slide.has_value());
        Slides s(c.front);
        // Lets the two seconds of the opening change run out, so that ShowFront does not begin in
        // the middle of it.
        s.h.StepSeconds(2.5);
        EXPECT_FLOAT_EQ(s.slider->ShowFront(c.slide), c.seconds);
        if (!c.front) {
            s.h.StepSeconds(1.5);
            EXPECT_FLOAT_EQ(s.slider->DropFront(), 0) << "no picture, nothing to drop";
            s.h.StepSeconds(1.5);
            EXPECT_TRUE(s.slider->currentSlide) << "and the slide stays";
        }
    }
}

TEST(SceneSlider, TheFrontRisesIntoPlaceAndDropsAwayAfterTheSlideLeft) {
    Slides s(true);

    s.h.StepSeconds(2.5);
    EXPECT_EQ(s.slider->frontStartPosition, (Vector3{0, -2, 0}));
    // Hidden first, so the check below shows that ShowFront switches the picture on itself.
    s.front->SetActive(false);
    s.slider->ShowFront();
    s.h.Step();
    EXPECT_TRUE(s.front->activeSelf());
    EXPECT_LT(s.front->transform()->position().y, -14) << "rises from below the screen";
    s.h.StepSeconds(1.05);
    EXPECT_EQ(s.front->transform()->position(), (Vector3{0, -2, 0}));

    // The returned second covers the leaving of the slide only. The picture is still at rest when
    // it has passed.
    EXPECT_FLOAT_EQ(s.slider->DropFront(), 1);
    s.h.StepSeconds(1.05);
    EXPECT_FALSE(s.main->activeSelf()) << "the slide leaves first";
    EXPECT_FALSE(s.slider->currentSlide);
    EXPECT_EQ(s.front->transform()->position(), (Vector3{0, -2, 0})) << "the picture waits";
    // Two seconds of waiting and one of dropping follow the slide's exit, so the whole takes about
    // four seconds, not the one that was returned.
    s.h.StepSeconds(2.0 + 1.05);
    EXPECT_FALSE(s.front->activeSelf());
    EXPECT_NEAR(s.front->transform()->position().y, -15.36f, 1e-3);
}

TEST(LogoSlider, LeavesThreeSecondsAfterTheFirstFrameWhateverTheDelay) {
    // A short, a long and a negative delay must all give the same three seconds, so the field has
    // no say in the timing.
    for (float tuned : {0.5f, 10.0f, -1.0f}) {
        SCOPED_TRACE(tuned);
        Harness h;
        GameObject *logo = nullptr, *hills = nullptr;
        Ref<LogoSlider> slider;
        h.BuildScene("Logo", [&](Scene&) {
            logo = GameObject::Create("Logo");
            hills = GameObject::Create("Hills");
            auto* s = GameObject::Create("Front")->AddComponent<LogoSlider>();
            s->logo = logo->transform();
            s->hills = hills->transform();
            s->initialDelay = tuned;
            // The component removes itself, which a raw pointer could not show; the reference
            // turns false.
            slider = s;
        });
        // The clock reads 2.9 s here, 3.1 s after the next step and 4.1 s after the last: before
        // the start, just under way, and past the end of a one-second slide.
        h.StepSeconds(2.9);
        EXPECT_EQ(logo->transform()->position(), Vector3::zero());
        EXPECT_TRUE(slider);
        h.StepSeconds(0.2);
        EXPECT_GT(logo->transform()->position().y, 0) << "on its way up";
        EXPECT_FALSE(slider) << "removed itself";
        h.StepSeconds(1);
        EXPECT_EQ(logo->transform()->position(), (Vector3{0, 15.36f, 0}));
        // In the same time the hills go down twice as far as the logo goes up, 2 x 15.36 = 30.72.
        EXPECT_EQ(hills->transform()->position(), (Vector3{0, -30.72f, 0}));
    }
}

}  // namespace
}  // namespace hayloft::test
