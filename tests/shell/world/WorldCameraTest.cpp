// The world camera's opening move and scrolling, and the start buttons' press rules.
#include <gtest/gtest.h>

#include "input/InputManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "shell/FixtureMiniGame.h"
#include "shell/FlowFixture.h"
#include "shell/flow/GameManager.h"
#include "shell/world/InputTunnel.h"
#include "shell/world/MainCamera.h"
#include "shell/world/World.h"
#include "support/Harness.h"

using namespace engine;

namespace hayloft::test {
namespace {

// A camera rig over a world box 102.4 x 15.36 centred on the origin, as in "Main".
struct Rig {
    // Points at the component inside the harness's scene, so it is only good while the Harness
    // that built it is alive.
    MainCamera* cam = nullptr;
    // Stays 0 unless a test hooks OnAnimationDone to it. The hook captures the Rig by reference,
    // so the Rig has to outlive the last step of the harness.
    int doneCalls = 0;
};

Rig BuildRig(Harness& h, int w, int hgt) {
    // The size comes before the scene, because the opening's start size depends on the screen's
    // shape and is already read right after BuildRig, before any frame has run.
    Screen::SetSize(w, hgt);
    Rig rig;
    h.BuildScene("rig", [&](Scene&) {
        GameObject::Create("InputManager")->AddComponent<InputManager>()->inputMask = Physics2D::kDefaultRaycastLayers;
        GameObject* camObject = GameObject::Create("Main Camera");
        camObject->SetTag("MainCamera");
        camObject->transform()->SetPosition({0, 0, -10});
        camObject->AddComponent<Camera>();
        // The last argument is the x at which the follow target begins the opening move.
        rig.cam = World::BuildCameraRig(camObject, Bounds({0, 0, 0}, {World::kWidth, World::kHeight, 0}), -10.24f);
    });
    return rig;
}

// Checks the state before the first frame, runs the opening to its end, then checks what scrolling
// relies on afterwards.
TEST(WorldCamera, OpeningMoveOnFourThreeAndSixteenNine) {
    struct Case {
        int w, h;
        // Both landscape shapes open on a view equally wide: 2 x 15.36 x 4 / 3 = 40.96 and 2 x
        // 11.52 x 16 / 9 = 40.96.
        float startSize, startY;   // zoomed out, followTarget raised by size - 7.68
        // Half the view's width is 7.68 x w / h, so 1024 x 768 ends at 51.2 - 10.24 = 40.96.
        float endX;                // right edge - half the view's width
        float endBoxWidth;         // 102.4 - the view's width
    };
    const Case cases[] = {
        {1024, 768, 15.36f, 7.68f, 51.2f - 10.24f, 102.4f - 20.48f},
        {1280, 720, 11.52f, 3.84f, 51.2f - 13.653f, 102.4f - 27.307f},
        // Portrait measures as its landscape turn, but its view is only 15.36 x 9 / 16 = 8.64 wide.
        {720, 1280, 11.52f, 3.84f, 51.2f - 4.32f, 102.4f - 8.64f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Harness h;
        Rig rig = BuildRig(h, c.w, c.h);
        MainCamera* cam = rig.cam;
        // Hooked up only after the rig is built, which works because the opening finishes in a
        // later frame.
        cam->OnAnimationDone = [&rig] { ++rig.doneCalls; };
        EXPECT_TRUE(cam->isAnimating);
        EXPECT_NEAR(cam->orthoSize(), c.startSize, 1e-3f);
        // Raising the target by size - 7.68 keeps the view's bottom on the world's bottom: 7.68 -
        // 15.36 and 3.84 - 11.52 both give -7.68.
        EXPECT_NEAR(cam->followTarget->position().y, c.startY, 1e-3f);
        EXPECT_NEAR(cam->followTarget->position().x, -10.24f, 1e-4f);
        // At 4 : 3 the opening view is 30.72 high, twice the height of the world, so no position
        // could hold it inside the box. The confiner comes on once the size is down to 7.68.
        EXPECT_FALSE(cam->confiner->enabled());
        EXPECT_EQ(cam->virtualCamera->damping, (Vector2{0, 0}));

        // 1200 frames are 20 seconds at 60 frames a second. It is an ASSERT because the end values
        // below mean nothing while the move still runs.
        ASSERT_TRUE(h.RunUntil([&] { return !cam->isAnimating; }, 1200));
        EXPECT_EQ(rig.doneCalls, 1);
        EXPECT_NEAR(cam->orthoSize(), 7.68f, 1e-3f);
        Vector3 end = cam->followTarget->position();
        EXPECT_NEAR(end.x, c.endX, 2e-3f);
        EXPECT_NEAR(end.y, 0, 1e-3f);
        EXPECT_EQ(cam->lastPosition, end);
        EXPECT_TRUE(cam->confiner->enabled());
        EXPECT_EQ(cam->virtualCamera->damping, (Vector2{0.25f, 0.25f}));
        // The box holds the places the view's centre may take, not the view itself. At 4 : 3 it is
        // 81.92 wide, so its right edge is at 40.96, just where the opening ends.
        EXPECT_NEAR(cam->followConfineBox->size().x, c.endBoxWidth, 2e-3f);
        EXPECT_FLOAT_EQ(cam->followConfineBox->size().y, 15.36f);
        // A further second of frames would show a second call of the callback.
        h.StepSeconds(1);
        EXPECT_EQ(rig.doneCalls, 1) << "told once";
        // The view shows the world's right end, no more.
        Camera* view = Camera::main();
        // The tolerance is wider than for the target, since the camera follows it with damping.
        EXPECT_NEAR(view->transform()->position().x + view->viewSize().x * 0.5f, 51.2f, 2e-2f);
    }
}

TEST(WorldCamera, ScrollsByTheHeldFingerWithinTheBoxAndNotDuringTheOpening) {
    Harness h;
    Rig rig = BuildRig(h, 1024, 768);
    MainCamera* cam = rig.cam;
    h.Step(2);
    float during = cam->followTarget->position().x;
    // A finger moving right pulls the target left, by 400 / 60 = 6.67 units here, while the
    // opening carries it right from -10.24. The two pull in opposite directions, so the check can
    // tell them apart.
    h.Drag({300, 400}, {700, 400}, 0.3);
    h.Step();
    EXPECT_GT(cam->followTarget->position().x, during) << "only the opening move moves it";

    ASSERT_TRUE(h.RunUntil([&] { return !cam->isAnimating; }, 1200));
    const float start = cam->followTarget->position().x;
    // Each frame the target moves back by the finger's pixels x frame time.
    h.Down({600, 400});
    // The press needs a frame of its own, so that the next frame sees a move of exactly 60 pixels
    // from a known point.
    h.Step();
    h.Move({660, 400});
    h.Step();
    // 60 pixels x 1/60 second is 1 unit. The opening left the target on the box's right edge, so
    // only a finger moving right can shift it from there.
    EXPECT_NEAR(cam->followTarget->position().x, start - 60.0f / 60.0f, 1e-3f);
    h.Up({660, 400});
    h.Step();

    // Far to the right (finger moving left) stops at the box's right edge; far left at its left.
    for (int i = 0; i < 3; ++i) h.Drag({1000, 400}, {10, 400}, 0.1);
    EXPECT_NEAR(cam->followTarget->position().x, 51.2f - 10.24f, 1e-3f);
    // One drag is worth 990 / 60 = 16.5 units, so sixty of them go far past the 81.92 units
    // between the edges and only the clamp can stop the target.
    for (int i = 0; i < 60; ++i) h.Drag({10, 400}, {1000, 400}, 0.1);
    EXPECT_NEAR(cam->followTarget->position().x, -51.2f + 10.24f, 1e-3f);
    // The target stops at once but the damped view trails it, so it gets time to catch up.
    h.StepSeconds(2);
    EXPECT_NEAR(Camera::main()->transform()->position().x, -51.2f + 10.24f, 1e-2f) << "the view stays in the world";
}

// The rig is built once and the screen changes under it, so the scroll limits have to follow the
// new shape without a rebuild.
TEST(WorldCamera, BothEndsOfTheWorldComeIntoViewOnEveryShapeAndAfterAResize) {
    Harness h;
    Rig rig = BuildRig(h, 1024, 768);
    MainCamera* cam = rig.cam;
    ASSERT_TRUE(h.RunUntil([&] { return !cam->isAnimating; }, 1200));
    // The window is turned to portrait, then made wide, then square.
    for (Vector2 size : {Vector2{720, 1280}, Vector2{1280, 720}, Vector2{900, 900}, Vector2{600, 1300}}) {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        h.Step();
        Camera* view = Camera::main();
        // The world keeps its size of 7.68 on each shape and only the width varies: 4.32 for 720 x
        // 1280, 7.68 for 900 x 900.
        const float halfView = 7.68f * size.x / size.y;
        EXPECT_NEAR(view->viewSize().x * 0.5f, halfView, 1e-3f);
        // From the second shape on, the target starts at the left end and has to cross the whole
        // world. Even at 600 pixels wide a drag gives 580 / 60 = 9.67 units, so eighty are plenty.
        for (int i = 0; i < 80; ++i) h.Drag({size.x - 10, 400}, {10, 400}, 0.1);
        h.StepSeconds(2);
        EXPECT_NEAR(cam->followTarget->position().x, World::kRight - halfView, 1e-3f);
        EXPECT_NEAR(view->transform()->position().x + halfView, World::kRight, 1e-2f) << "the right end in sight";
        for (int i = 0; i < 80; ++i) h.Drag({10, 400}, {size.x - 10, 400}, 0.1);
        h.StepSeconds(2);
        EXPECT_NEAR(cam->followTarget->position().x, World::kLeft + halfView, 1e-3f);
        EXPECT_NEAR(view->transform()->position().x - halfView, World::kLeft, 1e-2f) << "the left end in sight";
    }
}

TEST(WorldCamera, ParksAtTheOriginForAMiniGameAndComesBack) {
    Harness h;
    Rig rig = BuildRig(h, 1280, 720);
    MainCamera* cam = rig.cam;
    ASSERT_TRUE(h.RunUntil([&] { return !cam->isAnimating; }, 1200));
    h.Drag({900, 300}, {300, 300}, 0.3);
    // The view has to be at rest here, since its position is compared with the target's after the
    // return.
    h.StepSeconds(1);
    const Vector3 there = cam->followTarget->position();

    cam->PrepareCameraForMiniGame();
    h.StepSeconds(0.5);
    Transform* view = Camera::main()->transform();
    EXPECT_EQ(view->position(), (Vector3{0, 0, -10}));
    // With nothing to follow, the virtual camera leaves the view at the origin, while the target
    // keeps its place in the world for the return.
    EXPECT_EQ(cam->virtualCamera->follow.get(), nullptr);

    cam->ResetCameraForMainMenu();
    h.Step();
    EXPECT_EQ(cam->followTarget->position(), there);
    // Within a single frame the view is back to 1e-3, so it jumps there instead of easing over
    // with the damping of 0.25.
    EXPECT_NEAR(view->position().x, there.x, 1e-3f);
    EXPECT_EQ(cam->virtualCamera->follow.get(), cam->followTarget.get());
}

TEST(WorldCamera, AMiniGameKeepsTheDesignWidthInSightOnNarrowScreens) {
    struct Case {
        int w, h;
        // The larger of 7.68 and 10.24 / aspect. A square screen needs 10.24, as 2 x 10.24 x 1 =
        // 20.48. At 4 : 3 the size of 7.68 gives exactly that width, and 16 : 9 shows more.
        float orthoSize;
    };
    for (const Case& c : {Case{1024, 768, 7.68f}, Case{1280, 720, 7.68f}, Case{900, 900, 10.24f}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        Harness h;
        Rig rig = BuildRig(h, c.w, c.h);
        ASSERT_TRUE(h.RunUntil([&] { return !rig.cam->isAnimating; }, 1200));
        rig.cam->PrepareCameraForMiniGame();
        h.Step();
        EXPECT_NEAR(Camera::main()->orthographicSize(), c.orthoSize, 1e-3f);
        EXPECT_GE(2 * Camera::main()->orthographicSize() * Camera::main()->aspect(), 20.48f - 1e-3f);
        rig.cam->ResetCameraForMainMenu();
        h.Step();
        EXPECT_NEAR(Camera::main()->orthographicSize(), 7.68f, 1e-3f) << "the world at its own size again";
    }
}

// The mini-game begins ten frames into the opening, so two owners could want the camera at the
// same time.
TEST(WorldCamera, AMiniGameStartedDuringTheOpeningGetsAStillCamera) {
    Harness h;
    Rig rig = BuildRig(h, 1024, 768);
    MainCamera* cam = rig.cam;
    cam->OnAnimationDone = [&rig] { ++rig.doneCalls; };
    h.Step(10);
    cam->PrepareCameraForMiniGame();
    h.StepSeconds(8);
    EXPECT_FALSE(cam->isAnimating);
    // The callback still comes, and just once, so whoever waits for the end of the opening is not
    // left waiting.
    EXPECT_EQ(rig.doneCalls, 1);
    EXPECT_FLOAT_EQ(Camera::main()->orthographicSize(), 7.68f);
    EXPECT_EQ(Camera::main()->transform()->position(), (Vector3{0, 0, -10}));
    cam->ResetCameraForMainMenu();
    // The target returns to the opening's end at 40.96, not to where it stood when the mini-game
    // began, and it is there without a further step.
    EXPECT_NEAR(cam->followTarget->position().x, 51.2f - 10.24f, 1e-3f);
}

// --- start buttons ------------------------------------------------------------------------------

// Records the messages a button sends.
class Receiver : public Component {
public:
    std::vector<std::string> got;
    // Stores the name and, if there is a string argument, a space and its text: StartGame with
    // Garage becomes "StartGame Garage". For another argument type get_if gives null and only the
    // name is stored.
    bool HandleMessage(std::string_view name, const MessageArg& arg) override {
        const auto* s = std::get_if<std::string>(&arg);
        got.push_back(std::string(name) + (s ? " " + *s : ""));
        return true;
    }
};

struct ButtonScene {
    InputTunnel* button = nullptr;
    Receiver* receiver = nullptr;
    GameManager* manager = nullptr;
};

// 1024 x 768 at orthographic size 7.68: 50 pixels per world unit; the button at the origin,
// 3 units across, i.e. the screen's centre.
ButtonScene BuildButton(Harness& h) {
    Screen::SetSize(1024, 768);
    ButtonScene s;
    h.BuildScene("button", [&](Scene&) {
        GameObject::Create("InputManager")->AddComponent<InputManager>();
        GameObject* camObject = GameObject::Create("Main Camera");
        camObject->SetTag("MainCamera");
        camObject->transform()->SetPosition({0, 0, -10});
        camObject->AddComponent<Camera>();
        // Kept in the result so that a test can set isGameStarting by hand.
        s.manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
        s.receiver = GameObject::Create("Receiver")->AddComponent<Receiver>();
        GameObject* b = GameObject::Create("Button");
        // At 50 pixels per unit the box covers 150 pixels, from x = 437 to 587 around the centre
        // at 512.
        b->AddComponent<BoxCollider2D>()->SetSize({3, 3});
        // The bounce scales this child and not the button, so the collider keeps its size while
        // pressed.
        GameObject* visual = GameObject::Create("Visual", b);
        s.button = b->AddComponent<InputTunnel>();
        s.button->target = s.receiver->gameObject();
        s.button->methodName = "StartGame";
        s.button->methodValue = "Garage";
        s.button->bounceTransform = visual->transform();
        s.button->bounceDuration = 0.2f;
    });
    return s;
}

TEST(StartButton, FiresOnlyWhenLiftedNearWhereItWentDown) {
    struct Case {
        float moveUnits;
        bool fires;
    };
    // The limit lies between 0.2 and 0.3 units, that is 10 and 15 pixels. At 0.3 the finger is
    // still well on the button and yet it must not fire; at 2.0 it has left the box, whose half
    // width is 1.5.
    const Case cases[] = {{0, true}, {0.2f, true}, {0.3f, false}, {2.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moveUnits);
        Harness h;
        ButtonScene s = BuildButton(h);
        std::vector<std::string> clicks;
        // OnClick is reached through the class, not through one button, so the listener is not
        // tied to this scene. The address of clicks is the key for removing it, which must happen
        // before clicks goes out of scope.
        InputTunnel::OnClick().Add(&clicks, [&](const std::string& v) { clicks.push_back(v); });
        h.Step();
        h.Down({512, 384});
        h.Step();
        EXPECT_TRUE(s.button->hasSelected);
        EXPECT_FLOAT_EQ(s.button->bounceTransform->localScale().x, 1) << "pressed from the next held frame";
        h.Move({512 + c.moveUnits * 50, 384});
        h.Step();
        // Beyond 1.5 units the finger is off the box, and the pressed scale is left unchecked.
        if (c.moveUnits < 1.5f) {
            EXPECT_FLOAT_EQ(s.button->bounceTransform->localScale().x, 0.9f);
        }
        h.Up({512 + c.moveUnits * 50, 384});
        h.Step();
        EXPECT_FALSE(s.button->hasSelected);
        // Longer than the bounce of 0.2 seconds, so the click, the message and the return to full
        // scale are all over before the checks.
        h.StepSeconds(0.5);
        InputTunnel::OnClick().Remove(&clicks);
        if (c.fires) {
            EXPECT_EQ(clicks, std::vector<std::string>{"Garage"});
            EXPECT_EQ(s.receiver->got, std::vector<std::string>{"StartGame Garage"});
        } else {
            EXPECT_TRUE(clicks.empty());
            EXPECT_TRUE(s.receiver->got.empty());
        }
        EXPECT_FLOAT_EQ(s.button->bounceTransform->localScale().x, 1);
    }
}

TEST(StartButton, IgnoresTouchesWhileAMiniGameStarts) {
    Harness h;
    ButtonScene s = BuildButton(h);
    h.Step();
    s.manager->isGameStarting = true;
    h.Tap({512, 384});
    h.StepSeconds(0.5);
    EXPECT_FALSE(s.button->hasSelected);
    EXPECT_TRUE(s.receiver->got.empty());
    s.manager->isGameStarting = false;
    h.Tap({512, 384});
    h.StepSeconds(0.5);
    // One message and not two: the tap made while the flag was set is dropped, not kept for later.
    // The same tap on the same spot now works, so the flag alone held it back.
    EXPECT_EQ(s.receiver->got.size(), 1u);
}

// The button has no target, no bounceTransform and no GameManager in the scene, and it must still
// raise its click.
TEST(StartButton, WithoutTargetOrGameManagerOnlyTheClickIsRaised) {
    Harness h;
    Screen::SetSize(1024, 768);
    InputTunnel* button = nullptr;
    h.BuildScene("lonely", [&](Scene&) {
        GameObject::Create("InputManager")->AddComponent<InputManager>();
        GameObject* camObject = GameObject::Create("Main Camera");
        camObject->SetTag("MainCamera");
        camObject->transform()->SetPosition({0, 0, -10});
        camObject->AddComponent<Camera>();
        GameObject* b = GameObject::Create("Button");
        b->AddComponent<BoxCollider2D>()->SetSize({3, 3});
        button = b->AddComponent<InputTunnel>();
        button->methodName = "StartGame";
        button->methodValue = "Garage";
        button->deactivateSelf = true;
    });
    int clicks = 0;
    InputTunnel::OnClick().Add(&clicks, [&](const std::string&) { ++clicks; });
    h.Step();
    h.Tap({512, 384});
    h.StepSeconds(0.5);
    InputTunnel::OnClick().Remove(&clicks);
    EXPECT_EQ(clicks, 1);
    // A button without a target must not even try to send, which would show up in the log.
    EXPECT_EQ(h.CountLogs("SendMessage"), 0);
    EXPECT_FALSE(button->gameObject()->activeSelf()) << "deactivateSelf";
}

// --- the world in "Main" ------------------------------------------------------------------------

class MainWorld : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // The stable's button starts the fixture mini-game until the real one is built.
        if (!SceneManager::IsRegistered("Stable")) RegisterFixtureMiniGame("Stable");
    }
    // Finds a start button by the scene name it sends. The list holds a more general type, hence
    // the cast; entries of another type are skipped, and null means that no button starts this
    // scene.
    InputTunnel* Button(const std::string& scene) const {
        for (auto& t : GameManager::GetInstance()->tunnels)
            if (auto* tunnel = dynamic_cast<InputTunnel*>(t.get()); tunnel && tunnel->methodValue == scene) return tunnel;
        return nullptr;
    }
    // Holds only for the view of this moment, so it is asked for again before each tap, once the
    // camera has moved.
    Vector2 OnScreen(InputTunnel* t) const {
        return Camera::main()->WorldToScreenPoint(t->transform()->position()).xy();
    }
    MainCamera* Cam() const { return dynamic_cast<MainCamera*>(GameManager::GetInstance()->cameraControl.get()); }
};

TEST_F(MainWorld, ButtonsOfUnbuiltMiniGamesStayHidden) {
    Screen::SetSize(1024, 768);
    LoadMain();
    // Checked first, so that the loop below can count on one button for each of the eight places.
    ASSERT_EQ(GameManager::GetInstance()->tunnels.size(), 8u);
    for (const auto& place : World::Places()) {
        InputTunnel* t = Button(place.sceneName);
        ASSERT_NE(t, nullptr) << place.sceneName;
        // Compares with the registry instead of a fixed list, so the test stays right whichever
        // mini-games are registered.
        EXPECT_EQ(t->gameObject()->activeSelf(), SceneManager::IsRegistered(place.sceneName)) << place.sceneName;
    }
    EXPECT_TRUE(Button("Stable")->gameObject()->activeSelf());
}

TEST_F(MainWorld, ATapDuringTheOpeningDoesNothingAndAfterItStartsTheGameAndHomeRestoresTheView) {
    Screen::SetSize(1024, 768);
    LoadMain();
    InputTunnel* stable = Button("Stable");
    ASSERT_TRUE(Cam()->isAnimating);
    // During the opening the button component itself is switched off, which is why the tap below
    // has no effect.
    EXPECT_FALSE(stable->enabled());
    h.Step(30);
    h.Tap(OnScreen(stable));
    h.StepSeconds(0.5);
    EXPECT_FALSE(GameManager::IsGameStarting());

    ASSERT_TRUE(h.RunUntil([this] { return !Cam()->isAnimating; }, 1200));
    EXPECT_TRUE(stable->enabled());
    // Scroll a little, then start the stable.
    h.Drag({300, 200}, {500, 200}, 0.3);
    // Lets the damped view come to rest, since both the saved view and the tap's pixel are taken
    // from it.
    h.StepSeconds(1);
    const Vector3 before = Cam()->followTarget->position();
    const Vector3 viewBefore = Camera::main()->transform()->position();
    h.Tap(OnScreen(stable));
    ASSERT_TRUE(h.RunUntil([] { return GameManager::IsGameStarted(); }, 600));
    EXPECT_EQ(Camera::main()->transform()->position().xy(), (Vector2{0, 0}));
    EXPECT_EQ(Camera::main()->backgroundColor(), MiniGames::Find("Stable")->background);

    GameManager::EndGame();
    ASSERT_TRUE(h.RunUntil([this] { return Idle(); }, 600));
    h.Step();
    // Exact, because the target must be put back where it was; the view only has to come close to
    // its old place.
    EXPECT_EQ(Cam()->followTarget->position(), before);
    EXPECT_NEAR(Camera::main()->transform()->position().x, viewBefore.x, 1e-2f);
    EXPECT_TRUE(World()->activeSelf());
}

}  // namespace
}  // namespace hayloft::test
