// Slides onto and off the design screen: edge positions, opposites, slide in and out, no slide.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/GameObject.h"
#include "shell/flow/ContentSlider.h"
#include "support/Harness.h"

using namespace engine;
using Dir = ContentSlider::EDirection;

namespace hayloft::test {
namespace {

// Checks the slider's edge arithmetic first, then whole slides run on the harness clock. A slide
// in puts the panel at the edge opposite to its direction of travel and brings it to where it
// stood at the call; a slide out ends at the edge of its own direction. Slid builds a new scene
// for each slide test, so the panel begins at {1, 2, 3} and done at 0.
TEST(ContentSlider, EdgesAndOpposites) {
    struct Case {
        Dir direction;
        Vector3 edge;
        Dir opposite;
    };
    for (const Case& c : {Case{Dir::Left, {-3, 0, 0}, Dir::Right}, Case{Dir::Right, {3, 0, 0}, Dir::Left},
                          Case{Dir::Up, {0, 2, 0}, Dir::Down}, Case{Dir::Down, {0, -2, 0}, Dir::Up}}) {
        SCOPED_TRACE(ContentSlider::kDirectionNames[static_cast<size_t>(c.direction)]);
        EXPECT_EQ(ContentSlider::GetEdgePosition(c.direction, 3, 2), c.edge);
        EXPECT_EQ(ContentSlider::GetOppositeDirection(c.direction), c.opposite);
    }
    EXPECT_EQ(ContentSlider::GetScreenSize(), (Vector2{20.48f, 15.36f}));
    // The unary plus turns both captureless lambdas into function pointers, which gives the braced
    // list a single element type. The values 4 and -1 lie just past either end of the four
    // directions.
    for (auto call : {+[] { ContentSlider::GetEdgePosition(static_cast<Dir>(4), 1, 1); },
                      +[] { ContentSlider::GetOppositeDirection(static_cast<Dir>(-1)); }}) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Unknown direction!");
        }
    }
}

struct Slid {
    Harness h;
    GameObject* go = nullptr;
    ContentSlider* slider = nullptr;
    int done = 0;
    Slid() {
        h.BuildScene("Slide", [this](Scene&) {
            go = GameObject::Create("Panel");
            go->transform()->SetPosition({1, 2, 3});
            slider = go->AddComponent<ContentSlider>();
        });
    }
};

TEST(ContentSlider, SlideInRisesFromBelowIntoPlace) {
    Slid s;
    s.slider->DoSlide(s.go->transform(), true, Dir::Up, 1, [&] { ++s.done; });
    EXPECT_EQ(s.go->transform()->position(), (Vector3{0, -15.36f, 0})) << "starts at the bottom edge";
    s.h.StepSeconds(0.5);
    EXPECT_GT(s.go->transform()->position().y, -15.36f / 2) << "sine-out: more than half way at half time";
    EXPECT_EQ(s.done, 0);
    s.h.StepSeconds(0.55);
    EXPECT_EQ(s.go->transform()->position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(s.done, 1);
}

TEST(ContentSlider, SlideOutEndsAtTheScaledEdge) {
    Slid s;
    // The last argument scales the screen size per axis: 20.48 * 2 gives 40.96 at the left edge.
    // The second slide leaves it out and ends at the plain height, 15.36.
    s.slider->DoSlide(s.go->transform(), false, Dir::Left, 0.5f, [&] { ++s.done; }, Vector2{2, 1});
    s.h.StepSeconds(0.6);
    EXPECT_EQ(s.go->transform()->position(), (Vector3{-40.96f, 0, 0}));
    EXPECT_EQ(s.done, 1);

    s.slider->DoSlide(s.go->transform(), false, Dir::Down, 0.5f);
    s.h.StepSeconds(0.6);
    EXPECT_EQ(s.go->transform()->position(), (Vector3{0, -15.36f, 0}));
}

TEST(ContentSlider, NoDurationNoMove) {
    Slid s;
    for (float duration : {0.0f, -1.0f}) {
        // The callback runs inside the call: done is compared with 2 before any frame is stepped.
        s.slider->DoSlide(s.go->transform(), true, Dir::Right, duration, [&] { ++s.done; });
        EXPECT_EQ(s.go->transform()->position(), (Vector3{1, 2, 3}));
    }
    EXPECT_EQ(s.done, 2);
    s.slider->DoSlide(s.go->transform(), false, Dir::Right, 0);  // no callback: nothing to call
    s.h.Step();
    EXPECT_EQ(s.go->transform()->position(), (Vector3{1, 2, 3}));
}

}  // namespace
}  // namespace hayloft::test
