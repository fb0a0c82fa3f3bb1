// The garage played through the game flow on its real scene: choosing, lowering and switching
// bodies, hook taps, tyres, paint, oil, nuts, the wrench, the drive-away, the onlooker and hints.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "minigames/garage/GarageController.h"
#include "minigames/garage/GarageScene.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "services/TempStore.h"
#include "services/hints/Helper.h"
#include "services/hints/TapIndicator.h"
#include "shell/flow/GameManager.h"
#include "shell/main/MainScene.h"
#include "support/Harness.h"
#include "support/TouchProbe.h"

using namespace engine;
using hayloft::test::Harness;
using hayloft::test::TapAndWatch;
using hayloft::test::TouchAnswer;
using EHelp = GarageController::EHelp;

namespace {

// Fixture that enters the garage through the game flow and hands each test a running scene with
// the body panel in place. GarageStart further down builds its own harness instead, because it
// looks at what happens before the game counts as started.
class Garage : public ::testing::Test {
protected:
    // A fatal ASSERT in here makes gtest skip the test body, so the tests can use c without
    // checking it for null.
    void SetUp() override {
        h.LoadScene(MainScene::kName);
        h.Step();
        GameManager::StartGame(garage::kSceneName, Color::white());
        ASSERT_TRUE(h.RunUntil([] { return GameManager::IsGameStarted(); }, 400));
        GameObject* root = GameObject::Find(garage::kRootName);
        ASSERT_NE(root, nullptr);
        c = root->GetComponentInChildren<GarageController>();
        ASSERT_NE(c, nullptr);
        // Started is not yet ready: the panel is still sliding in then, and a card tapped during
        // the slide chooses nothing. Waiting for isBodySelectionActive lets a test tap a card as
        // its first action.
        ASSERT_TRUE(h.RunUntil([&] { return c->bay().isBodySelectionActive(); }, 200)) << "the panel slides in at the start";
    }

    // Converts with the main camera at the moment of the call, so a screen point kept from earlier
    // is right only as long as neither the camera nor the object has moved.
    Vector2 Screen(Vector3 world) const { return Camera::main()->WorldToScreenPoint(world).xy(); }
    void TapAt(Vector3 world) { h.Tap(Screen(world)); }
    // Both ends are turned into screen points before the finger goes down. A target that moves
    // during the drag is therefore not followed.
    void DragBetween(Vector3 from, Vector3 to, double seconds = 0.4) { h.Drag(Screen(from), Screen(to), seconds); }
    HelpController& help() { return c->GetHelpController(); }
    bool Done(EHelp key) { return help().IsCompleted(static_cast<int>(key)); }

    // Borrowed pointer into the panel's list, without a range check. The tests rely on the order:
    // entry 0 brings the body named Car and entry 2 the one named Bus.
    GarageBodyItem* Entry(int i) { return c->bodySelection->GetItems()[static_cast<size_t>(i)].get(); }
    // Taps entry i and waits until its body stands on the floor and the hook has gone up.
    GarageBody* Choose(int i) {
        TapAt(Entry(i)->transform()->position());
        // Four conditions have to hold in the same frame. A body exists as soon as the card is
        // taken, but it still hangs; after it is let go the hook is still travelling; and during a
        // switch the active body may be the old one that is about to be lifted away.
        const bool landed = h.RunUntil([&] { return c->bay().activeBody() && !c->bay().activeBody()->IsAttached() && !c->hook->isMoving &&
                                                    !c->bay().isSwitchingBody(); },
                                       900)
                                .has_value();
        // An ASSERT cannot be used here because it returns without a value, and this function
        // returns a pointer. After a failure the caller still gets whatever body is active,
        // possibly none.
        EXPECT_TRUE(landed);
        h.StepSeconds(1);  // settle on the suspension
        return c->bay().activeBody();
    }
    // Needs an active body, and reads the position afresh on each call because the body moves on
    // its suspension.
    Vector3 WheelAt(int i) { return c->bay().activeBody()->GetWheel(i)->transform()->position(); }
    Vector3 TyreSlot(int i) { return c->tires->availableItems[static_cast<size_t>(i)]->transform()->position(); }
    // Drags shelf tyre 0 to wheel 0 and tyre 1 to wheel 1, which is enough for HasAllWheelsSprite.
    // It needs a body on the floor and the panel put away, since the tyres are disabled while the
    // panel is up.
    void FitTyres() {
        for (int i = 0; i < 2; ++i) DragBetween(TyreSlot(i), WheelAt(i));
        h.Step(2);
    }
    // Takes the middle of the frame collider's world bounds and shifts it sideways by x units.
    // Nuts stay on the frame but not on a wheel, so the tests aim with this rather than with the
    // centre of the whole body.
    Vector3 FrameSpot(float x) {
        const Bounds b = c->bay().activeBody()->GetFrameCollider()->bounds();
        return {b.center.x + x, b.center.y, 0};
    }
    // Picks the first colour, draws one stroke across the body and puts the colour down again.
    void PaintAStroke() {
        ColorSelect* red = c->colorSelectGroup->GetColorSelects()[0].get();
        // This takes the colour only if a body is ready for painting; with no body the tap leaves
        // no active colour and the stroke would paint nothing.
        TapAt(red->transform()->position());
        const Vector3 centre = c->bay().activeBody()->collider2D()->bounds().center;
        DragBetween(centre - Vector3{1.5f, 0, 0}, centre + Vector3{1.5f, 0, 0}, 0.5);
        // The same pot toggles, so this second tap puts the colour down. Leaving it out would let
        // later drags in the test start with a colour still in hand.
        TapAt(red->transform()->position());
        h.Step(3);
    }
    // Opens the middle drawer and carries a nut from it to to.
    void CarryNut(Vector3 to) {
        GarageDrawer* drawer = c->helpDrawer->gameObject()->GetComponent<GarageDrawer>();
        // A tap toggles the drawer, so tapping one that is already open would shut it. The check
        // lets a test carry several nuts in a row.
        if (!drawer->isOpen()) {
            TapAt(drawer->transform()->position());
            h.Step();
        }
        // The drag begins on the drawer itself, which has to be open by now for a nut to come
        // along with the finger.
        DragBetween(drawer->transform()->position(), to, 0.5);
        h.Step();
    }

    // Members are built in this order and destroyed in reverse, so the store exists before the
    // harness starts and outlives it. Keep it declared first.
    TempStore store;
    Harness h;
    // Points into the loaded scene and is not owned here; SetUp fills it in.
    GarageController* c = nullptr;
};

TEST_F(Garage, AChosenBodyComesDownOnTheHookDropsOntoItsWheelsAndTheDriverWalksIn) {
    EXPECT_FALSE(c->bay().activeBody());
    EXPECT_FALSE(c->character->enabled()) << "no driving without a body";
    // A second tap inside the quarter second chooses nothing more.
    TapAt(Entry(0)->transform()->position());
    // Both taps fall before the wait below. The name Car checked afterwards shows that the first
    // one won, as entry 2 would have brought the Bus.
    TapAt(Entry(2)->transform()->position());
    ASSERT_TRUE(h.RunUntil([&] { return static_cast<bool>(c->bay().activeBody()); }, 60));
    GarageBody* body = c->bay().activeBody();
    EXPECT_EQ(body->gameObject()->name(), "Car");
    EXPECT_TRUE(body->IsAttached());
    // While it hangs the body is Static, so physics does not pull it off the hook. Letting go
    // makes it Dynamic, and from then on it falls and settles on its wheels.
    EXPECT_EQ(body->rigidbody2D()->bodyType(), RigidbodyType2D::Static);
    EXPECT_TRUE(Done(EHelp::ChooseVehicle));
    EXPECT_FALSE(c->paint().meshPainter()) << "no painting while it hangs";
    h.StepSeconds(0.6);
    ASSERT_TRUE(h.RunUntil([&] { return !body->IsAttached(); }, 600));
    EXPECT_EQ(body->rigidbody2D()->bodyType(), RigidbodyType2D::Dynamic);
    // The painter is handed over on release, not when the body is created, which is why the same
    // call gave nothing while the body was hanging.
    EXPECT_EQ(c->paint().meshPainter(), body->painter());
    EXPECT_TRUE(h.RunUntil([&] { return c->audios.vehicleHitGround->isPlaying(); }, 60)) << "it lands with a thump";
    ASSERT_TRUE(h.RunUntil([&] { return !c->hook->isMoving; }, 600));
    // The hook's place of rest is five units below startPosition, not startPosition itself.
    EXPECT_NEAR(c->hook->transform()->position().y, c->hook->startPosition.y - 5, 1e-3f);
    h.StepSeconds(1);
    EXPECT_LT(std::abs(body->GetWheel(0)->transform()->position().y - body->GetWheel(1)->transform()->position().y), 0.05f)
        << "standing level on both wheels";
    EXPECT_LT(body->rigidbody2D()->velocity().magnitude(), 0.2f);
    // The driver's standing place is the local origin of its parent, so a local position near zero
    // means that it has finished walking in.
    EXPECT_LT(c->character->transform()->localPosition().magnitude(), 1e-3f);
    EXPECT_TRUE(c->character->enabled());
    std::vector<GarageBody*> bodies;
    // Counts the bodies directly under the workshop. Looking at activeBody alone would not reveal
    // a second body that the extra tap had created beside the first.
    for (Transform* t : std::vector<Transform*>{c->workshop->transform()})
        for (int i = 0; i < t->childCount(); ++i)
            if (auto* b = t->GetChild(i)->gameObject()->GetComponent<GarageBody>()) bodies.push_back(b);
    EXPECT_EQ(bodies.size(), 1u);
}

TEST_F(Garage, TappingTheHookWhileABodyComesDownDropsItThereAndSendsTheHookUp) {
    TapAt(Entry(1)->transform()->position());
    // Waiting for a height below 4 with the hook still moving makes sure the tap comes during the
    // descent, neither at its very start nor after the body has been set down.
    ASSERT_TRUE(h.RunUntil([&] { return c->bay().activeBody() && c->hook->isMoving && c->bay().activeBody()->transform()->position().y < 4; }, 900));
    GarageBody* body = c->bay().activeBody();
    TapAt(c->hook->transform()->position());
    EXPECT_FALSE(body->IsAttached()) << "let go in mid-air";
    EXPECT_EQ(body->rigidbody2D()->bodyType(), RigidbodyType2D::Dynamic);
    ASSERT_TRUE(h.RunUntil([&] { return !c->hook->isMoving; }, 600));
    EXPECT_NEAR(c->hook->transform()->position().y, c->hook->startPosition.y - 5, 1e-3f);
    // Dropping early does not give up the choice: the body let go in mid-air is still the active
    // one.
    EXPECT_EQ(c->bay().activeBody(), body);
}

TEST_F(Garage, AHookTapAtRestTogglesThePanelAndAnotherChoiceLiftsTheOldBodyAway) {
    GarageBody* first = Choose(0);
    ASSERT_FALSE(c->bodySelection->gameObject()->activeSelf());
    // Read once and used for three taps. That works because the hook stays where it is while its
    // taps merely open and close the panel.
    const Vector3 hookAt = c->hook->transform()->position();
    TapAt(hookAt);
    ASSERT_TRUE(h.RunUntil([&] { return c->bay().isBodySelectionActive(); }, 120));
    EXPECT_FALSE(c->tires->enabled());
    TapAt(hookAt);
    // The flag falls at once, while the panel object stays active until it has slid out. The tyres
    // are checked after the slide, when they can be used again.
    EXPECT_FALSE(c->bay().isBodySelectionActive());
    ASSERT_TRUE(h.RunUntil([&] { return !c->bodySelection->gameObject()->activeSelf(); }, 120));
    EXPECT_TRUE(c->tires->enabled());
    TapAt(hookAt);
    ASSERT_TRUE(h.RunUntil([&] { return c->bay().isBodySelectionActive(); }, 120));

    TapAt(Entry(2)->transform()->position());
    // A switch goes through stages, and each wait pins one of them: the switch is under way, the
    // old body is attached to the hook again, and then a different body becomes the active one.
    ASSERT_TRUE(h.RunUntil([&] { return c->bay().isSwitchingBody(); }, 60));
    ASSERT_TRUE(h.RunUntil([&] { return first->IsAttached(); }, 600)) << "the empty hook comes down for the old body";
    ASSERT_TRUE(h.RunUntil([&] { return c->bay().activeBody() != first; }, 900));
    EXPECT_EQ(c->bay().activeBody()->gameObject()->name(), "Bus");
    // The old body is searched for by name, so it gets two frames to leave the scene after the new
    // one has taken over.
    h.Step(2);
    EXPECT_EQ(GameObject::Find("Car"), nullptr) << "the lifted body is gone";
}

TEST_F(Garage, WheelsTakeTheClosestTyreLookAndSoundAndBadIndicesAreRefused) {
    GarageBody* body = Choose(0);
    GarageWheel* w0 = body->GetWheel(0);
    GarageWheel* w1 = body->GetWheel(1);
    // The inner handler checks the message and throws the same exception on, so that EXPECT_THROW
    // still sees it. Without the rethrow the outer check would fail.
    EXPECT_THROW(
        {
            try {
                body->GetWheel(2);
            } catch (const std::out_of_range& e) {
                EXPECT_STREQ(e.what(), "Invalid index!");
                throw;
            }
        },
        std::out_of_range);
    EXPECT_THROW(body->GetWheel(-1), std::out_of_range);

    // A tyre near both wheels fits the first; a far drop changes nothing but still counts.
    InventoryItem* red = c->tires->availableItems[1]->GetItem();
    // The midpoint is equally far from both wheels, so this also settles the tie: wheel 0 takes
    // the tyre and wheel 1 stays bare.
    body->ChangeWheelSprite((w0->transform()->position() + w1->transform()->position()) * 0.5f, 100, red);
    EXPECT_FALSE(w0->IsDefaultSprite());
    EXPECT_TRUE(w1->IsDefaultSprite());
    EXPECT_EQ(body->GetWheelThatHasAudio(), w0);
    EXPECT_EQ(body->wheelAudios[0]->clip, red->GetComponent<AudioSource>()->clip);

    const float before = c->onlooker().nextAdmireTimer();
    // This drop is far from both wheels. It fits nothing, yet it completes the hint and takes 0.25
    // off the onlooker's timer just as work does.
    DragBetween(TyreSlot(2), {9, 6, 0});
    EXPECT_TRUE(w1->IsDefaultSprite());
    EXPECT_TRUE(Done(EHelp::Tire)) << "any drop counts for the hint";
    EXPECT_NEAR(c->onlooker().nextAdmireTimer(), before - 0.25f, 1e-4f);

    DragBetween(TyreSlot(3), w1->transform()->position());
    EXPECT_FALSE(w1->IsDefaultSprite());
    EXPECT_TRUE(body->HasAllWheelsSprite());
    // A new tyre replaces the look and the sound.
    DragBetween(TyreSlot(2), w0->transform()->position());
    EXPECT_EQ(body->wheelAudios[0]->clip, c->tires->availableItems[2]->GetItem()->GetComponent<AudioSource>()->clip);
    h.Step(2);
    EXPECT_EQ(c->tires->spawnParent->childCount(), 0) << "tyres always go back to the shelf";

    // The look whose name is closest wins, even without an exact match.
    const std::string blue = w0->sprites[2]->name();
    w0->ChangeSprite(blue.substr(0, blue.size() - 1) + "x");
    EXPECT_EQ(w0->spriteRenderer->sprite(), w0->sprites[2]);
    w0->Reset();
    EXPECT_TRUE(w0->IsDefaultSprite());
    // Wheel 1 still has its tyre; one bare wheel is enough to make this false.
    EXPECT_FALSE(body->HasAllWheelsSprite());
}

TEST_F(Garage, TheOilCanDripsWhenLowAndStraightensWhenLiftedAndOiledTyresSpin) {
    GarageBody* body = Choose(1);
    GarageOil* can = c->oilCan.get();
    GarageWheel* wheel = body->GetWheel(0);
    // DoWheelEffect reports whether it started a spin. It refuses in two cases tested here: the
    // wheel has no tyre, or the sound of that tyre is still playing.
    EXPECT_FALSE(body->DoWheelEffect(wheel, 0)) << "a bare wheel does not spin";
    FitTyres();
    AudioSource* tyreSound = body->wheelAudios[0].get();
    ASSERT_TRUE(tyreSound->clip);

    // Hold the can so that its drops fall onto the first wheel.
    const Vector3 home = can->transform()->position();
    // One unit below the limit makes the can tilt. Sideways it is held off the wheel by half the x
    // that GetInteractionPosition(true) returns, so that the drops and not the can itself line up
    // with the wheel.
    const Vector3 low{wheel->transform()->position().x - 0.5f * can->GetInteractionPosition(true).x, c->oilToWheelHighestY - 1, 0};
    const Vector2 grab = Screen(home);
    h.Down(grab);
    h.Step();
    // The finger travels in twenty small moves with a frame after each, and is not lifted at the
    // end. The can has to stay in hand for the drops and for the lift that follows.
    for (int i = 1; i <= 20; ++i) {
        h.Move(Vector2::Lerp(grab, Screen(low), i / 20.0f));
        h.Step();
    }
    EXPECT_TRUE(can->isRotated());
    EXPECT_TRUE(Done(EHelp::Oil));
    ASSERT_TRUE(h.RunUntil([&] { return tyreSound->isPlaying(); }, 240)) << "a drop reached the tyre";
    EXPECT_TRUE(c->audios.oilUse->isPlaying());
    h.StepSeconds(0.2);
    EXPECT_GT(std::abs(wheel->transform()->localEulerAngles().z), 1) << "the tyre spins while its sound plays";
    EXPECT_FALSE(body->DoWheelEffect(wheel, 0)) << "not again while its sound plays";

    // Lifted above the limit it straightens within a quarter second.
    const Vector3 high{low.x, c->oilToWheelHighestY + 3, 0};
    // The finger climbs four units in five moves, 0.8 each. It starts one unit below the limit, so
    // it is still 0.2 below after the first move and 0.6 above after the second, which leaves
    // several frames to notice the change.
    for (int i = 1; i <= 5; ++i) {
        h.Move(Vector2::Lerp(Screen(low), Screen(high), i / 5.0f));
        h.Step();
    }
    EXPECT_TRUE(can->isResetting());
    // A little longer than the quarter second that straightening takes. The finger is still down
    // here, so it is the height and not the release that straightens the can.
    h.StepSeconds(0.3);
    EXPECT_FALSE(can->isRotated());
    h.Up(Screen(high));
    h.Step();
    ASSERT_TRUE(h.RunUntil([&] { return (can->transform()->position() - home).magnitude() < 1e-3f; }, 300));
    EXPECT_NEAR(can->transform()->localEulerAngles().z, 0, 1e-3f);
}

TEST_F(Garage, PaintingNeedsABodyColoursItsMeshAndASecondTapDeselects) {
    ColorSelect* red = c->colorSelectGroup->GetColorSelects()[0].get();
    TapAt(red->transform()->position());
    h.Step(2);
    EXPECT_FALSE(c->paint().activeColor()) << "no body: nothing to paint";
    EXPECT_FALSE(Done(EHelp::PaintSelect));

    GarageBody* body = Choose(0);
    TapAt(red->transform()->position());
    EXPECT_EQ(c->paint().activeColor(), red);
    EXPECT_TRUE(Done(EHelp::PaintSelect));
    const Vector3 centre = body->collider2D()->bounds().center;
    DragBetween(centre - Vector3{1.5f, 0, 0}, centre + Vector3{1.5f, 0, 0}, 0.5);
    int reddish = 0;
    // Counts painted colours by their loss of green. Plain white (1, 1, 1) is not counted, while a
    // half-covered (1, 0.5, 0.5) is. Asking for more than twenty shows a stroke rather than a
    // single dab.
    for (const Color& col : body->painter()->colors())
        if (col.g < 0.9f && col.r > 0.9f) ++reddish;
    EXPECT_GT(reddish, 20);
    EXPECT_TRUE(c->paint().hasPainted());
    EXPECT_TRUE(Done(EHelp::PaintApply));

    TapAt(red->transform()->position());
    EXPECT_FALSE(c->paint().activeColor());
    h.Step(3);  // the palette's empty announcement a frame later changes nothing
    EXPECT_FALSE(c->paint().activeColor());

    // Taking the wrench while a colour is chosen clears the palette, and the palette's empty
    // announcement a frame later sends the wrench home again.
    TapAt(red->transform()->position());
    ASSERT_TRUE(c->paint().activeColor());
    GarageWrench* wrench = c->wrench.get();
    const Vector3 grip = wrench->transform()->position() + Vector3{0.6f, 0, 0};
    h.Down(Screen(grip));
    h.Step();
    EXPECT_FALSE(c->paint().activeColor());
    // The finger stays down and keeps moving, so the wrench found at home below was sent there by
    // the palette and not by a release.
    h.Move(Screen(grip - Vector3{2, 2, 0}));
    h.Step(3);
    EXPECT_FALSE(wrench->isSelected()) << "it has to be picked up again";
    EXPECT_TRUE(wrench->IsHome());
    h.Up(Screen(grip - Vector3{2, 2, 0}));
    h.Step();
}

TEST_F(Garage, NutsFromADrawerStayOnTheFrameAndVanishElsewhere) {
    GarageBody* body = Choose(1);
    GarageDrawer* drawer = c->helpDrawer->gameObject()->GetComponent<GarageDrawer>();
    TapAt(drawer->transform()->position());
    EXPECT_TRUE(drawer->isOpen());
    EXPECT_TRUE(Done(EHelp::DrawerOpen));
    EXPECT_EQ(c->tools().selectedDrawer(), drawer);

    // Each row is one drop. The wheel belongs to the body but not to its frame, so it is the case
    // that tells the two apart; the last row shows that failed drops do not block later ones.
    const struct {
        const char* where;
        Vector3 at;
        bool stays;
    } cases[] = {{"on the frame", FrameSpot(0.3f), true},
                 {"on the first wheel", body->GetWheel(0)->transform()->position(), false},
                 {"in the air", {6, 5, 0}, false},
                 {"on the frame again", FrameSpot(-0.6f), true}};
    // Expected number of nuts on the body, which runs 1, 1, 1, 2 over the four rows.
    size_t placed = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.where);
        CarryNut(k.at);
        h.Step();
        if (k.stays) ++placed;
        EXPECT_EQ(c->tools().nuts().size(), placed);
        // A nut that stays moves under the body, and one that misses is removed. The child count
        // here is therefore the same after both outcomes, and a higher one would mean a nut left
        // behind.
        EXPECT_EQ(GameObject::Find("Nuts")->transform()->childCount(), 4) << "no nut left loose: only the sounds";
    }
    EXPECT_TRUE(Done(EHelp::DragNut));
    // Being children of the body, the nuts move along with it.
    for (auto& nut : c->tools().nuts()) EXPECT_EQ(nut->transform()->parent(), body->transform());

    TapAt(drawer->transform()->position());
    EXPECT_FALSE(drawer->isOpen());
    EXPECT_FALSE(c->tools().selectedDrawer());
}

TEST_F(Garage, TheWrenchFitsANearbyNutTurnsItWithTheFingerAndComesOffWhenPulledAway) {
    Choose(1);
    CarryNut(FrameSpot(0));
    ASSERT_EQ(c->tools().nuts().size(), 1u);
    GarageNut* nut = c->tools().nuts()[0].get();
    GarageWrench* wrench = c->wrench.get();
    const Vector3 home = wrench->transform()->position();
    // Grab the handle and bring the jaw onto the nut.
    const Vector3 grip = home + Vector3{0.6f, 0, 0};
    // Offset from the gripped point to the jaw. Subtracting it from the nut's position gives the
    // place where the finger must end for the jaw to meet the nut.
    const Vector3 jawFromGrip = wrench->GetPivotPoint() - grip;
    // The extra (0.2, 0.1) misses the nut by about 0.22 units on purpose. The check below for less
    // than 0.001 then proves that the wrench snapped on, not that the drag was exact.
    DragBetween(grip, nut->transform()->position() - jawFromGrip + Vector3{0.2f, 0.1f, 0});
    ASSERT_TRUE(wrench->isAttached());
    EXPECT_EQ(wrench->attachedToNut.get(), nut->transform());
    EXPECT_FALSE(nut->enabled()) << "a nut under the wrench cannot be picked up";
    EXPECT_LT((wrench->GetPivotPoint() - nut->transform()->position()).xy().magnitude(), 1e-3f);
    EXPECT_TRUE(Done(EHelp::WrenchDrag));

    // Circle around the nut holding the handle: slowly (half a degree a frame) nothing turns.
    const Vector3 centre = nut->transform()->position();
    // The grip cancels out, leaving the length of jawFromGrip: the distance between handle and
    // jaw. Circling at this radius keeps the finger on the handle.
    const float radius = (grip - jawFromGrip - grip).magnitude();
    auto around = [&](float degrees) {
        const float r = degrees * 3.14159265f / 180;
        return centre + Vector3{radius * std::cos(r), radius * std::sin(r), 0};
    };
    // Turned relative to where it was placed (the body may lean a hair on its springs).
    const float placed = nut->transform()->localEulerAngles().z;
    // The remainder brings the difference into -180 to 180 degrees. From a placed angle of 359.9
    // to a reading of 60 the plain difference is -299.9, which becomes 60.1.
    auto turned = [&] { return std::remainder(nut->transform()->localEulerAngles().z - placed, 360.0f); };
    h.Down(Screen(around(0)));
    h.Step();
    // Ten moves of half a degree add up to 5 degrees. Even together they do not turn the nut, so
    // each frame's movement counts and not the sum.
    for (int i = 1; i <= 10; ++i) {
        h.Move(Screen(around(0.5f * i)));
        h.Step();
    }
    EXPECT_NEAR(turned(), 0, 1e-3f);
    EXPECT_FALSE(Done(EHelp::WrenchRotate));
    // Goes on from the 5 degrees reached above: the first move is at 11 and the last at 65, ten
    // steps of 6 degrees and 60 in all. The tolerance of 6 below allows for one step lost or
    // gained.
    for (int i = 1; i <= 10; ++i) {
        h.Move(Screen(around(5 + 6.0f * i)));
        h.Step();
    }
    EXPECT_TRUE(Done(EHelp::WrenchRotate));
    EXPECT_NEAR(turned(), 60, 6) << "turned along with the finger";
    EXPECT_TRUE(wrench->audioRotate->isPlaying());
    EXPECT_LT((wrench->GetPivotPoint() - centre).xy().magnitude(), 1e-3f) << "the jaw stays on the nut";
    // Pulled three units away it comes off and follows the finger.
    h.Move(Screen(centre + Vector3{0, 3.2f, 0}));
    h.Step();
    EXPECT_FALSE(wrench->isAttached());
    // Attaching disabled the nut, so coming off has to enable it again or it could no longer be
    // picked up.
    EXPECT_TRUE(nut->enabled());
    h.Move(Screen(centre + Vector3{0, 4, 0}));
    h.Step();
    h.Up(Screen(centre + Vector3{0, 4, 0}));
    h.Step();
    ASSERT_TRUE(h.RunUntil([&] { return wrench->IsHome(); }, 300)) << "released away from every nut it goes home";
}

TEST_F(Garage, TheDriverInTheDoorDrivesTheCarAwayAndThePanelComesBack) {
    CharacterDraggable* bird = c->character.get();
    GarageBody* body = nullptr;
    TapAt(Entry(0)->transform()->position());
    ASSERT_TRUE(h.RunUntil([&] { return c->bay().activeBody() && c->bay().activeBody()->IsAttached(); }, 60));
    h.StepSeconds(0.6);
    // The bird is gripped 0.9 units above its own position; the later drags and the tap on the
    // driver use the same offset.
    const Vector3 birdAt = bird->transform()->position() + Vector3{0, 0.9f, 0};
    DragBetween(birdAt, {0, -1, 0});
    EXPECT_FALSE(bird->isPickupOk) << "no driving off the hook";
    body = Choose(0) ? c->bay().activeBody() : nullptr;
    ASSERT_NE(body, nullptr);
    const Vector3 standing = bird->transform()->position();

    DragBetween(standing + Vector3{0, 0.9f, 0}, {6, 4, 0});
    ASSERT_TRUE(h.RunUntil([&] { return (bird->transform()->position() - standing).magnitude() < 1e-3f; }, 300))
        << "dropped outside the door it goes back";
    EXPECT_FALSE(c->bay().isDrivingAway());

    const Vector3 door = body->GetEntranceBounds().center;
    DragBetween(standing + Vector3{0, 0.9f, 0}, door - Vector3{0, 0.9f, 0});
    ASSERT_TRUE(c->bay().isDrivingAway());
    EXPECT_TRUE(Done(EHelp::Bird));
    // The bay lets go of the body as soon as the drive begins. From here the test follows it
    // through its own pointer, because activeBody no longer leads to it.
    EXPECT_FALSE(c->bay().activeBody());
    EXPECT_TRUE(body->driver->activeSelf()) << "the driver sits inside";
    // There are two figures: the draggable bird goes off screen while the driver object inside the
    // body is switched on in its place.
    EXPECT_EQ(bird->transform()->localPosition(), c->bay().characterOffscreenPosition());
    EXPECT_TRUE(c->audios.doorOpen->isPlaying());
    // A Ref turns false when its object is destroyed, which the plain pointer would not show. The
    // wait for the car to be gone depends on this.
    Ref<GarageBody> leaving = body;
    ASSERT_TRUE(h.RunUntil([&] { return c->audios.engine->isPlaying(); }, 120));
    ASSERT_TRUE(h.RunUntil([&] { return !leaving; }, 1200)) << "gone once off screen";
    EXPECT_FALSE(c->audios.engine->isPlaying());
    EXPECT_FALSE(c->bay().isDrivingAway());
    ASSERT_TRUE(h.RunUntil([&] { return c->bay().isBodySelectionActive(); }, 120));
    // The next body brings the driver back.
    Choose(2);
    EXPECT_LT(bird->transform()->localPosition().magnitude(), 1e-3f);
}

TEST_F(Garage, TheOnlookerReactsAfterEachFullRangeOfWorkWithoutRepeatingAtOnce) {
    Choose(0);
    CharacterAnimator* dog = c->admireAnimations.get();
    // With both ends at 1 the range allows a single value, and ResetAdmire starts the timer afresh
    // with it. At 0.25 a step the reactions are due at drops 4, 8 and 12.
    c->admireTimeRange = {1, 1};
    c->onlooker().ResetAdmire();
    std::vector<std::string> reactions;
    for (int drop = 1; drop <= 12; ++drop) {
        c->onlooker().StepAdmire(0.25f);
        if (drop % 4 == 0) {
            EXPECT_TRUE(dog->currentAnimation().starts_with("React")) << drop;
            reactions.push_back(dog->currentAnimation());
            EXPECT_TRUE(c->audios.admire->IsPlaying());
            // Puts the dog back to idle, so that the next check cannot pass on a reaction left
            // over from the previous round.
            dog->PlayAnimation(CharacterAnimator::EAnimation::Idle, 1);
        }
    }
    ASSERT_EQ(reactions.size(), 3u);
    EXPECT_NE(reactions[0], reactions[1]);
    EXPECT_NE(reactions[1], reactions[2]);
    EXPECT_NE(reactions[0], reactions[2]) << "each of the three once per round";
}

TEST_F(Garage, HintsFollowTheWorkAndHintsThatFollowOthersWaitForThem) {
    ASSERT_TRUE(h.RunUntil([&] { return help().isHelping(); }, 900));
    EXPECT_EQ(help().currentKey(), static_cast<int>(EHelp::ChooseVehicle));
    GarageBody* body = Choose(0);

    // The driver's hint waits for tyres and paint.
    for (int k : {1, 2, 3, 4, 5, 6, 7, 8}) help().Complete(k, true);
    EXPECT_EQ(help().pendingKeys(), std::vector<int>{static_cast<int>(EHelp::Bird)});
    EXPECT_FALSE(c->CanRunHelp(static_cast<int>(EHelp::Bird)));
    FitTyres();
    // Tyres alone do not release the driver's hint; the paint stroke that follows is needed as
    // well.
    EXPECT_FALSE(c->CanRunHelp(static_cast<int>(EHelp::Bird)));
    PaintAStroke();
    EXPECT_TRUE(c->CanRunHelp(static_cast<int>(EHelp::Bird)));
    EXPECT_FLOAT_EQ(c->PreStartHelp(static_cast<int>(EHelp::Bird), 0),
                    c->PreStartHelp(static_cast<int>(EHelp::Tire), 0) + 5);
    ASSERT_TRUE(h.RunUntil([&] { return help().isHelping(); }, 1200));
    EXPECT_EQ(help().currentKey(), static_cast<int>(EHelp::Bird));
    EXPECT_TRUE(body->HasAllWheelsSprite());

    // A hint that ran out undone leaves the hints that follow from it waiting, and those wait
    // for the work they follow: a colour in hand, an open drawer, a placed nut, a fitted wrench.
    help().Uncomplete(static_cast<int>(EHelp::PaintSelect), true);
    for (int key = 2; key <= 8; ++key) help().Uncomplete(key);
    ASSERT_TRUE(h.RunUntil([&] { return help().isHelping(); }, 1200));
    ASSERT_EQ(help().currentKey(), static_cast<int>(EHelp::PaintSelect));
    // Cuts the shown hint short without the work being done. It must not count as completed, or
    // the player would not be reminded again.
    Helper::instance->tapIndicator->Stop(true, false);
    EXPECT_FALSE(Done(EHelp::PaintSelect)) << "it comes back later";
    for (EHelp follower : {EHelp::PaintApply, EHelp::DragNut, EHelp::WrenchDrag, EHelp::WrenchRotate}) {
        EXPECT_FALSE(Done(follower)) << static_cast<int>(follower);
        EXPECT_FALSE(c->CanRunHelp(static_cast<int>(follower))) << static_cast<int>(follower);
    }
    TapAt(c->helpPaint->position());
    h.Step(2);
    ASSERT_TRUE(c->paint().activeColor());
    EXPECT_TRUE(c->CanRunHelp(static_cast<int>(EHelp::PaintApply)));

    // A nut carried off while the nut hint shows ends that hint and counts as done; the wrench
    // hints that follow stay, and can run now.
    GarageDrawer* drawer = c->helpDrawer->gameObject()->GetComponent<GarageDrawer>();
    TapAt(drawer->transform()->position());
    h.Step();
    // Completing and then uncompleting moves this hint to the front of the queue, so it is the
    // next one shown instead of waiting behind the others.
    help().Complete(static_cast<int>(EHelp::DragNut), true);
    help().Uncomplete(static_cast<int>(EHelp::DragNut), true);  // first, and the shown hint ends
    ASSERT_TRUE(h.RunUntil([&] { return help().isHelping(); }, 1200));
    ASSERT_EQ(help().currentKey(), static_cast<int>(EHelp::DragNut));
    TapIndicator* hand = Helper::instance->tapIndicator.get();
    // Carrying the nut before the hand has finished its first showing would not end the hint, so
    // the drag waits for this flag to clear.
    ASSERT_TRUE(h.RunUntil([&] { return !hand->waitingForOneShow(); }, 600)) << "after one drag any touch ends it";
    CarryNut(FrameSpot(0));
    h.StepSeconds(0.5);
    EXPECT_FALSE(hand->isShowing());
    EXPECT_TRUE(Done(EHelp::DragNut));
    for (EHelp follower : {EHelp::WrenchDrag, EHelp::WrenchRotate}) EXPECT_FALSE(Done(follower)) << static_cast<int>(follower);
    EXPECT_TRUE(c->CanRunHelp(static_cast<int>(EHelp::WrenchDrag)));
    EXPECT_TRUE(c->IsHelpImportant(static_cast<int>(EHelp::Bird)));
    EXPECT_FALSE(c->IsHelpImportant(static_cast<int>(EHelp::Oil)));
}

TEST_F(Garage, TheHookMotorPlaysAtFullVolumeAndFadesOverTheLastHalfSecond) {
    GarageHook* hook = c->hook.get();
    bool arrived = false;
    // Six units at the loaded speed of 4.5 units a second.
    const float seconds = 6 / hook->speedWeight;
    hook->MoveDown(6, false, 0, [&] { arrived = true; });
    h.Step();
    EXPECT_TRUE(hook->audioLoop->isPlaying());
    h.StepSeconds(seconds - 0.7);
    EXPECT_FLOAT_EQ(hook->audioLoop->volume, 1);
    h.StepSeconds(0.45);
    EXPECT_GT(hook->audioLoop->volume, 0);
    EXPECT_LT(hook->audioLoop->volume, 0.6f);
    ASSERT_TRUE(h.RunUntil([&] { return arrived; }, 60));
    EXPECT_FALSE(hook->audioLoop->isPlaying());
    EXPECT_FALSE(hook->isMoving);
    EXPECT_NEAR(hook->transform()->position().y, hook->startPosition.y - 6, 1e-3f);
}

// Holds the can low over a wheel so that its drops fall on it, for seconds; calls each() every frame.
void HoldOilOver(Harness& h, GarageController* c, GarageWheel* wheel, double seconds, const std::function<void()>& each) {
    // Stands outside the fixture, so it brings its own screen conversion and takes the harness and
    // controller as arguments. The wheel needs a tyre already, since a bare one does not spin.
    GarageOil* can = c->oilCan.get();
    auto screen = [](Vector3 w) { return Camera::main()->WorldToScreenPoint(w).xy(); };
    const Vector3 low{wheel->transform()->position().x - 0.5f * can->GetInteractionPosition(true).x, c->oilToWheelHighestY - 1, 0};
    const Vector2 grab = screen(can->transform()->position());
    h.Down(grab);
    h.Step();
    for (int i = 1; i <= 20; ++i) {
        h.Move(Vector2::Lerp(grab, screen(low), i / 20.0f));
        h.Step();
        each();
    }
    // One step is a sixtieth of a second: 4.5 seconds make 270 frames, on top of the twenty of the
    // approach. The callback runs in both phases, but not after the finger is lifted.
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
        h.Step();
        each();
    }
    h.Up(screen(low));
    h.Step();
}

TEST_F(Garage, EveryOiledSpinTurnsForwardsForAtLeastOneTurn) {
    GarageBody* body = Choose(1);
    FitTyres();
    GarageWheel* wheel = body->GetWheel(0);
    AudioSource* tyreSound = body->wheelAudios[0].get();
    // A wheel at rest stands a hair off straight; the angle reads back as 359.9.
    wheel->transform()->SetLocalEulerAngles({0, 0, -0.1f});
    h.Step();
    struct Spin {
        float forwards = 0, backwards = 0;
    };
    std::vector<Spin> spins;
    bool wasPlaying = false;
    float last = wheel->transform()->localEulerAngles().z;
    HoldOilOver(h, c, wheel, 4.5, [&] {
        const bool playing = tyreSound->isPlaying();
        // A spin begins in the frame in which the tyre sound goes from silent to playing. Each
        // such start opens a new record, and later movement is added to the newest one.
        if (playing && !wasPlaying) spins.emplace_back();
        wasPlaying = playing;
        const float now = wheel->transform()->localEulerAngles().z;
        // The signed change since the last frame, taken the short way round. From 359.9 to 6 it is
        // 6.1 forwards, not 353.9 backwards.
        const float step = std::remainder(now - last, 360.0f);
        last = now;
        if (spins.empty() || std::abs(step) > 90) return;  // the reset to straight at the end
        (step >= 0 ? spins.back().forwards : spins.back().backwards) += std::abs(step);
    });
    ASSERT_GE(spins.size(), 2u) << "the drops keep the tyre spinning";
    // Written as i + 1 < size so that nothing is subtracted from an unsigned number. The size
    // check above guarantees at least one finished spin to examine.
    for (size_t i = 0; i + 1 < spins.size(); ++i) {  // the last may still be running
        SCOPED_TRACE(i);
        EXPECT_GE(spins[i].forwards, 350.0f) << "a whole turn at least";
        EXPECT_LT(spins[i].backwards, 5.0f) << "never backwards";
    }
}

TEST_F(Garage, TheWheelsRollAsTheCarDrivesAway) {
    CharacterDraggable* bird = c->character.get();
    GarageBody* body = Choose(0);
    const Vector3 standing = bird->transform()->position();
    DragBetween(standing + Vector3{0, 0.9f, 0}, body->GetEntranceBounds().center - Vector3{0, 0.9f, 0});
    ASSERT_TRUE(c->bay().isDrivingAway());
    Ref<GarageBody> leaving = body;
    GarageWheel* wheel = body->GetWheel(1);
    const float radius = wheel->GetColliderRadius();
    ASSERT_GT(radius, 0);
    const float startX = body->transform()->position().x;
    float turned = 0, last = wheel->transform()->localEulerAngles().z, endX = startX;
    while (leaving && (c->bay().isDrivingAway())) {
        h.Step();
        // The body may be destroyed during the step just made, and its wheel with it. Reading the
        // wheel before this check would touch an object that is gone.
        if (!leaving) break;
        const float now = wheel->transform()->localEulerAngles().z;
        // Adds up the frame changes, since the angle itself starts again after each full turn.
        // This holds as long as the wheel turns less than half a turn per frame.
        turned += std::remainder(now - last, 360.0f);
        last = now;
        endX = leaving->transform()->position().x;
    }
    const float distance = startX - endX;
    ASSERT_GT(distance, 5);
    // Rolling without slipping turns a wheel by distance / radius radians. With a radius of 0.5
    // and a way of 10 units that is 20 radians, about 1146 degrees, and a tenth of it, about 115,
    // is allowed either way.
    EXPECT_NEAR(turned, distance / radius * kRad2Deg, 0.1f * distance / radius * kRad2Deg)
        << "rolling to the left, anticlockwise, one radius a radian";
}

// Does not use the fixture, whose SetUp returns only when the slide-in is over. The controller is
// picked up as soon as it exists, and the frames until the start are watched one by one.
TEST(GarageStart, TheHookAndTheWelcomeWaitForTheWorkshopAndCardsForTheirPanel) {
    TempStore store;
    Harness h;
    h.LoadScene(MainScene::kName);
    h.Step();
    GameManager::StartGame(garage::kSceneName, Color::white());
    GarageController* c = nullptr;
    ASSERT_TRUE(h.RunUntil([&] {
        GameObject* root = GameObject::Find(garage::kRootName);
        c = root ? root->GetComponentInChildren<GarageController>() : nullptr;
        return c != nullptr;
    }, 200));
    // The visible part of the world as a rectangle, worked out from two opposite corners of the
    // viewport. It is asked for anew in each frame, so a moving camera is taken into account.
    auto view = [] {
        Camera* cam = Camera::main();
        const Vector3 a = cam->ViewportToWorldPoint({0, 0, 0}), b = cam->ViewportToWorldPoint({1, 1, 0});
        return Rect{a.x, a.y, b.x - a.x, b.y - a.y};
    };
    bool hookSeen = false, welcomeEarly = false;
    int frames = 0;
    while (!GameManager::IsGameStarted() && frames++ < 400) {
        h.Step();
        const Rect v = view();
        for (auto* r : c->hook->gameObject()->GetComponentsInChildren<SpriteRenderer>(false)) {
            const Bounds b = r->bounds();
            // Two rectangles overlap only if they do so on both axes. Merely touching the edge
            // does not count as seen.
            if (r->enabled() && b.max().x > v.x && b.min().x < v.x + v.width && b.max().y > v.y && b.min().y < v.y + v.height)
                hookSeen = true;
        }
        welcomeEarly = welcomeEarly || c->audios.intro->isPlaying();
    }
    ASSERT_TRUE(GameManager::IsGameStarted());
    EXPECT_FALSE(hookSeen) << "no hook dangles into view while the workshop slides in";
    EXPECT_FALSE(welcomeEarly) << "the welcome waits for the workshop";
    EXPECT_TRUE(h.RunUntil([&] { return c->audios.intro->isPlaying(); }, 5)) << "and comes with it";
    EXPECT_TRUE(c->hook->gameObject()->activeInHierarchy());

    // A card tapped while the panel still slides in chooses nothing and keeps its normal look.
    ASSERT_TRUE(h.RunUntil([&] { return c->bodySelection->gameObject()->activeInHierarchy(); }, 60));
    ASSERT_FALSE(c->bay().isBodySelectionActive());
    GarageBodyItem* card = c->bodySelection->GetItems()[1].get();
    // Uses no extra watching time, so that the panel is still on its way when the tap has been
    // handled. The assertion after it confirms this; otherwise the rest would prove nothing.
    const TouchAnswer early =
        TapAndWatch(h, GameObject::Find(garage::kRootName), card->gameObject(), Camera::main()->WorldToScreenPoint(card->transform()->position()).xy(), 0);
    EXPECT_TRUE(early.answered()) << "the card still answers the finger: " << early.Describe();
    ASSERT_FALSE(c->bay().isBodySelectionActive()) << "still sliding";
    h.StepSeconds(0.4);
    EXPECT_FALSE(c->bay().activeBody());
    ASSERT_TRUE(h.RunUntil([&] { return c->bay().isBodySelectionActive(); }, 120));
    h.StepSeconds(0.3);
    // Looks at all cards, not just the tapped one, after the panel has arrived, so a highlight
    // switched on late would be noticed too.
    for (auto& item : c->bodySelection->GetItems())
        EXPECT_FALSE(item->selected->activeSelf()) << item->gameObject()->name() << " looks chosen, but nothing comes";
    EXPECT_FALSE(c->bay().activeBody());
    // Once in place the same card chooses.
    h.Tap(Camera::main()->WorldToScreenPoint(card->transform()->position()).xy());
    EXPECT_TRUE(h.RunUntil([&] { return static_cast<bool>(c->bay().activeBody()); }, 60));
}

TEST_F(Garage, EveryCharacterToolAndButtonAnswersATapWithSoundAndMotion) {
    GameObject* root = GameObject::Find(garage::kRootName);
    // Taps the point, watches the given object for an answer and prints what was found. The pause
    // at the end lets sound and motion die down, so they are not taken for the answer of the next
    // thing.
    auto probe = [&](const std::string& what, GameObject* thing, Vector3 at) {
        SCOPED_TRACE(what);
        const TouchAnswer a = TapAndWatch(h, root, thing, Screen(at));
        std::cout << "[answer] " << what << ": " << a.Describe() << "\n";
        EXPECT_TRUE(a.answered()) << a.Describe();
        h.StepSeconds(0.6);
    };
    // Before any body: the dog, a card of the panel (the card lights up and the panel goes).
    GameObject* dog = c->admireAnimations->gameObject();
    probe("dog", dog, dog->transform()->position() + Vector3{0, 1.5f, 0});
    GameObject* pot = c->colorSelectGroup->colors[2]->gameObject();
    probe("card", c->bodySelection->gameObject(), Entry(2)->transform()->position());
    ASSERT_TRUE(h.RunUntil([&] { return c->bay().activeBody() && !c->bay().activeBody()->IsAttached() && !c->hook->isMoving; }, 900));
    h.StepSeconds(1);
    GameObject* hook = c->hook->gameObject();
    probe("hook", hook, hook->transform()->position());
    h.StepSeconds(1.2);
    // The second tap closes the panel that the first one opened. Left open, it would keep the
    // tyres disabled for the last probe.
    probe("hook again", hook, hook->transform()->position());
    h.StepSeconds(1);
    GameObject* bird = c->character->gameObject();
    probe("driver", bird, bird->transform()->position() + Vector3{0, 0.9f, 0});
    probe("paint pot", pot, pot->transform()->position());
    // The pot and the drawer are each probed twice, which checks both directions of the toggle and
    // leaves no colour in hand and no drawer open for the tools after them.
    probe("paint pot again", pot, pot->transform()->position());
    GameObject* drawer = c->helpDrawer->gameObject();
    probe("drawer", drawer, drawer->transform()->position());
    probe("drawer again", drawer, drawer->transform()->position());
    probe("oil can", c->oilCan->gameObject(), c->oilCan->transform()->position());
    h.StepSeconds(1);
    probe("wrench", c->wrench->gameObject(), c->wrench->transform()->position() + Vector3{0.45f, 0, 0});
    h.StepSeconds(1);
    const TouchAnswer tyre = TapAndWatch(h, root, c->tires->gameObject(), Screen(TyreSlot(0)));
    std::cout << "[answer] tyre icon: " << tyre.Describe() << "\n";
    // For the tyre a sound is enough; unlike the things probed above it is not required to pass
    // answered().
    EXPECT_FALSE(tyre.sounds.empty());
}

}  // namespace
