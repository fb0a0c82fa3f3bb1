// Draggable driven by scripted touches through the input manager, against real colliders.
#include <gtest/gtest.h>

#include "input/Draggable.h"
#include "input/InputWorld.h"
#include "platform/render/SpriteRenderer.h"

using namespace engine;
using namespace hayloft::test;

namespace {

// The smallest concrete Draggable: it counts arrivals through OnReturned and lets a test refuse
// the drop from the derived side.
struct Tool : Draggable<Tool> {
    int returned = 0;
    bool allowDrop = true;  // the derived class's own veto
    // The callback slot is taken by the counter, so a test that sets OnReturned itself would stop
    // the counting.
    Tool() { OnReturned = [this](Tool*) { ++returned; }; }
    Tool* GetObject() override { return this; }
    bool Drop() override { return allowDrop; }
};

// A tool at the table's origin with a 1 x 1 collider and its drawing on a child.
struct ToolWorld : InputWorld {
    Tool* tool = nullptr;
    GameObject* other = nullptr;
    // The tune function runs right after the component is added and before any touch is sent, so
    // options and callbacks are in place for the first pick-up.
    explicit ToolWorld(const std::function<void(Tool&)>& tune = {}) {
        Build([&] {
            GameObject* go = Box("Tool", {0, 0, 0}, table);
            GameObject::Create("Art", go)->AddComponent<SpriteRenderer>();
            tool = go->AddComponent<Tool>();
            if (tune) tune(*tool);
            other = Box("Other", {-6, -4, 0});
        });
    }
    Vector3 local() const { return tool->transform()->localPosition(); }
    SpriteRenderer* art() const { return tool->gameObject()->GetComponentInChildren<SpriteRenderer>(); }
    // Presses at the table point (x, y) and moves the finger to (tx, ty) over a few frames.
    void PressAndMove(float x, float y, float tx, float ty, int finger = 0) {
        // The press gets a frame of its own before the finger moves. The move is then split into
        // four equal parts, so a drag from 0 to 3 passes 0.75, 1.5 and 2.25. The finger stays
        // down, and lifting it is up to the caller.
        h.Down(OnTable(x, y), finger);
        h.Step();
        for (int i = 1; i <= 4; ++i) {
            h.Move(OnTable(x + (tx - x) * i / 4.0f, y + (ty - y) * i / 4.0f), finger);
            h.Step();
        }
    }
};

void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Draggable, FollowsTheFingerAndComesBackFastWhenFarOrAtOnceWhenNear) {
    struct Case {
        float distance;
        bool flies;
    };
    // One distance on each side of the one-unit limit below which the tool goes home without a
    // flight.
    for (Case c : {Case{0.5f, false}, Case{5, true}}) {
        SCOPED_TRACE(c.distance);
        ToolWorld w([](Tool& t) { t.dragLayer = "Drag"; });
        // Picked up off-centre: the offset to the finger is kept while dragging.
        w.PressAndMove(0.2f, 0.1f, 0.2f + c.distance, 0.1f);
        EXPECT_TRUE(w.tool->isSelected());
        // The finger ends at 0.2 + distance but the tool at distance alone. If the offset were
        // lost, the longer case would end at 5.2 instead of 5.
        ExpectNear(w.local(), {c.distance, 0, 0});
        EXPECT_EQ(w.art()->sortingLayerName(), "Drag");
        // Turned by hand during the drag, so that the check near the end can show that coming home
        // restores the rotation as well as the place.
        w.tool->transform()->SetLocalEulerAngles({0, 0, 40});

        w.h.Up(w.OnTable(0.2f + c.distance, 0.1f));
        w.h.Step();
        EXPECT_FALSE(w.tool->isSelected());
        if (!c.flies) {
            // Home in the frame of the release.
            ExpectNear(w.local(), {0, 0, 0});
            EXPECT_FALSE(w.tool->isReturning());
            EXPECT_EQ(w.tool->returned, 1);
        } else {
            EXPECT_TRUE(w.tool->isReturning());
            EXPECT_FALSE(w.tool->collider2D()->enabled()) << "no pick-up while flying";
            // One frame after the release the tool must still be on its way, otherwise the flight
            // would have been skipped.
            EXPECT_GT(w.local().x, 0.1f);
            EXPECT_EQ(w.tool->returned, 0);
            // 5 units at 100 units per second: 0.05 s, the release frame included.
            auto more = w.h.RunUntil([&] { return !w.tool->isReturning(); }, 30);
            ASSERT_TRUE(more);
            // RunUntil starts counting after the release frame, hence the + 1. The tolerance is a
            // little over one frame because arrival is only noticed at a frame's end.
            EXPECT_NEAR((*more + 1) * w.h.driver().frameSeconds(), 0.05, w.h.driver().frameSeconds() * 1.01);
            ExpectNear(w.local(), {0, 0, 0});
            EXPECT_EQ(w.tool->returned, 1);
        }
        EXPECT_NEAR(w.tool->transform()->localEulerAngles().z, 0, 1e-3);
        EXPECT_TRUE(w.tool->collider2D()->enabled());
        EXPECT_EQ(w.art()->sortingLayerName(), "Default");
    }
}

TEST(Draggable, RefreshingTheReturnPointOnceKeepsTheFirstPickUpPlace) {
    for (bool once : {true, false}) {
        SCOPED_TRACE(once);
        int drops = 0;
        ToolWorld w([&](Tool& t) {
            t.refreshReturnPointOnce = once;
            // The counter is compared before it goes up: the first drop gives 0 > 0 and is
            // refused, the second gives 1 > 0 and is accepted.
            t.OnDrop = [&](Tool*) { return drops++ > 0; };  // the first drop stays where it is
        });
        w.PressAndMove(0, 0, 3, 0);
        w.h.Up(w.OnTable(3, 0));
        w.h.Step();
        ExpectNear(w.local(), {3, 0, 0});
        // The second pick-up starts at (3, 0), where the refused drop left the tool. That is the
        // return point when it is refreshed each time; with refreshing once, the origin remains.
        w.PressAndMove(3, 0, 3, 3);
        w.h.Up(w.OnTable(3, 3));
        w.h.Step();
        ASSERT_TRUE(w.h.RunUntil([&] { return !w.tool->isReturning(); }, 30));
        ExpectNear(w.local(), once ? Vector3{0, 0, 0} : Vector3{3, 0, 0});
    }
}

TEST(Draggable, CallbacksAndTheDerivedClassVetoEachPhase) {
    {
        SCOPED_TRACE("pick-up refused");
        ToolWorld w([](Tool& t) { t.OnSelect = [](Tool*) { return false; }; });
        w.PressAndMove(0, 0, 3, 0);
        EXPECT_FALSE(w.tool->isSelected());
        ExpectNear(w.local(), {0, 0, 0});
    }
    {
        SCOPED_TRACE("drag frames refused");
        bool hold = true;
        // The flag is captured by reference so that the test can let go in the middle of the same
        // drag.
        ToolWorld w([&](Tool& t) { t.OnRefresh = [&](Tool*) { return !hold; }; });
        w.PressAndMove(0, 0, 3, 0);
        EXPECT_TRUE(w.tool->isSelected());
        ExpectNear(w.local(), {0, 0, 0});
        hold = false;
        w.h.Move(w.OnTable(3, 1));
        w.h.Step();
        // The tool goes straight to where the finger is now. The refused frames are not lost,
        // since the position follows the finger and not the sum of its moves.
        ExpectNear(w.local(), {3, 1, 0});
    }
    for (bool byCallback : {true, false}) {
        SCOPED_TRACE(byCallback ? "drop refused by the callback" : "drop refused by the derived class");
        ToolWorld w([&](Tool& t) {
            if (byCallback)
                t.OnDrop = [](Tool*) { return false; };
            else
                t.allowDrop = false;
        });
        w.PressAndMove(0, 0, 3, 0);
        w.h.Up(w.OnTable(3, 0));
        // Several frames, so that a return starting late would show up too.
        w.h.Step(3);
        EXPECT_FALSE(w.tool->isSelected());
        EXPECT_FALSE(w.tool->isReturning());
        ExpectNear(w.local(), {3, 0, 0});
        EXPECT_EQ(w.tool->returned, 0);
        // Sent home from code: within a unit it is there before the call returns.
        w.tool->transform()->SetLocalPosition({0.5f, 0.5f, 0});
        // (0.5, 0.5) is about 0.71 from home, within the one-unit limit, so no frame is stepped
        // before the checks.
        w.tool->Return(false);
        ExpectNear(w.local(), {0, 0, 0});
        EXPECT_EQ(w.tool->returned, 1);
        // From further it flies, and the component switches itself off on arrival.
        w.tool->transform()->SetLocalPosition({3, 0, 0});
        // Three units is beyond the limit, so this return needs frames to finish and the component
        // has to stay enabled until then.
        w.tool->Return(true);
        EXPECT_TRUE(w.tool->enabled());
        ASSERT_TRUE(w.h.RunUntil([&] { return !w.tool->isReturning(); }, 30));
        ExpectNear(w.local(), {0, 0, 0});
        EXPECT_FALSE(w.tool->enabled());
        EXPECT_EQ(w.tool->returned, 2);
    }
}

TEST(Draggable, WithoutAutoReturnItStaysWhereDropped) {
    ToolWorld w([](Tool& t) { t.autoReturn = false; });
    w.PressAndMove(0, 0, 3, 0);
    w.h.Up(w.OnTable(3, 0));
    w.h.Step(3);
    ExpectNear(w.local(), {3, 0, 0});
    EXPECT_FALSE(w.tool->isReturning());
    EXPECT_EQ(w.tool->returned, 0);
}

TEST(Draggable, PickedUpFromCodeItJumpsUnderTheFingerAndAFingerElsewhereDropsIt) {
    ToolWorld w;
    // Finger 1 rests on empty ground; the tool is handed to it from code.
    w.h.Down(Px(-5, -3), 1);
    w.h.Step();
    // Finger 1 is already down at this point, so there is a finger for the tool to follow.
    w.tool->ForceStartSelect(false);
    w.h.Move(Px(-4, -3), 1);
    w.h.Step();
    // Compared in world space and without an offset, because the tool was never pressed at a point
    // of its own.
    ExpectNear(w.tool->transform()->position(), {-4, -3, 0});
    // Finger 0 goes down on another object: the tool is dropped and flies home.
    w.h.Down(Px(w.other->transform()->position()), 0);
    w.h.Step();
    EXPECT_FALSE(w.tool->isSelected());
    EXPECT_TRUE(w.tool->isReturning());
    ASSERT_TRUE(w.h.RunUntil([&] { return !w.tool->isReturning(); }, 30));
    ExpectNear(w.local(), {0, 0, 0});
}

TEST(Draggable, DestroyedInFlightItsFlightEnds) {
    ToolWorld w;
    w.PressAndMove(0, 0, 5, 0);
    w.h.Up(w.OnTable(5, 0));
    w.h.Step();
    ASSERT_TRUE(w.tool->isReturning());
    // Fetched before the component is destroyed, since the tool must not be used afterwards. Only
    // the component goes; its object and transform stay.
    Transform* t = w.tool->transform();
    // Makes sure there is a tween to lose, otherwise the zero expected below would prove nothing.
    EXPECT_GT(tween::TweensOf(t), 0);
    Destroy(w.tool);
    w.h.Step();
    EXPECT_EQ(tween::TweensOf(t), 0);
    // Wherever the flight was cut off, the object has to stay there. A tween still running would
    // move it during the ten frames.
    const Vector3 left = t->localPosition();
    w.h.Step(10);
    ExpectNear(t->localPosition(), left);
    for (const auto& line : w.h.logs()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace
