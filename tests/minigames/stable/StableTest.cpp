// The stable played through the game flow on its real scene: painting strokes and the colour
// put away, tack put on and taken off, the chest, comb and yarn on the hair, brushing, rocking,
// neighs and the hints.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/InputManager.h"
#include "minigames/stable/StableController.h"
#include "minigames/stable/StableHorse.h"
#include "minigames/stable/StableHorseHair.h"
#include "minigames/stable/StableItem.h"
#include "minigames/stable/StableScene.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/services/Settings.h"
#include "services/TempStore.h"
#include "shell/flow/GameManager.h"
#include "shell/flow/IngameHUD.h"
#include "shell/main/MainScene.h"
#include "support/Harness.h"

using namespace engine;
using hayloft::test::Harness;
using EHelp = StableController::EHelp;
using EType = StableItem::EType;

namespace {

// Each test gets its own fixture, so every test starts from a freshly started game. The raw
// pointers are borrowed from the loaded scene and hold only while it stays loaded; the test that
// leaves the game does not touch them afterwards. Input goes in through the harness in screen
// coordinates, and a step must follow before its effect can be checked.
class Stable : public ::testing::Test {
protected:
    void SetUp() override {
        h.LoadScene(MainScene::kName);
        h.Step();
        // Taken before the game is asked to start, so it is a lower bound for any moment counted
        // from the stable's own start.
        startTime = Time::time();
        GameManager::StartGame(stable::kSceneName, Color::white());
        // The limit turns a start that never comes into a failure instead of an endless loop. A
        // fatal failure in SetUp makes gtest skip the test body, so the tests can use root,
        // controller and horse without checking them again.
        ASSERT_TRUE(h.RunUntil([] { return GameManager::IsGameStarted(); }, 400));
        root = GameObject::Find(stable::kRootName);
        ASSERT_NE(root, nullptr);
        controller = root->GetComponentInChildren<StableController>();
        ASSERT_NE(controller, nullptr);
        horse = controller->horse.get();
        ASSERT_NE(horse, nullptr);
        h.Step(2);
    }

    // Goes through the main camera as it is at the time of the call, so a point on something that
    // moves has to be converted afresh for each touch.
    Vector2 Screen(Vector3 world) const { return Camera::main()->WorldToScreenPoint(world).xy(); }
    // The path is relative to the stable's root. EXPECT is used because gtest's ASSERT macros only
    // work in functions that return void; the failure text carries the path that was not found.
    Transform* Find(const std::string& path) const {
        Transform* t = root->transform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t;
    }
    StableItem* Item(const std::string& path) const { return Find(path)->GetComponent<StableItem>(); }
    // The help controller knows its hints by plain int keys, hence the cast from the enum.
    bool Done(EHelp key) const { return controller->GetHelpController().IsCompleted(static_cast<int>(key)); }

    // Finger down at from, moved in steps frames to to, held there one frame, lifted.
    void Drag(Vector3 from, Vector3 to, int steps = 8) {
        h.Down(Screen(from));
        h.Step();
        // Counting from 1 makes the last move land exactly on the target: with 8 steps the finger
        // goes to 1/8, 2/8 and so on up to 8/8 of the way. The cast matters, since dividing two
        // ints would give 0 until the last step.
        for (int i = 1; i <= steps; ++i) {
            h.Move(Screen(from + (to - from) * (static_cast<float>(i) / steps)));
            h.Step();
        }
        // Lifted at the point of the last move, so the drop happens where the item was already
        // being held. The step after it lets the game handle the lift before the caller checks
        // anything.
        h.Up(Screen(to));
        h.Step();
    }
    void TapAt(Vector3 at) {
        h.Tap(Screen(at));
        h.Step();
    }
    void ChooseColour(int pot) { TapAt(Find("Props/Palette/Pot" + std::to_string(pot))->position()); }
    Vector3 OnHorse(Vector3 local) const { return horse->transform()->TransformPoint(local); }
    // Compares the painter's working texture with the source it started from, pixel by pixel. A
    // pixel painted twice counts once, and one painted in the colour it already had does not
    // count. Both textures must have the same size, because one index runs through both.
    int PaintedPixels() const {
        const Texture& now = *horse->bodyPainter->texture();
        const Texture& was = *horse->bodyPainter->srcTexture();
        int n = 0;
        for (int i = 0; i < now.width() * now.height(); ++i) n += now.data()[i] != was.data()[i];
        return n;
    }
    // Touches 0.8 units below the chest's own position. The tests call it while the chest is
    // closed; closing is done by a tap on the lid instead.
    void OpenChest() { TapAt(Find("Props/Chest")->position() + Vector3{0, -0.8f, 0}); }

    // Declared before the harness on purpose: members are destroyed in reverse order, so the store
    // outlives the harness that runs the game on top of it.
    TempStore store;
    Harness h;
    float startTime = 0;
    GameObject* root = nullptr;
    StableController* controller = nullptr;
    StableHorse* horse = nullptr;
};

TEST_F(Stable, AStrokeBeginsAtTheSecondFrameOnTheHorseAndATapOnEmptySpacePutsTheColourAway) {
    ChooseColour(1);
    ASSERT_TRUE(controller->selectedColor.has_value());
    EXPECT_TRUE(Done(EHelp::ColorSelect));
    EXPECT_TRUE(controller->colorGroup->selectedBg->gameObject()->activeSelf());

    const Vector3 a = OnHorse({-0.5f, -2.3f, 0}), b = OnHorse({0.8f, -2.3f, 0});
    h.Down(Screen(a));
    h.Step();
    // The finger is held on the same point for one frame. A stroke needs two positions to run
    // between, and after this frame there is only the first.
    h.Move(Screen(a));
    h.Step();
    EXPECT_EQ(PaintedPixels(), 0) << "the first held frame only marks the start";
    EXPECT_TRUE(Done(EHelp::ColorApply));
    // One jump of 1.3 units in a single frame: the paint has to come from joining the remembered
    // point to the new one.
    h.Move(Screen(b));
    h.Step();
    EXPECT_GT(PaintedPixels(), 0);
    h.Up(Screen(b));
    h.Step();
    // With no point remembered after the lift, the next stroke has nothing old to be joined to.
    EXPECT_FALSE(controller->lastPaintPosition.has_value());
    EXPECT_TRUE(controller->selectedColor.has_value()) << "lifting over the horse keeps the colour";

    // A stroke that comes in from outside starts where it enters the horse.
    const int before = PaintedPixels();
    // The outside point is given in world space, the other two in the horse's space, so they
    // follow the horse if its place in the scene changes.
    const Vector3 outside{-1.0f, 3.5f, 0}, entry = OnHorse({-0.5f, -1.6f, 0}), c = OnHorse({-0.5f, -2.6f, 0});
    h.Down(Screen(outside));
    h.Step();
    h.Move(Screen(outside + Vector3{0.1f, 0, 0}));
    h.Step();
    // The finger jumps from the wall straight onto the horse. If that whole way were painted, the
    // count would rise here; it must stay the same, since this frame only sets the starting point.
    h.Move(Screen(entry));
    h.Step();
    EXPECT_EQ(PaintedPixels(), before);
    // One unit further down inside the horse, the first stretch with both ends on it, and so the
    // first to leave paint.
    h.Move(Screen(c));
    h.Step();
    EXPECT_GT(PaintedPixels(), before);
    h.Up(Screen(c));
    h.Step();

    TapAt({3.0f, 4.5f, 0});  // bare wall
    EXPECT_FALSE(controller->selectedColor.has_value());
    // The colour is gone right after the tap, while the palette highlight is only looked at after
    // two more frames.
    h.Step(2);
    EXPECT_FALSE(controller->colorGroup->selectedBg->gameObject()->activeSelf());
}

TEST_F(Stable, PickingUpAnItemPutsTheColourAwayAndWornTackStaysOnWhileAColourIsChosen) {
    OpenChest();
    // The blankets lie inside the chest and are hidden while it is closed, so it has to be opened
    // before one can be dragged.
    StableItem* blanket = Item("Props/Chest/Open/Inside/blanket_blue");
    Drag(blanket->transform()->position(), OnHorse({0, -2, 0}));
    ASSERT_EQ(horse->tack.blanketItem(), blanket);

    ChooseColour(3);
    ASSERT_TRUE(controller->selectedColor.has_value());
    // The same point takes the worn blanket off when no colour is chosen, as the chest test shows.
    // The chosen colour is thus the one thing that decides what this touch does.
    const Vector3 worn = OnHorse({0.05f, -1.95f, 0});
    h.Down(Screen(worn));
    h.Step(2);
    h.Up(Screen(worn));
    h.Step();
    EXPECT_EQ(horse->tack.blanketItem(), blanket) << "with a colour in hand the blanket is painted on, not taken off";
    // A worn blanket's item stays switched off, because the horse shows a drawing of its own in
    // its place.
    EXPECT_FALSE(blanket->gameObject()->activeSelf());

    StableItem* brush = Item("Props/Shelf/brush");
    h.Down(Screen(brush->transform()->position()));
    h.Step();
    // One frame after the touch the brush is in hand and the colour is gone, before the finger has
    // moved or lifted. No frame may pass in which an item and a colour are held together.
    EXPECT_TRUE(brush->isSelected());
    EXPECT_FALSE(controller->selectedColor.has_value());
    EXPECT_TRUE(controller->audioItemSelect->isPlaying());
    h.Up(Screen(brush->transform()->position()));
    h.Step(2);
    EXPECT_FALSE(controller->colorGroup->selectedBg->gameObject()->activeSelf()) << "the palette highlight is gone";
}

TEST_F(Stable, ASaddleSitsOnTheHorseAndGoesBackToItsRackWhenDroppedAway) {
    StableItem* saddle = Item("Props/WallLeft/saddle");
    // Parent and place are noted before the drag, because wearing the saddle hangs it under the
    // horse and the rack could no longer be read from it.
    Transform* rack = saddle->transform()->parent();
    const Vector3 home = saddle->transform()->localPosition();
    Drag(saddle->transform()->position(), OnHorse({0, -1.5f, 0}));
    EXPECT_EQ(horse->tack.saddleItem(), saddle);
    EXPECT_EQ(saddle->transform()->parent(), horse->tack.saddleParent.get());
    // It was dropped at a freely chosen point, yet its position relative to the new parent is
    // zero: the saddle snaps into its slot instead of staying where the finger let go.
    EXPECT_NEAR(saddle->transform()->localPosition().magnitude(), 0, 1e-5f);
    EXPECT_TRUE(Done(EHelp::Saddle));
    EXPECT_EQ(saddle->GetComponent<SpriteRenderer>()->sortingLayerName(), "Default") << "off the drag layer once worn";

    // Worn, it can be picked up again and taken off.
    Drag(saddle->transform()->position(), {5.0f, 4.5f, 0});
    EXPECT_EQ(horse->tack.saddleItem(), nullptr);
    EXPECT_EQ(horse->tack.prevSaddleParent(), nullptr);
    EXPECT_EQ(saddle->transform()->parent(), rack);
    // The rack is its parent again straight after the drop, but the way back takes time, so the
    // position is compared only after two seconds.
    h.StepSeconds(2);
    EXPECT_LT(Vector3::Distance(saddle->transform()->localPosition(), home), 1e-3f) << "back on its rack";
}

TEST_F(Stable, TheChestOpensAndBlanketsSwapAndComeOffIntoTheFinger) {
    GameObject* inside = controller->helpChestContent.get();
    ASSERT_FALSE(inside->activeInHierarchy());
    // A hint for a blanket would point at something that cannot be seen while the chest is closed,
    // so it may not run until the content shows.
    EXPECT_FALSE(controller->CanRunHelp(static_cast<int>(EHelp::Blanket)));
    OpenChest();
    ASSERT_TRUE(inside->activeInHierarchy());
    h.Step();
    EXPECT_TRUE(Done(EHelp::Chest));
    EXPECT_TRUE(controller->CanRunHelp(static_cast<int>(EHelp::Blanket)));

    StableItem* red = Item("Props/Chest/Open/Inside/blanket_red");
    StableItem* green = Item("Props/Chest/Open/Inside/blanket_green");
    // Kept relative to the parent, the same frame of reference in which the return is checked
    // further down.
    const Vector3 redHome = red->transform()->localPosition();
    Drag(red->transform()->position() + Vector3{-0.4f, 0, 0}, OnHorse({0, -2, 0}));
    ASSERT_EQ(horse->tack.blanketItem(), red);
    EXPECT_FALSE(red->gameObject()->activeSelf());
    // The horse's drawing and the chest's item are matched by name: the child of the blanket group
    // that shows must be called like the item that was dropped.
    EXPECT_EQ(horse->tack.blanketGroup->GetFirstActive()->name(), "blanket_red");
    EXPECT_TRUE(Done(EHelp::Blanket));

    // Dropped onto a horse that already wears the red one. Only one blanket can be worn, so the
    // swap has to put on the new one, switch the old item back on and send it home.
    Drag(green->transform()->position() + Vector3{0.4f, 0, 0}, OnHorse({0, -2, 0}));
    EXPECT_EQ(horse->tack.blanketItem(), green);
    EXPECT_EQ(horse->tack.blanketGroup->GetFirstActive()->name(), "blanket_green");
    EXPECT_TRUE(red->gameObject()->activeSelf()) << "the first one goes home";
    EXPECT_TRUE(red->isReturning());
    h.StepSeconds(2);
    EXPECT_LT(Vector3::Distance(red->transform()->localPosition(), redHome), 1e-3f);

    // Closed again, then the worn blanket is touched: the chest opens and the blanket is in hand.
    TapAt(Find("Props/Chest/Open/Lid")->position());
    ASSERT_FALSE(inside->activeInHierarchy());
    const Vector3 worn = OnHorse({0.05f, -1.95f, 0});
    // A single frame with the finger down has to do everything checked below: open the chest,
    // clear the horse, switch the item on and put it in hand.
    h.Down(Screen(worn));
    h.Step();
    // The green item is kept inside the chest, so switching it on would show nothing while its
    // parent stays hidden. Taking the blanket off therefore has to open the chest as well.
    EXPECT_TRUE(inside->activeInHierarchy());
    EXPECT_EQ(horse->tack.blanketItem(), nullptr);
    EXPECT_FALSE(horse->tack.blanketGroup->HasAnyActive());
    EXPECT_TRUE(green->gameObject()->activeSelf());
    EXPECT_TRUE(green->isSelected());
    const Vector3 away{3.0f, 4.5f, 0};
    h.Move(Screen(away));
    h.Step();
    // The worn blanket was touched at some point of the horse, far from where the item lay in the
    // chest. That distance must not be kept as a grab offset, or the blanket would float beside
    // the finger.
    EXPECT_LT(Vector3::Distance(green->transform()->position(), away), 0.05f) << "it sits right under the finger";
    h.Up(Screen(away));
    h.Step();
    EXPECT_TRUE(green->isReturning());
}

TEST_F(Stable, UnderAWornSaddleTheBlanketStaysWithinReachWhereverItShows) {
    StableItem* saddle = Item("Props/WallLeft/saddle");
    // The saddle goes on first here, so the blanket has to slide in beneath one that is already
    // worn.
    Drag(saddle->transform()->position(), OnHorse({-0.1f, -1.3f, 0}));
    ASSERT_EQ(horse->tack.saddleItem(), saddle);
    OpenChest();
    StableItem* blue = Item("Props/Chest/Open/Inside/blanket_blue");
    // Points where the worn blanket shows beside and below the saddle (horse space).
    const Vector3 shows[] = {{-1.2f, -1.6f, 0}, {1.0f, -1.6f, 0}, {-0.1f, -2.45f, 0}, {1.4f, -2.3f, 0}};
    // Each round puts the blanket on and takes it off again at another point. The trace names the
    // point in a failure, as all rounds share the same lines.
    for (const Vector3& local : shows) {
        SCOPED_TRACE(fmt::format("{} {}", local.x, local.y));
        // The start of the drag is read anew in each round and relies on the blanket having come
        // home at the end of the round before.
        Drag(blue->transform()->position(), OnHorse({0, -2, 0}));
        ASSERT_EQ(horse->tack.blanketItem(), blue);
        h.Down(Screen(OnHorse(local)));
        h.Step(3);
        EXPECT_EQ(horse->tack.blanketItem(), nullptr) << "the blanket comes off into the finger";
        EXPECT_TRUE(blue->isSelected());
        // The saddle lies on top, and its touch area must not reach these points, or it would take
        // the finger in the blanket's place.
        EXPECT_FALSE(saddle->isSelected());
        h.Up(Screen(OnHorse(local)));
        h.StepSeconds(1.5);  // back in the chest
    }
    // The seat itself is the saddle's.
    const Vector3 seat = OnHorse({-0.1f, -0.9f, 0});
    h.Down(Screen(seat));
    h.Step(3);
    EXPECT_TRUE(saddle->isSelected());
    const Vector3 away{3.0f, 4.5f, 0};
    h.Move(Screen(away));
    h.Step();
    h.Up(Screen(away));
    h.StepSeconds(1.5);
    EXPECT_EQ(horse->tack.saddleItem(), nullptr);
    // The exact size is compared because the box changes with wearing. If it were not restored,
    // the saddle on its rack could only be grabbed by part of its drawing.
    EXPECT_EQ(static_cast<BoxCollider2D*>(saddle->collider2D())->size(), Vector2(2.4f, 2.0f))
        << "back on its rack, the whole drawing takes a touch again";
}

TEST_F(Stable, TheCombStepsTheHairOnEntryAndAgainAfterEachStretchOfMovement) {
    StableItem* comb = Item("Props/Shelf/comb");
    StableHorseHair* mane = horse->grooming.hairs[0].get();
    // Counts the locks shown in the second style. It starts at zero and grows as locks are moved
    // over from the first style, so it tells how many changes the comb has made.
    auto shownStyle1 = [&] {
        int n = 0;
        for (auto& s : mane->groups[1].objects) n += s->activeSelf();
        return n;
    };
    const Vector3 inMane = mane->transform()->position();
    h.Down(Screen(comb->transform()->position()));
    h.Step();
    EXPECT_NEAR(comb->transform()->localEulerAngles().z, StableItem::kCombHeldAngle, 1e-3f);
    // The item reports where it is before it follows the finger: it arrives a frame later.
    h.Move(Screen(inMane));
    h.Step(2);
    EXPECT_EQ(shownStyle1(), 1) << "entering the mane changes one lock at once";
    EXPECT_TRUE(Done(EHelp::Comb));
    // Time alone must not count towards the next lock; two seconds inside the mane without
    // movement leave the count at one.
    h.StepSeconds(2);
    EXPECT_EQ(shownStyle1(), 1) << "a comb kept still changes nothing more";

    // Moving: one more lock per brushMinDuration seconds of movement.
    const int frames = static_cast<int>(std::round(horse->grooming.brushMinDuration * 60));
    // Counts the frames spent in the loop, and its parity also picks the finger's position.
    int moved = 0;
    // Stops at the next change, or after three times the expected frames if none comes. The
    // offsets run 0, 0.1, 0, 0.1, so the finger moves from frame to frame yet never leaves the
    // mane.
    while (shownStyle1() == 1 && moved < 3 * frames) {
        h.Move(Screen(inMane + Vector3{(moved % 2) * 0.1f, 0, 0}));
        h.Step();
        ++moved;
    }
    EXPECT_EQ(shownStyle1(), 2);
    // A duration of 0.5 s, say, would mean 30 frames at 60 a second. The two frames of slack take
    // up the first round, which repeats the old position, and the frame by which the comb trails
    // the finger.
    EXPECT_NEAR(moved, frames, 2);
    h.Up(Screen(inMane));
    h.Step();
}

TEST_F(Stable, YarnColoursTheLockUnderItsTipInEveryStyleOnce) {
    StableItem* yarn = Item("Props/Basket/yarn_purple");
    // The yarn's own sprite gives the expected colour, so the test holds whatever shade the scene
    // uses.
    const Color purple = yarn->GetComponent<SpriteRenderer>()->color();
    StableHorseHair* mane = horse->grooming.hairs[0].get();
    Transform* tip = Find("Props/Basket/yarn_purple/Tip");
    GameObject* lock = mane->groups[0].objects[3].get();
    // Low on the top lock, where only it lies.
    const Vector3 target = lock->transform()->TransformPoint({0, -1.2f, 0});

    h.Down(Screen(yarn->transform()->position()));
    h.Step();
    EXPECT_TRUE(tip->gameObject()->activeSelf()) << "the tuft pops out";
    // The yarn follows the finger, but it colours at its tip. Adding the gap between the two puts
    // the tip on the target: with a tip one unit below the yarn, the finger has to go one unit
    // above the lock. Measured after the pick-up, when the yarn is in its held state.
    const Vector3 offset = yarn->transform()->position() - tip->position();
    h.Move(Screen(target + offset));
    h.Step(2);
    // The lock with the same index is checked in the hidden styles too; otherwise combing on to
    // another style would bring the old colour back.
    for (auto& group : mane->groups) {
        const Color c = group.objects[3]->GetComponent<SpriteRenderer>()->color();
        EXPECT_NEAR(c.r, purple.r, 1e-4f);
        EXPECT_NEAR(c.b, purple.b, 1e-4f);
    }
    EXPECT_TRUE(horse->grooming.audioHairColorChange->isPlaying());
    EXPECT_TRUE(Done(EHelp::Yarn));
    // Silenced by hand, so that a sound heard after the next move can only come from a second
    // colouring.
    horse->grooming.audioHairColorChange->Stop();
    // Moves just 0.05 units, enough to count as movement while the tip stays on the same lock.
    h.Move(Screen(target + offset + Vector3{0, 0.05f, 0}));
    h.Step(2);
    EXPECT_FALSE(horse->grooming.audioHairColorChange->isPlaying()) << "a lock that has the colour already stays silent";
    h.Up(Screen(target + offset));
    h.Step();
    EXPECT_FALSE(tip->gameObject()->activeSelf());
}

TEST_F(Stable, BrushingOverTheBodyNeighsAtOnceAfterBrushingOutsideAndRocksTheHorse) {
    StableItem* brush = Item("Props/Shelf/brush");
    // Any neigh already sounding is cut off, so the checks below cannot mistake it for one caused
    // by the brush.
    horse->voice.audioNeigh->Stop(false);
    // The scene's horse neighs on its own many seconds later: every neigh here is the brush's.
    ASSERT_GT(horse->voice.nextNeighAutoSoundTime(), Time::time() + 5);
    const Vector3 body = OnHorse({-0.5f, -2.3f, 0});
    h.Down(Screen(brush->transform()->position()));
    h.Step();
    h.Move(Screen(body));
    h.Step(2);
    EXPECT_TRUE(horse->grooming.audioBrush->IsPlaying());
    EXPECT_TRUE(Done(EHelp::Brush));
    ASSERT_GT(horse->grooming.nextNeighFromBrushSoundTime(), 0) << "the first stroke draws the brushing time to a neigh";
    horse->voice.audioNeigh->Stop(false);
    h.Move(Screen({4.0f, 4.5f, 0}));  // outside the body
    h.Step(2);
    // Makes sure of silence outside the body first; without it a neigh left over from before would
    // pass the check that follows.
    ASSERT_FALSE(horse->voice.audioNeigh->IsPlaying());
    h.Move(Screen(body));
    h.Step(2);
    EXPECT_TRUE(horse->voice.audioNeigh->IsPlaying()) << "back on the body it neighs at once";
    // Ten moves of 0.1 add up to one unit to the right, all in small steps as a real brush stroke
    // would be.
    for (int i = 1; i <= 10; ++i) {
        h.Move(Screen(body + Vector3{0.1f * i, 0, 0}));
        h.Step();
    }
    EXPECT_GT(horse->rocking.rotateDelta(), 0) << "brushing to the right tips the horse";
    // Euler angles run from 0 to 360, so a small tilt to the right reads as, say, 355. Taking off
    // 360 gives -5, and the sign shows the direction.
    EXPECT_LT(horse->transform()->localEulerAngles().z > 180 ? horse->transform()->localEulerAngles().z - 360
                                                              : horse->transform()->localEulerAngles().z,
              0);
    h.Up(Screen(body));
    h.Step();
}

TEST_F(Stable, LetGoAtFullTiltTheHorseSwingsThroughRestLosingSpeedAndSettles) {
    Transform* handle = horse->rocking.rotateBox->transform();
    const Vector3 at = handle->position();
    h.Down(Screen(at));
    h.Step();
    EXPECT_TRUE(horse->rocking.isRotateHandleSelected());
    // Twenty moves of 0.4 pull the finger 8 units away, far past the end of the rocker. The tilt
    // must stop at exactly 1 and not grow with the finger.
    for (int i = 1; i <= 20; ++i) {
        h.Move(Screen(at + Vector3{0.4f * i, 0, 0}));
        h.Step();
    }
    ASSERT_FLOAT_EQ(horse->rocking.rotateDelta(), 1);
    EXPECT_TRUE(horse->rocking.audioRock->isPlaying());
    h.Up(Screen(at + Vector3{8, 0, 0}));
    h.Step();
    EXPECT_FALSE(horse->rocking.isRotateHandleSelected());

    // At each pass through rest the speed drops to a quarter (and the pull of that frame).
    int passes = 0;
    for (int frame = 0; frame < 600 && passes < 2; ++frame) {
        // Both values are read before the step, since the step that crosses rest is the one that
        // changes the speed.
        const float before = horse->rocking.rotateDelta(), speed = horse->rocking.rotateSpeed();
        h.Step();
        // A change of sign, such as 0.1 to -0.05, is a pass through rest. Landing on exactly 0 is
        // left out: that is the horse coming to a stop, and going from 0.1 to 0 would otherwise
        // look like a pass.
        if ((before > 0) != (horse->rocking.rotateDelta() > 0) && horse->rocking.rotateDelta() != 0) {
            ++passes;
            const float dt = Time::deltaTime();
            // A speed of 2 before the pass should read about 0.5 after it at a scale of a quarter.
            // The tolerance is what one frame's pull can take away, with one percent more for
            // rounding.
            EXPECT_NEAR(std::fabs(horse->rocking.rotateSpeed()), std::fabs(speed) * horse->rocking.rotateSpeedScaleSide,
                        horse->rocking.rotateSpeedLoss * dt * 1.01f);
        }
    }
    EXPECT_EQ(passes, 2);
    // Comparing a float with exactly 0 works because the horse settles on rest itself and does not
    // creep towards it for ever.
    ASSERT_TRUE(h.RunUntil([&] { return horse->rocking.rotateDelta() == 0; }, 1200));
    // A quaternion with w of 1 is no rotation at all, so the horse stands upright again and not
    // merely near it.
    EXPECT_NEAR(horse->transform()->localRotation().w, 1, 1e-6f);
    h.Step(10);
    EXPECT_FALSE(horse->rocking.audioRock->isPlaying()) << "a horse at rest is silent";
}

TEST_F(Stable, TheHorseNeighsOnItsOwnNoSoonerThanThreeSecondsAfterTheStart) {
    // Read before waiting, because the neigh itself draws a new time and overwrites this one.
    const float due = horse->voice.nextNeighAutoSoundTime();
    EXPECT_GE(due, startTime + 3 + horse->voice.autoNeighAudioRange.x);
    // 60 * 30 frames are half a minute of game time at 60 frames a second.
    ASSERT_TRUE(h.RunUntil([&] { return horse->voice.audioNeigh->IsPlaying(); }, 60 * 30));
    EXPECT_GE(Time::time() + 1e-3f, due);
    // The slack of 0.1 covers the time between the draw and this check, which may come a frame
    // later.
    EXPECT_GE(horse->voice.nextNeighAutoSoundTime(), Time::time() + horse->voice.autoNeighAudioRange.x - 0.1f) << "the next one drawn";
}

TEST_F(Stable, HintsFollowTheirOrderAndOnlyRunWhenTheyCan) {
    HelpController& help = controller->GetHelpController();
    // The list follows the order of the hints and not that of the enum: Saddle is key 2 but comes
    // fifth, after Comb with 3 and Yarn with 4.
    EXPECT_EQ(help.pendingKeys(),
              (std::vector<int>{0, 1, 3, 4, 2, 5, 6, 7}));  // ColorSelect, ColorApply, Comb, Yarn, Saddle, Brush, Chest, Blanket
    ASSERT_TRUE(h.RunUntil([&] { return help.isHelping(); }, 1200));
    EXPECT_EQ(help.currentKey(), static_cast<int>(EHelp::ColorSelect));
    EXPECT_FALSE(controller->CanRunHelp(static_cast<int>(EHelp::ColorApply))) << "no colour chosen";
    // One tap does two things for the hints: it completes the choosing of a colour and makes the
    // painting hint possible, so that one has to be the next to run.
    ChooseColour(2);
    EXPECT_TRUE(controller->CanRunHelp(static_cast<int>(EHelp::ColorApply)));
    ASSERT_TRUE(h.RunUntil([&] { return help.isHelping(); }, 1200));
    EXPECT_EQ(help.currentKey(), static_cast<int>(EHelp::ColorApply));
}

TEST_F(Stable, LeavingWithTheHomeButtonUnloadsTheStableAndCountsThePlay) {
    ChooseColour(1);
    // Leaves paint on the horse first, so that the game is left after real play and not from an
    // untouched scene.
    Drag(OnHorse({-0.5f, -2.3f, 0}), OnHorse({0.8f, -2.3f, 0}));
    h.StepSeconds(1);
    auto* rect = static_cast<RectTransform*>(IngameHUD::instance->homeButton->transform());
    // The centre of the button's rect is turned from local to world to screen space, since a
    // button's pivot need not be at its centre.
    h.Tap(Camera::main()->WorldToScreenPoint(rect->TransformPoint(rect->rect().center())).xy());
    // Waits for both flags, because the game may have stopped counting as started while its ending
    // is still under way.
    ASSERT_TRUE(h.RunUntil([] { return !GameManager::IsGameStarted() && !GameManager::IsGameEnding(); }, 600));
    h.Step(5);
    EXPECT_EQ(SceneManager::GetSceneByName(stable::kSceneName), nullptr);
    // The default of 0 would show if nothing had been counted, and 2 if leaving were counted
    // twice.
    EXPECT_EQ(Settings::GetInt("timesplayed_" + stable::kRootName, 0), 1);
    // The event is static and outlives the scene. A listener left in it would be called for a
    // destroyed horse the next time an item is dropped.
    EXPECT_FALSE(StableItem::OnItemDropCheck.HasListeners()) << "the horse stopped listening with its scene";
    // The missing first letter lets the search find both "Error" and "error".
    EXPECT_EQ(h.CountLogs("rror"), 0);
}

// --- One hair region on its own ---------------------------------------------------------------

struct HairFixture {
    Harness h;
    StableHorseHair* hair = nullptr;

    // Builds one style per group, each with the same number of locks in a row one unit apart,
    // named by style and lock. perStep is how many locks one step changes.
    explicit HairFixture(int groups, int strands, int perStep = 1) {
        h.BuildScene("Hair", [&](Scene&) {
            GameObject* go = GameObject::Create("Hair");
            go->AddComponent<CircleCollider2D>()->SetRadius(2);
            hair = go->AddComponent<StableHorseHair>();
            hair->numSpritesToChange = perStep;
            for (int g = 0; g < groups; ++g) {
                StableHorseHair::Group group;
                for (int i = 0; i < strands; ++i) {
                    GameObject* s = GameObject::Create(fmt::format("g{}s{}", g, i), go);
                    s->transform()->SetLocalPosition({static_cast<float>(i), 0, 0});
                    s->AddComponent<SpriteRenderer>();
                    // Strands overlap by half: a point between two finds both.
                    s->AddComponent<PolygonCollider2D>()->SetPoints({{-0.75f, -1}, {0.75f, -1}, {0.75f, 1}, {-0.75f, 1}});
                    group.objects.emplace_back(s);
                }
                hair->groups.push_back(std::move(group));
            }
        });
        // All locks are created switched on. After this first frame only those of the first style
        // still show, which is the state the tests start from.
        h.Step();
    }
    // Writes one digit per lock, 1 for shown, and a bar after each style: "01|10|" means lock 0
    // has moved on to the second style and lock 1 has not.
    std::string Shown() const {
        std::string out;
        for (auto& g : hair->groups) {
            for (auto& s : g.objects) out += s->activeSelf() ? '1' : '0';
            out += '|';
        }
        return out;
    }
};

TEST(StableHorseHairTest, StepsMoveLocksOneByOneThroughEveryStyleAndRoundAgain) {
    {
        // The braces end this fixture and its harness before the next one is built.
        HairFixture f(3, 2);
        EXPECT_EQ(f.Shown(), "11|00|00|");
        // Six steps are three styles times two locks. The fifth starts to move locks from the last
        // style back to the first, and the sixth ends where it all began.
        const char* expected[] = {"01|10|00|", "00|11|00|", "00|01|10|", "00|00|11|", "10|00|01|", "11|00|00|"};
        for (const char* e : expected) {
            f.hair->Step();
            EXPECT_EQ(f.Shown(), e);
        }
    }
    {
        // Three locks at two per step do not divide evenly. The first step moves locks 0 and 1;
        // the second moves lock 2 and then has one change left, which takes lock 0 on to the next
        // style, here the first again.
        HairFixture two(2, 3, 2);
        two.hair->Step();
        EXPECT_EQ(two.Shown(), "001|110|");
        two.hair->Step();
        EXPECT_EQ(two.Shown(), "100|011|") << "the rest of one style, then on into the next";
    }
    HairFixture single(1, 2);
    single.hair->Step();
    EXPECT_EQ(single.Shown(), "11|") << "one style: nothing to change";
}

TEST(StableHorseHairTest, ColourGoesToTheNearestShownLockUnderThePointInEveryStyle) {
    HairFixture f(2, 3);
    const Color blue{0, 0, 1, 1};
    auto colour = [&](int g, int i) { return f.hair->groups[g].objects[i]->GetComponent<SpriteRenderer>()->color(); };
    // The locks are 1.5 wide with centres at 0, 1 and 2, so at 1.3 lock 1 is 0.3 away and lock 2
    // is 0.7 away, while lock 0 ends at 0.75.
    EXPECT_TRUE(f.hair->ApplyColor({1.3f, 0, 0}, blue));  // over locks 1 and 2, nearer 1
    EXPECT_EQ(colour(0, 1), blue);
    EXPECT_EQ(colour(1, 1), blue) << "the same lock in the hidden style";
    EXPECT_EQ(colour(0, 2), Color::white());
    EXPECT_TRUE(f.hair->ApplyColor({1.3f, 0, 0}, blue)) << "lock 1 has it: lock 2 under the point takes it";
    EXPECT_EQ(colour(0, 2), blue);
    // Both locks under the point are blue by now, so nothing changes and the call says so.
    EXPECT_FALSE(f.hair->ApplyColor({1.3f, 0, 0}, blue));
    EXPECT_FALSE(f.hair->ApplyColor({9, 0, 0}, {1, 0, 0, 1})) << "no lock under the point";
    // Locks 0 and 1 are both 0.5 away and neither is red yet, so only their order can decide.
    EXPECT_TRUE(f.hair->ApplyColor({0.5f, 0, 0}, {1, 0, 0, 1}));  // halfway between 0 and 1: the earlier wins
    EXPECT_EQ(colour(0, 0), (Color{1, 0, 0, 1}));
}

}  // namespace
