// Pointer events on UI objects: which object gets them, in which order and in which frame.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/app/Replay.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/UiFixture.h"

namespace hayloft::test {
namespace {

using engine::PointerEventData;
using engine::Vector2;

// What handlers saw, as "Object.Event@frame".
struct EventLog {
    std::vector<std::string> lines;
    // Frame() raises this before it steps. The steps inside h.Tap and h.Drag leave it alone, so
    // their events carry the last count.
    int frame = 0;
};
// AddComponent passes the handlers no arguments here, so they find the log through this pointer.
// It is set only between SetUp and TearDown, and Note must not run while it is null.
EventLog* g_log = nullptr;

// The line is logged before the hook runs, so a hook that throws still leaves its line. The hook
// gets the event data by reference and can change what the event system reads afterwards.
struct Noting : engine::Component {
    std::function<void(const std::string& event, PointerEventData& data)> hook;
    void Note(const std::string& event, PointerEventData& data) {
        g_log->lines.push_back(name() + "." + event + "@" + std::to_string(g_log->frame));
        if (hook) hook(event, data);
    }
};

struct Presses : Noting, engine::IPointerDownHandler, engine::IPointerUpHandler, engine::IPointerClickHandler {
    void OnPointerDown(PointerEventData& d) override { Note("Down", d); }
    void OnPointerUp(PointerEventData& d) override { Note("Up", d); }
    void OnPointerClick(PointerEventData& d) override { Note("Click", d); }
};

// Unlike Both, this one also takes the potential-drag event, which arrives with the press, before
// any movement. That is why "Init" shows up in the logs of this type alone.
struct Drags : Noting, engine::IInitializePotentialDragHandler, engine::IBeginDragHandler, engine::IDragHandler,
               engine::IEndDragHandler {
    void OnInitializePotentialDrag(PointerEventData& d) override { Note("Init", d); }
    void OnBeginDrag(PointerEventData& d) override { Note("Begin", d); }
    void OnDrag(PointerEventData& d) override { Note("Drag", d); }
    void OnEndDrag(PointerEventData& d) override { Note("End", d); }
};

// Takes press and drag on one object, the case where a drag released over its own object still
// clicks.
struct Both : Presses, engine::IBeginDragHandler, engine::IDragHandler, engine::IEndDragHandler {
    void OnBeginDrag(PointerEventData& d) override { Note("Begin", d); }
    void OnDrag(PointerEventData& d) override { Note("Drag", d); }
    void OnEndDrag(PointerEventData& d) override { Note("End", d); }
};

using Lines = std::vector<std::string>;

class EventSystemTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        g_log = &log;
        h.BuildScene("Pointers", [this](engine::Scene&) {
            MakeCamera();
            canvas = MakeCanvas();
        });
    }
    void TearDown() override {
        // The log is a member of the fixture, and gtest makes a new fixture for each test, so the
        // pointer must not outlive this one.
        g_log = nullptr;
        UiTest::TearDown();
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Counting comes first, so input queued before the n-th call is logged with @n. The
            // tests spend frame 1 on settling the scene, which makes 2 the first frame with a
            // press.
            ++log.frame;
            h.Step();
        }
    }
    // A white image centred at canvas point centre, size units square (half as many pixels).
    engine::GameObject* Target(const std::string& name, engine::Component* parent, Vector2 centre, float size = 200) {
        // A null parent means the canvas. With another parent, centre is relative to that parent's
        // middle, as the panels' centred anchors place it.
        return MakePanel(name, parent ? parent : canvas, centre, {size, size}, engine::Color::white())->gameObject();
    }
    // Screen pixels of a canvas point.
    static Vector2 At(Vector2 canvasPoint) { return CanvasToScreen(canvasPoint); }

    EventLog log;
    engine::Canvas* canvas = nullptr;
};

TEST_F(EventSystemTest, ATapBubblesToTheNearestHandlerAndClicks) {
    auto* button = Target("Button", nullptr, {0, 0}, 300);
    button->AddComponent<Presses>();
    Target("Icon", button->GetComponent<engine::Image>(), {0, 0}, 100);  // no handlers: its parent answers
    Frame();
    // The point (10, 10) lies inside the icon, which reaches 50 units from the middle, so the icon
    // is hit first and the event has to climb to the button.
    h.Down(At({10, 10}));
    Frame();
    h.Up(At({10, 10}));
    Frame();
    EXPECT_EQ(log.lines, (Lines{"Button.Down@2", "Button.Up@3", "Button.Click@3"}));

    // Released somewhere else: up, but no click.
    log.lines.clear();
    h.Down(At({0, 0}));
    Frame();
    // The button ends 150 units from its middle, so 600 is well outside. Presses has no drag
    // handlers, so the long move logs nothing in frame 5.
    h.Move(At({600, 0}));
    Frame();
    h.Up(At({600, 0}));
    Frame();
    EXPECT_EQ(log.lines, (Lines{"Button.Down@4", "Button.Up@6"}));

    // Pressed beside it: nothing.
    log.lines.clear();
    // Clearing the lines does not reset the frame count, but here no line may appear at all: 400
    // is past the button's edge at 150.
    h.Tap(At({400, 0}));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(EventSystemTest, ADragStartsPastTheThresholdAndEndsAfterTheRelease) {
    Target("Item", nullptr, {0, 0}, 400)->AddComponent<Both>();
    Frame();
    Vector2 start = At({0, 0});
    h.Down(start);
    Frame();                                // 2
    h.Move(start + Vector2{6, 0});          // 6 px: still a press
    Frame();                                // 3
    // Neither axis reaches 10 px by itself; the straight distance does, as 6 and 8 give 10.
    // Reaching exactly 10 is enough, and Begin and the first Drag come in the same frame.
    h.Move(start + Vector2{6, 8});          // 10 px from the press: a drag
    Frame();                                // 4
    Frame();                                // 5: no movement, no drag event
    h.Move(start + Vector2{20, 8});
    Frame();                                // 6
    h.Up(start + Vector2{24, 8});           // lifted after moving on: one more drag first
    Frame();                                // 7
    // Released over itself, and the press and the drag are the same object: it clicks too.
    EXPECT_EQ(log.lines, (Lines{"Item.Down@2", "Item.Begin@4", "Item.Drag@4", "Item.Drag@6", "Item.Drag@7", "Item.Up@7",
                                "Item.Click@7", "Item.End@7"}));
}

TEST_F(EventSystemTest, DraggingAParentEndsTheChildsPressWithoutAClick) {
    auto* list = Target("List", nullptr, {0, 0}, 800);
    list->AddComponent<Drags>();
    Target("Entry", list->GetComponent<engine::Image>(), {0, 0}, 200)->AddComponent<Presses>();
    Frame();
    Vector2 start = At({0, 0});
    // 60 px in 3 steps of 1/60 s is 20 px a step, so the first step already passes the threshold.
    // The list begins its drag, the entry is released without a click, and then the first of three
    // drags arrives.
    h.Drag(start, start + Vector2{0, 60}, 3.0 / 60);  // frames the log does not count
    EXPECT_EQ(log.lines, (Lines{"Entry.Down@1", "List.Init@1", "List.Begin@1", "Entry.Up@1", "List.Drag@1", "List.Drag@1",
                                "List.Drag@1", "List.End@1"}));
}

TEST_F(EventSystemTest, AHandlerThatClearsTheTargetsEndsTheGesture) {
    auto* drawer = Target("Drawer", nullptr, {0, 0}, 400);
    auto* both = drawer->AddComponent<Both>();
    int drags = 0;
    // Like a drawer that hands the finger over to a spawned item: the UI lets go of the gesture.
    both->hook = [&](const std::string& event, PointerEventData& data) {
        // Down and Begin pass through untouched, so the gesture is fully under way when the first
        // Drag cuts it off.
        if (event != "Drag") return;
        ++drags;
        // Up and Click go to pointerPress, Drag and End to pointerDrag. Both must be cleared here,
        // because the drawer is the target of both; leaving one set would let its events go on.
        data.pointerPress = nullptr;
        data.pointerDrag = nullptr;
    };
    Frame();
    // 300 units are 150 px, so 4 steps move 37.5 px each. Without the hook's clearing, this would
    // log four drags, not one.
    h.Drag(At({0, 0}), At({0, 300}), 4.0 / 60);
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(log.lines, (Lines{"Drawer.Down@1", "Drawer.Begin@1", "Drawer.Drag@1"})) << "no more drags, no up, click or end";

    // The next gesture is handled again.
    log.lines.clear();
    both->hook = nullptr;
    h.Tap(At({0, 0}));
    EXPECT_EQ(log.lines, (Lines{"Drawer.Down@1", "Drawer.Up@1", "Drawer.Click@1"}));
}

TEST_F(EventSystemTest, TheTopmostTargetGetsThePress) {
    auto* below = Target("Below", nullptr, {0, 0}, 400);
    below->AddComponent<Presses>();
    auto* above = Target("Above", nullptr, {0, 0}, 400);  // later sibling: drawn on top
    above->AddComponent<Presses>();
    // A second canvas with a higher order covers the right half.
    auto* front = MakeCanvas("Front");
    front->SetSortingOrder(5);
    // Centred at 300 and 600 wide, it spans x from 0 to 600. Its height of 1536 units is the full
    // 768 px of the screen.
    auto* cover = MakePanel("Cover", front, {300, 0}, {600, 1536}, {1, 1, 1, 0})->gameObject();  // invisible, still a target
    cover->AddComponent<Presses>();
    // Inside a masked viewport, only the visible part takes touches.
    auto* viewport = MakePanel("Viewport", canvas, {-700, 0}, {200, 200}, engine::Color::white())->gameObject();
    viewport->AddComponent<engine::RectMask>();
    // With the viewport's own image out of the way, a hit in this area can only come from the
    // clipped child.
    viewport->GetComponent<engine::Image>()->SetRaycastTarget(false);
    // The child spans y from 50 to 250 and the viewport ends at 100, so the strip from 50 to 100
    // is visible. The probes at 60 and 200 are both inside the child's rect, but only the first is
    // inside the mask.
    Target("Clipped", viewport->GetComponent<engine::Image>(), {0, 150}, 200)->AddComponent<Presses>();
    Frame();
    auto* events = &engine::EventSystem::Get();
    auto hit = [&](Vector2 canvasPoint) {
        engine::GameObject* go = events->Raycast(At(canvasPoint));
        return go ? go->name() : std::string("none");
    };
    // This point is inside both Above and Below and left of the cover, which starts at x = 0. The
    // later checks reuse it, so that one changed setting at a time decides the answer.
    EXPECT_EQ(hit({-100, 0}), "Above");
    EXPECT_EQ(hit({100, 0}), "Cover") << "the front canvas wins";
    EXPECT_EQ(hit({-700, 60}), "Clipped") << "inside the mask";
    EXPECT_EQ(hit({-700, 200}), "none") << "drawn outside the mask";

    auto* group = above->AddComponent<engine::CanvasGroup>();
    group->SetBlocksRaycasts(false);
    EXPECT_EQ(hit({-100, 0}), "Below") << "a group that lets touches through";
    // Blocking is restored first, so the next result depends on the raycast flag alone.
    group->SetBlocksRaycasts(true);
    above->GetComponent<engine::Image>()->SetRaycastTarget(false);
    EXPECT_EQ(hit({-100, 0}), "Below") << "not a raycast target";
    below->SetActive(false);
    EXPECT_EQ(hit({-100, 0}), "none") << "inactive objects take nothing";
    below->SetActive(true);

    // A disabled handler passes the event to the parent's handler.
    auto* child = Target("Child", below->GetComponent<engine::Image>(), {-100, 0}, 100);
    // Above is still no raycast target, so the child is the topmost hit at (-100, 0), and its
    // disabled handler is what sends the event on to Below.
    child->AddComponent<Presses>()->SetEnabled(false);
    Frame();
    h.Tap(At({-100, 0}));
    EXPECT_EQ(log.lines, (Lines{"Below.Down@2", "Below.Up@2", "Below.Click@2"}));
}

TEST_F(EventSystemTest, ButtonsClickWhenInteractableAndAThrowingHandlerIsLogged) {
    auto* go = Target("Button", nullptr, {0, 0}, 300);
    auto* button = go->AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick().Add(this, [&] { ++clicks; });
    // It sits on the same object as the button, so one click reaches both components. The
    // exception must neither undo the button's click nor escape from the tap into the test.
    auto* faulty = go->AddComponent<Presses>();
    faulty->hook = [](const std::string& event, PointerEventData&) {
        if (event == "Click") throw std::runtime_error("broken handler");
    };
    Frame();
    h.Tap(At({0, 0}));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(h.HasLog(engine::LogLevel::Error, "Button: broken handler"));

    button->SetInteractable(false);
    h.Tap(At({0, 0}));
    // Switched on again before the group is tested, so that the group alone can be what stops the
    // next click.
    button->SetInteractable(true);
    auto* group = go->AddComponent<engine::CanvasGroup>();
    group->SetInteractable(false);
    h.Tap(At({0, 0}));
    EXPECT_EQ(clicks, 1) << "neither a switched-off button nor one in a switched-off group clicks";
    group->SetInteractable(true);
    h.Tap(At({0, 0}));
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, WorldObjectsTakeEventsThroughTheWorldRaycaster) {
    auto* world = engine::GameObject::Create("Chick");
    world->transform()->SetPosition({2, 1, 0});
    world->AddComponent<Both>();
    // A stand-in for the physics point test: anything within a unit of the chick.
    struct Uninstall {
        // The raycaster is global and captures a pointer to the chick. The destructor removes it
        // even when an ASSERT leaves the test early.
        ~Uninstall() { engine::EventSystem::SetWorldRaycaster(nullptr); }
    } uninstall;
    engine::EventSystem::SetWorldRaycaster([world](Vector2 screen, const engine::Camera* camera) -> engine::GameObject* {
        engine::Vector3 p = camera->ScreenToWorldPoint({screen.x, screen.y, 10});
        return (engine::Vector2{p.x, p.y} - engine::Vector2{2, 1}).magnitude() < 1 ? world : nullptr;
    });
    Target("Panel", nullptr, {-400, 0}, 200)->AddComponent<Presses>();
    Vector2 chick = ToScreen({2, 1});
    std::vector<engine::Vector3> positions;
    world->GetComponent<Both>()->hook = [&](const std::string&, PointerEventData& d) { positions.push_back(d.worldPosition); };
    Frame();
    // Two steps of 15 px, the first already past the threshold. At 50 px per world unit the finger
    // ends 0.6 units from the chick's centre, still within its radius of 1, so the release also
    // clicks.
    h.Drag(chick, chick + Vector2{30, 0}, 2.0 / 60);
    engine::EventSystem::SetWorldRaycaster(nullptr);
    EXPECT_EQ(log.lines, (Lines{"Chick.Down@1", "Chick.Begin@1", "Chick.Drag@1", "Chick.Drag@1", "Chick.Up@1", "Chick.Click@1",
                                "Chick.End@1"}));
    ASSERT_FALSE(positions.empty());
    EXPECT_NEAR(positions.back().x, 2 + 30 / 50.0f, 1e-3f) << "the finger's world position on the chick's plane";
    EXPECT_NEAR(positions.back().y, 1, 1e-3f);
    EXPECT_NEAR(positions.back().z, 0, 1e-3f);
    h.Tap(At({-400, 0}));
    // The log still holds the chick's lines, so only the last one is compared.
    EXPECT_EQ(log.lines.back(), "Panel.Click@1") << "UI still answers after the raycaster is gone";
}

TEST_F(EventSystemTest, AReplayReachesTheHandlersInOrderAndInTheRightFrames) {
    Target("Item", nullptr, {0, 0}, 400)->AddComponent<Both>();
    // An event due at t runs before the first frame whose start time has reached t, which is frame
    // t * 60 + 1: 0.25 s gives 15 + 1 = 16.
    const char* script =
        "at 0.1 down 0 512 384\n"   // frame 7
        "at 0.2 move 0 518 384\n"   // frame 13: 6 px
        "at 0.25 move 0 530 384\n"  // frame 16: 18 px, the drag begins
        "at 0.3 move 0 540 384\n"   // frame 19
        "at 0.4 up 0 540 384\n"     // frame 25
        "at 0.5 quit\n";
    std::string error;
    auto replay = engine::Replay::Parse(script, error);
    ASSERT_TRUE(replay) << error;
    engine::ReplayPlayer player(std::move(*replay), h.driver().platform(), render.get());
    double elapsed = 0;
    while (!player.quitRequested()) {
        player.RunDue(elapsed);
        // The quit command may come up inside RunDue; leaving here keeps an extra frame from being
        // stepped after it.
        if (player.quitRequested()) break;
        Frame();
        elapsed += h.driver().frameSeconds();
    }
    // The lift is at the position of the last move, so frame 25 has no extra Drag. The finger is
    // 28 px from the middle of an item that reaches 100 px, hence the click.
    EXPECT_EQ(log.lines, (Lines{"Item.Down@7", "Item.Begin@16", "Item.Drag@16", "Item.Drag@19", "Item.Up@25",
                                "Item.Click@25", "Item.End@25"}));
}

}  // namespace
}  // namespace hayloft::test
