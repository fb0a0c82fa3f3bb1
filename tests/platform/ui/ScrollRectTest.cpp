// Scroll views driven by real drags: following the finger, gliding, the edges, switching off.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiFixture.h"

namespace hayloft::test {
namespace {

using engine::ScrollRect;
using engine::Vector2;

// A 400 x 400 viewport in the middle of the canvas showing the top of a 400 x 1200 list. One
// screen pixel is two canvas units here.
class ScrollRectTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        h.BuildScene("Scroll", [this](engine::Scene&) {
            MakeCamera();
            auto* canvas = MakeCanvas();
            auto* view = MakePanel("Viewport", canvas, {0, 0}, {400, 400}, engine::Color::white())->gameObject();
            view->AddComponent<engine::RectMask>();
            scroll = view->AddComponent<ScrollRect>();
            content = MakeRect("Content", view->transform(), {0, 1}, {0, 1}, {0, 1}, {0, 0}, {400, 1200});
            scroll->SetContent(content);
            scroll->SetHorizontal(false);
            entry = MakePanel("Entry", content, {0, 0}, {300, 100}, {0, 0, 1, 1})->gameObject()->AddComponent<engine::Button>();
            static_cast<engine::RectTransform*>(entry->transform())->SetAnchors({0.5f, 1}, {0.5f, 1});
            static_cast<engine::RectTransform*>(entry->transform())->SetAnchoredPosition({0, -100});
        });
        h.Step();
    }
    float y() const { return content->anchoredPosition().y; }

    ScrollRect* scroll = nullptr;
    engine::RectTransform* content = nullptr;
    engine::Button* entry = nullptr;
    const Vector2 centre{512, 384};
};

TEST_F(ScrollRectTest, ContentFollowsTheFingerAndGlidesOn) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1) << "at the top";
    // A slow drag up by 100 px: the first 10 px only start the drag, the other 90 px move it.
    scroll->SetInertia(false);
    h.Drag(centre, centre + Vector2{30, 100}, 0.5);
    EXPECT_NEAR(y(), 180, 0.01f);
    EXPECT_NEAR(content->anchoredPosition().x, 0, 1e-4f) << "not horizontal";
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), (1000 - 180 - 200) / 800.0f, 1e-4f);
    h.StepSeconds(1);
    EXPECT_NEAR(y(), 180, 0.01f) << "no inertia: it stays";

    // A flick with inertia: it glides on after the release, slows down and stops.
    scroll->SetInertia(true);
    h.Drag(centre, centre + Vector2{0, 60}, 4.0 / 60);
    float released = y();
    EXPECT_GT(scroll->velocity().y, 500) << "canvas units per second, upwards";
    h.StepSeconds(0.25);
    float later = y();
    EXPECT_GT(later, released + 20);
    h.StepSeconds(4);
    EXPECT_EQ(scroll->velocity().y, 0);
    EXPECT_LE(y(), 800.01f) << "held inside the list's end";
    EXPECT_GT(y(), later);
}

TEST_F(ScrollRectTest, EdgesHoldTheContentByMovementType) {
    struct Case {
        ScrollRect::EMovement type;
        float duringPull, afterRelease;
    };
    // Pulling the top of the list 90 px (180 units) down: elastic shows a stretched fraction of it
    // (rubber band over a 400-unit view) and springs back, clamped does not move, unrestricted follows.
    const float stretched = -(1 - 1 / (180 * 0.55f / 400 + 1)) * 400;
    const Case cases[] = {
        {ScrollRect::EMovement::Elastic, stretched, 0},
        {ScrollRect::EMovement::Clamped, 0, 0},
        {ScrollRect::EMovement::Unrestricted, -180, -180},
    };
    // With inertia too: the pull's speed must not live on once the spring has brought the list
    // back, or the list would creep by itself with nobody touching it.
    for (bool inertia : {false, true})
        for (const Case& c : cases) {
            if (inertia && c.type == ScrollRect::EMovement::Unrestricted) continue;  // glides on, as it should
            std::string what(ScrollRect::kMovementNames[static_cast<size_t>(c.type)]);
            if (inertia) what += " with inertia";
            scroll->SetInertia(inertia);
            content->SetAnchoredPosition({0, 0});
            scroll->SetMovementType(c.type);
            h.Down(centre);
            h.Step();
            for (int i = 1; i <= 10; ++i) {
                h.Move(centre - Vector2{0, 10.0f * static_cast<float>(i)});
                h.Step();
            }
            EXPECT_NEAR(y(), c.duringPull, 0.05f) << what;
            h.Up(centre - Vector2{0, 100});
            h.StepSeconds(1);
            EXPECT_NEAR(y(), c.afterRelease, 0.5f) << what;
            EXPECT_EQ(scroll->velocity(), Vector2{}) << what;
            h.StepSeconds(1);  // the spring's last hundredths of a unit
            const float rest = y();
            h.StepSeconds(1);
            EXPECT_EQ(y(), rest) << what << ": still when nobody touches it";
        }
}

TEST_F(ScrollRectTest, PositionsTapsAndSwitchingOff) {
    scroll->SetNormalizedPosition({0, 0});
    EXPECT_NEAR(y(), 800, 0.01f) << "bottom of the list at the bottom of the view";
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(y(), 400, 0.01f);
    EXPECT_NEAR(scroll->normalizedPosition().y, 0.5f, 1e-5f);
    scroll->SetVerticalNormalizedPosition(1);
    h.Step();

    // A tap on an entry clicks it; a drag that starts on it scrolls instead.
    int clicks = 0;
    entry->onClick().Add(this, [&] { ++clicks; });
    Vector2 onEntry = CanvasToScreen({0, 200 - 100});
    h.Tap(onEntry);
    EXPECT_EQ(clicks, 1);
    scroll->SetInertia(false);
    h.Drag(onEntry, onEntry + Vector2{0, 50}, 0.2);  // 12 steps of 4.17 px: the drag starts at 12.5
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(y(), 75, 0.01f);

    // Switched off while gliding (an item left the tray): it stops and ignores drags.
    scroll->SetInertia(true);
    h.Drag(centre, centre + Vector2{0, 60}, 4.0 / 60);
    EXPECT_GT(scroll->velocity().y, 0);
    scroll->SetEnabled(false);
    EXPECT_EQ(scroll->velocity().y, 0);
    float stopped = y();
    h.Drag(centre, centre + Vector2{0, 100}, 0.2);
    h.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(y(), stopped);
    scroll->SetEnabled(true);
    scroll->SetInertia(false);
    h.Drag(centre, centre + Vector2{0, 30}, 0.2);  // starts at 10 of 30 px
    EXPECT_NEAR(y(), stopped + 40, 0.01f) << "switched on again";

    // Moving content outside the view does not take touches there.
    scroll->SetVerticalNormalizedPosition(0);
    h.Step();
    h.Tap(onEntry);
    EXPECT_EQ(clicks, 1) << "the entry is scrolled out of the masked view";
}

}  // namespace
}  // namespace hayloft::test
