// The flower garden played through the game flow on its real scene: planting from the shelf,
// thrown and lost seeds, the can's tilt, the choice of the flower, growth only while watered, the
// cut, the present to a character, the fade of a dropped flower, and the failure messages.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "minigames/flower/FlowerAdmirer.h"
#include "minigames/flower/FlowerController.h"
#include "minigames/flower/FlowerGardenScene.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "services/TempStore.h"
#include "shell/flow/GameManager.h"
#include "shell/main/MainScene.h"
#include "support/Harness.h"
#include "support/TouchProbe.h"
#include "utilities/Binder.h"

using namespace engine;
using hayloft::test::Harness;
using hayloft::test::TapAndWatch;
using hayloft::test::TouchAnswer;
using EHelp = FlowerController::EHelp;
using S = EFlowerSeed;

namespace {

// Fixture that opens the garden the way a player does and leaves the controller of the live scene
// in c. The helpers take world positions and turn them into finger input, stepping a frame after
// each touch event. They build on each other: Cut needs a flower from GrowOne, GrowOne needs an
// enabled tray to plant from, and Water needs a can that planting has brought.
class Garden : public ::testing::Test {
protected:
    // The controller can only be looked up once the game reports itself started, so the wait comes
    // first. A failed ASSERT here makes gtest skip the test body, so the tests use c without
    // checking it again; TearDown still runs.
    void SetUp() override {
        h.LoadScene(MainScene::kName);
        h.Step();
        GameManager::StartGame(flower::kSceneName, Color::white());
        ASSERT_TRUE(h.RunUntil([] { return GameManager::IsGameStarted(); }, 400));
        GameObject* root = GameObject::Find(flower::kRootName);
        ASSERT_NE(root, nullptr);
        c = root->GetComponentInChildren<FlowerController>();
        ASSERT_NE(c, nullptr);
        h.Step(2);
    }

    // No test of the garden may leave a warning or an error in the log.
    void TearDown() override {
        for (const auto& l : h.logs())
            EXPECT_EQ(l.level, LogLevel::Info) << l.text;
    }

    // Drops the depth after projecting through the main camera, so tests can name places in world
    // units whatever the screen size.
    Vector2 Screen(Vector3 world) const { return Camera::main()->WorldToScreenPoint(world).xy(); }
    // Presses at from, moves to `to` in steps frames and, unless hold, lifts the finger there.
    void Drag(Vector3 from, Vector3 to, int steps = 10, bool hold = false) {
        // The press gets a frame of its own, so the grab happens at the start point and not
        // somewhere along the way.
        h.Down(Screen(from));
        h.Step();
        for (int i = 1; i <= steps; ++i) {
            // Counting from 1 to steps makes the last move land exactly on the target: from x 0 to
            // x 5 in 10 steps the finger passes 0.5, 1.0 and so on up to 5.0. Fewer steps over the
            // same way mean a faster finger.
            h.Move(Screen(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps))));
            h.Step();
        }
        // With hold set the finger is still down on return, so the caller has to go on with h.Move
        // or end the touch with h.Up.
        if (hold) return;
        h.Up(Screen(to));
        h.Step();
    }
    // Place of the i-th bag in availableItems, read anew at each call; i must be a valid index of
    // that list.
    Vector3 Slot(int i) const { return c->inventory->availableItems[static_cast<size_t>(i)]->transform()->position(); }
    Vector3 Earth() const { return c->potEarthExactArea->transform()->position(); }
    void PlantFromSlot(int i) { Drag(Slot(i), Earth() + Vector3{0, 0.3f, 0}); }
    // Holds the can over the pot, pouring, until done() or maxFrames pass.
    bool Water(const std::function<bool()>& done, int maxFrames = 1500) {
        // Gives up with false if the can is not on show and free within 120 frames, which is what
        // happens when nothing was planted before.
        if (!h.RunUntil([&] { return c->waterCan->isShown() && !c->waterCan->isSelected(); }, 120)) return false;
        h.StepSeconds(1.2);  // the slide in
        // The can tilts more the further left it is held; x 1.8 lies far beyond 5.4, where the
        // tilt test already sees it pour.
        Drag(c->waterCan->transform()->position(), {1.8f, -0.3f, 0}, 20, true);
        // RunUntil yields a frame count or nothing on a timeout. Only the fact is kept, because
        // the finger must be lifted in both cases before returning.
        const bool ok = h.RunUntil(done, maxFrames).has_value();
        h.Up(Screen({1.8f, -0.3f, 0}));
        h.Step();
        return ok;
    }
    // Plants one bag, waters until the flower waits for the scissors.
    Flower* GrowOne(int slot = 0) {
        // Returns null when the watering times out, so callers assert the result before using it.
        // On success the can has been let go and the flower is waiting uncut.
        PlantFromSlot(slot);
        if (!Water([&] { return (c->cutting().finishedFlower() != nullptr); })) return nullptr;
        return c->cutting().finishedFlower();
    }
    // Picks the scissors and holds their blades on the stem until the cut.
    void Cut() {
        // The scissors are grabbed half a unit above their origin; the drag then ends at the point
        // on the stem which the tests use as the cutting place.
        const Vector3 grip = c->scissor->transform()->position() + Vector3{0, 0.5f, 0};
        Drag(grip, {-1.3f, 0.5f, 0}, 12, true);
        // A timeout is not reported here, so callers check isFlowerCut themselves. The finger
        // stays down afterwards, and a cut flower follows it until the test lifts it.
        h.RunUntil([&] { return c->cutting().isFlowerCut(); }, 60);
    }
    // Makes a seed that came out of no bag, so a test can bring the pot to an exact count without
    // dropping more bags.
    FlowerSeed* LooseSeed(S type) {
        auto* seed = GameObject::Create("Seed")->AddComponent<FlowerSeed>();
        seed->type = type;
        return seed;
    }

    // Members are destroyed in reverse order, so the store is set up before the harness and
    // outlives it.
    TempStore store;
    Harness h;
    // Belongs to the loaded scene, not to the fixture; a test that leaves and reopens the garden
    // has to look it up again.
    FlowerController* c = nullptr;
};

// Calls the choice directly with made-up seeds and bag counts, against the combinations of the
// real scene, so no planting is needed and each rule stands alone.
TEST_F(Garden, TheFlowerIsChosenByTheTwoSmallestColourGroupsAndTheBagsDropped) {
    // In the second case blue has 4 seeds, green 3 and orange 2, so blue drops out and green with
    // orange remain. In the tie all three colours have 2, and black and blue win because they were
    // planted before yellow. The two single-colour cases have the same seeds and differ only in
    // the bag count, which alone decides between the plain and the full flower.
    struct Case {
        const char* what;
        std::vector<S> seeds;  // in planting order
        std::map<S, int> bags;
        std::string flower;
    } cases[] = {
        {"fewest first", {S::Purple, S::Purple, S::Purple, S::Yellow, S::Yellow}, {{S::Purple, 1}, {S::Yellow, 1}}, "Flower_purple_yellow"},
        {"the largest of three groups is ignored",
         {S::Blue, S::Blue, S::Blue, S::Blue, S::Orange, S::Orange, S::Green, S::Green, S::Green},
         {{S::Blue, 2}, {S::Orange, 1}, {S::Green, 1}},
         "Flower_green_orange"},
        {"equal counts keep the first planted colours", {S::Black, S::Blue, S::Yellow, S::Black, S::Blue, S::Yellow}, {}, "Flower_blue_black"},
        {"one colour from one bag", {S::Orange, S::Orange}, {{S::Orange, 1}}, "Flower_orange"},
        {"one colour from two bags, one of them missed", {S::Orange, S::Orange}, {{S::Orange, 2}}, "Flower_orange_full"},
        {"an empty pot grows the fallback", {}, {}, "Flower_rainbow"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The result is one of the templates or the fallback passed in, so comparing object names
        // is enough to identify it.
        Flower* f = FlowerSeedPot::ChooseFlower(k.seeds, k.bags, c->flowerCombinations, c->flowerFallbackTemplate.get());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->gameObject()->name(), k.flower);
    }
}

// Follows the pot from the first bag to the full tray limit, with growth held off so that the
// seeds stay countable.
TEST_F(Garden, ABagDroppedOnThePotPlantsItsSeedsBringsTheCanOnceAndTheTrayLeavesAt24Seeds) {
    int canSounds = 0;
    PlantFromSlot(0);
    // Only a lower bound is asked for, as the test does not rely on an exact number of seeds per
    // bag.
    ASSERT_GE(c->pot().seeds().size(), 2u);
    for (auto& s : c->pot().seeds()) {
        EXPECT_EQ(s->type, S::Purple);
        // Planted seeds must hang under the pot's own transform, no longer under the parent they
        // were spawned in.
        EXPECT_EQ(s->transform()->parent(), c->potTransform.get());
        const Bounds b = c->potEarthExactArea->bounds();
        const Vector3 p = s->transform()->position();
        EXPECT_TRUE(p.x >= b.min().x && p.x <= b.max().x && p.y >= b.min().y - 1e-3f && p.y <= b.max().y + 1e-3f) << "confined to the earth";
    }
    EXPECT_TRUE(c->waterCan->isShown());
    canSounds += c->audioShowWaterCan->isPlaying();
    EXPECT_TRUE(c->GetHelpController().IsCompleted(static_cast<int>(EHelp::Seeds)));
    // Silenced by hand so that the later check means something: if the sound is playing after the
    // second bag, it must have been started again.
    c->audioShowWaterCan->Stop();
    // Growth would empty the pot and switch the tray off, which would spoil both the seed count
    // and the tray checks below.
    c->numWaterDropsNeeded = 100000;  // water counts, but grows nothing
    // At least one drop has to be counted first, otherwise the zero expected after the next bag
    // would prove nothing.
    ASSERT_TRUE(Water([&] { return c->pot().numWaterDrops() > 0; }));
    PlantFromSlot(1);
    EXPECT_FALSE(c->audioShowWaterCan->isPlaying()) << "the can came only once";
    EXPECT_EQ(c->pot().numWaterDrops(), 0) << "a new seed restarts the drop count";
    EXPECT_EQ(c->pot().bagsDropped(S::Yellow), 1);
    EXPECT_TRUE(c->inventory->enabled());

    while (c->pot().seeds().size() < 23) c->pot().AddSeed(LooseSeed(S::Blue));
    // AddSeed is called once per seed and PostAddedSeed once after the batch; the tray is checked
    // after that second call, first just below the limit and then on it.
    c->pot().PostAddedSeed();
    EXPECT_TRUE(c->inventory->enabled()) << "23 seeds";
    c->pot().AddSeed(LooseSeed(S::Blue));
    c->pot().PostAddedSeed();
    EXPECT_FALSE(c->inventory->enabled()) << "24 seeds";
    EXPECT_EQ(canSounds, 1);
}

TEST_F(Garden, SeedsLetGoAboveThePotFallInAndSeedsThrownFarAwayAreLost) {
    // Let go at height 1.5 above the pot, not on it, so the bag is not planted at once and its
    // seeds have to fall in by themselves.
    Drag(Slot(2), {0.3f, 1.5f, 0}, 12);
    ASSERT_TRUE(c->pot().seeds().empty()) << "not dropped on the pot: the seeds fall";
    ASSERT_TRUE(h.RunUntil([&] { return c->pot().seeds().size() >= 2; }, 200)) << "they fall straight into the earth";
    for (auto& s : c->pot().seeds()) EXPECT_EQ(s->type, S::Blue);
    const size_t planted = c->pot().seeds().size();

    // Only four moves for a long way up and to the left make this a throw, sending the seeds well
    // clear of the pot.
    Drag(Slot(4), {-4.5f, 5.0f, 0}, 4);
    EXPECT_EQ(c->pot().bagsDropped(S::Orange), 1) << "a bag counts wherever it is dropped";
    // Leaves the thrown seeds time to fall out of the world before the pot and the spawn parent
    // are counted.
    h.StepSeconds(4);
    EXPECT_EQ(c->pot().seeds().size(), planted) << "lost seeds never count";
    int loose = 0;
    for (FlowerSeed* s : c->inventory->spawnParent->gameObject()->GetComponentsInChildren<FlowerSeed>(true)) {
        (void)s;
        ++loose;
    }
    EXPECT_EQ(loose, 0) << "seeds below the world are gone";
}

// Pouring has two thresholds with a band between them. Position 5.5 lies in that band and appears
// twice: coming from 5.4 the can goes on pouring, coming from 5.6 it stays dry. A single threshold
// would fail one of the two.
TEST_F(Garden, TheCanPoursOnlyWhenTiltedFarEnoughAndKeepsItsStateBetween035And04) {
    // Shown directly, as the tilt depends on the can alone and needs no planted seeds.
    c->waterCan->Show();
    h.StepSeconds(1.2);
    Vector3 at = c->waterCan->transform()->position();
    h.Down(Screen(at));
    h.Step();
    const struct {
        float x;
        bool pouring;
    } path[] = {{6.5f, false}, {5.4f, true}, {5.5f, true}, {5.6f, false}, {5.5f, false}, {5.4f, true}, {7.0f, false}};
    for (const auto& p : path) {
        SCOPED_TRACE(p.x);
        // Two frames: the tilt is taken before the can moves.
        h.Move(Screen({p.x, at.y, 0}));
        h.Step(2);
        EXPECT_EQ(c->waterCan->isPouring(), p.pouring);
        // The angle is the tilt share at that x times maxAngle, compared in degrees, so half a
        // degree of difference is allowed.
        EXPECT_NEAR(c->waterCan->transform()->eulerAngles().z, FlowerWaterCan::TiltAt(p.x) * c->waterCan->maxAngle, 0.5f);
    }
    h.Up(Screen({7.0f, at.y, 0}));
    h.Step();
    EXPECT_FALSE(c->waterCan->isPouring());
}

// Goes once through the whole cycle and checks at each stage which tools are usable, then starts a
// second cycle to see a present replaced.
TEST_F(Garden, AFullCycleGrowsCutsAndGivesTheFlowerThenTheTrayComesBack) {
    Flower* f = GrowOne();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(c->pot().seeds().empty()) << "growth empties the pot";
    EXPECT_FALSE(c->inventory->enabled());
    EXPECT_FALSE(c->waterCan->isShown());
    EXPECT_TRUE(c->scissor->enabled());
    EXPECT_EQ(f->gameObject()->name(), "Flower_purple");
    EXPECT_FALSE(f->isShowing());
    EXPECT_TRUE(c->GetHelpController().IsCompleted(static_cast<int>(EHelp::WaterCan)));

    Cut();
    ASSERT_TRUE(c->cutting().isFlowerCut());
    EXPECT_TRUE(c->GetHelpController().IsCompleted(static_cast<int>(EHelp::Scissors)));
    EXPECT_NE(GameObject::Find("FlowerLeftOver"), nullptr) << "the stump";
    FlowerCharacter* pig = c->characters[0].get();
    const Vector3 target = pig->collider2D()->bounds().center;
    // Read while the flower is still full size, to be compared with the value after the pig has
    // taken it.
    const float cutHeight = f->mainStem->sharedMaterial()->GetFloat("_CutoffHeight");
    for (int i = 1; i <= 10; ++i) {
        // The finger is still down from Cut, so this carries on from the cutting place without a
        // new press; a release in between would drop the flower.
        h.Move(Screen(Vector3{-1.3f, 0.5f, 0} + (target - Vector3{-1.3f, 0.5f, 0}) * (i / 10.0f)));
        h.Step();
    }
    EXPECT_NEAR((f->cutPointWorld() - target).magnitude(), 0, 0.05f) << "the cut end follows the finger";
    h.Up(Screen(target));
    h.Step(2);
    EXPECT_EQ(pig->attachedFlower.get(), f);
    EXPECT_TRUE(pig->armAttached->activeSelf());
    // The cutoff has to shrink with the stem: a cut at height 2 on a stem held at scale 0.5 must
    // end up at 1, or the visible cut would wander along the stem.
    EXPECT_NEAR(f->mainStem->sharedMaterial()->GetFloat("_CutoffHeight"), cutHeight * f->mainStem->transform()->lossyScale().y, 0.05f)
        << "held smaller, the stem is still cut at the same place";
    EXPECT_FALSE(pig->armNormal->activeSelf());
    EXPECT_TRUE(c->GetHelpController().IsCompleted(static_cast<int>(EHelp::DragFlower)));
    h.StepSeconds(1.2);
    EXPECT_EQ(GameObject::Find("FlowerLeftOver"), nullptr) << "the stump faded away";
    EXPECT_TRUE(c->inventory->enabled()) << "a new cycle";
    EXPECT_FALSE(c->scissor->enabled()) << "home and unusable";
    EXPECT_FALSE(c->cutting().finishedFlower());

    // A second present replaces the first one.
    Flower* second = GrowOne(1);
    ASSERT_NE(second, nullptr);
    // The Ref turns false when its flower is destroyed; the plain pointer f would go on looking
    // valid after the replacement.
    Ref<Flower> first = f;
    pig->Attach(second);
    h.Step();
    EXPECT_FALSE(first) << "the old flower is gone";
    EXPECT_EQ(pig->attachedFlower.get(), second);
}

// The bunny is both the keeper of the scissors and a character that takes flowers, so the two must
// not get in each other's way.
TEST_F(Garden, TheBunnyTakesTheFlowerInItsOtherPawAndKeepsTheScissors) {
    Flower* f = GrowOne();
    ASSERT_NE(f, nullptr);
    // Parent and position are noted before the cut, because cutting takes the scissors away from
    // the paw.
    Transform* home = c->scissor->transform()->parent();
    const Vector3 scissorsAt = c->scissor->transform()->position();
    Cut();
    ASSERT_TRUE(c->cutting().isFlowerCut());
    FlowerCharacter* bunny = c->characterScissor.get();
    const Vector3 target = bunny->collider2D()->bounds().center;
    for (int i = 1; i <= 10; ++i) {
        h.Move(Screen(Vector3{-1.3f, 0.5f, 0} + (target - Vector3{-1.3f, 0.5f, 0}) * (i / 10.0f)));
        h.Step();
    }
    h.Up(Screen(target));
    h.Step(2);
    Ref<Flower> given = f;
    EXPECT_EQ(bunny->attachedFlower.get(), f) << "the bunny takes it like the others";
    EXPECT_TRUE(bunny->armAttached->activeSelf());
    EXPECT_TRUE(c->GetHelpController().IsCompleted(static_cast<int>(EHelp::DragFlower)));
    // Long enough to tell held from dropped: a flower let go away from the characters is gone
    // within about 2.3 seconds.
    h.StepSeconds(3);
    ASSERT_TRUE(given) << "held, not faded";
    EXPECT_EQ(given->transform()->parent(), bunny->attachNode.get());
    // The scissors come back to the paw that holds them, apart from the flower.
    EXPECT_EQ(c->scissor->transform()->parent(), home);
    EXPECT_NEAR((c->scissor->transform()->position() - scissorsAt).magnitude(), 0, 0.01f);
    const Vector3 paw = bunny->attachNode->position();
    EXPECT_LT(paw.x, bunny->transform()->position().x) << "the flower is held on the other side";
    EXPECT_GT((paw - scissorsAt).magnitude(), 1.5f);
    // The next flower is cut with the same scissors.
    Flower* next = GrowOne(1);
    ASSERT_NE(next, nullptr);
    Cut();
    EXPECT_TRUE(c->cutting().isFlowerCut());
}

// Covers both ways in which the scissors must not cut: held on the stem too early, and let go
// somewhere else.
TEST_F(Garden, TheScissorsCutOnlyOnceTheFlowerWaitsAndDroppedElsewhereGoHomeStillUsable) {
    PlantFromSlot(2);
    // The scissors are enabled before finishedFlower is set, and stopping at that moment leaves
    // the test inside the gap between the two.
    ASSERT_TRUE(Water([&] { return c->scissor->enabled(); }));
    ASSERT_FALSE(c->cutting().finishedFlower()) << "the finished wait is still running";
    // Blades held on the stem at once: nothing is cut before the wait is over.
    const Vector3 grip = c->scissor->transform()->position() + Vector3{0, 0.5f, 0};
    Drag(grip, {-1.3f, 0.5f, 0}, 6, true);
    ASSERT_TRUE(c->cutting().isScissorSelected());
    // Checks every frame up to the end of the wait, so a cut that comes even one frame early is
    // caught.
    while (!c->cutting().finishedFlower()) {
        ASSERT_FALSE(c->cutting().isFlowerCut());
        h.Step();
    }
    EXPECT_TRUE(h.RunUntil([&] { return c->cutting().isFlowerCut(); }, 2)) << "the first pass of the cut loop cuts";
    h.Up(Screen({-1.3f, 0.5f, 0}));
    // Lets the dropped flower fade and the cycle end, so that the tray is back for the next
    // planting.
    h.StepSeconds(3);

    Flower* f = GrowOne(3);
    ASSERT_NE(f, nullptr);
    Transform* home = c->scissor->transform()->parent();
    const Vector3 at = c->scissor->transform()->position();
    // Takes the scissors by the usual grip but lets go far from the stem, then gives them two
    // seconds to travel home.
    Drag(at + Vector3{0, 0.5f, 0}, {-6, 3, 0}, 8);
    EXPECT_FALSE(c->cutting().isScissorSelected());
    h.StepSeconds(2);
    EXPECT_FALSE(c->cutting().isFlowerCut());
    EXPECT_TRUE(c->scissor->enabled()) << "still usable";
    EXPECT_EQ(c->scissor->transform()->parent(), home);
    EXPECT_NEAR((c->scissor->transform()->position() - at).magnitude(), 0, 0.01f) << "back in the bunny's paw";
    EXPECT_EQ(c->characterScissor->Animator()->animator->currentStateName(), "Idle");
}

TEST_F(Garden, GrowthOnlyAdvancesWhileWateredAndTheCanHintComesBackAfter3Seconds) {
    PlantFromSlot(3);
    // Water lifts the finger as soon as growth begins, so the flower is left only partly grown.
    ASSERT_TRUE(Water([&] { return c->isFlowerGrowing(); }));
    // The finger is up: no more water once the last drops have landed.
    HelpController& help = c->GetHelpController();
    h.StepSeconds(1.0);
    EXPECT_FALSE(c->waterCan->isPouring());
    const float speed = FlowerAnimation::timeScale();
    h.StepSeconds(1.0);
    // The time scale may have reached its lowest value already, so staying equal is accepted; only
    // a rise without water fails.
    EXPECT_LT(FlowerAnimation::timeScale(), speed + 1e-6f);
    EXPECT_LE(FlowerAnimation::timeScale(), 0.1f);
    EXPECT_FALSE(c->audioFlowerGrow->isPlaying()) << "paused without water";
    EXPECT_TRUE(c->isFlowerGrowing());
    // Three seconds after the last drop the can hint is first again and shows without delay.
    const auto frames = h.RunUntil(
        [&] { return help.isHelping() && help.currentKey() == static_cast<int>(EHelp::WaterCan); }, 300);
    ASSERT_TRUE(frames.has_value());
    // Two seconds have already gone by since the finger went up, so only the last part of the
    // three is measured here.
    EXPECT_GT(*frames, 30) << "not before three seconds without water";
}

TEST_F(Garden, AFlowerLeftAwayFromTheCharactersFadesAndTheCycleEnds) {
    Flower* f = GrowOne(5);
    ASSERT_NE(f, nullptr);
    Cut();
    ASSERT_TRUE(c->cutting().isFlowerCut());
    // Watches the flower's life through a Ref, since the object is expected to be destroyed during
    // the test.
    Ref<Flower> carried = f;
    h.Move(Screen({0, 3, 0}));
    h.Step();
    h.Up(Screen({0, 3, 0}));
    h.Step();
    // The two waits bracket the fade: the flower must still exist after about 1.3 seconds and be
    // gone after about 2.3.
    h.StepSeconds(1.3);
    EXPECT_TRUE(carried) << "still waiting to be taken again";
    h.StepSeconds(1.0);
    EXPECT_FALSE(carried);
    for (auto& ch : c->characters) EXPECT_FALSE(ch->attachedFlower);
    h.StepSeconds(0.5);
    EXPECT_TRUE(c->inventory->enabled());
}

TEST_F(Garden, ACutIsClampedToTheStemRangeAndSplitsTheStem) {
    Flower* tmpl = c->flowerCombinations.front().flowerTemplate.get();
    // Both heights lie far beyond either end of the stem, so the result shows the clamp itself: on
    // a stem 3 units high the cuts end up at 2.4 and 0.3.
    const struct {
        float y;
        float share;
    } cases[] = {{30, 0.8f}, {-30, 0.1f}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.y);
        GameObject* go = Instantiate(tmpl->gameObject(), c->flowerGrowNode->gameObject());
        go->SetActive(true);
        auto* f = go->GetComponent<Flower>();
        // Full height of the stem, twice its half extent, measured before the cut.
        const float h0 = 2 * f->mainStem->bounds().extents.y;
        GameObject* stump = f->Cut(f->transform()->position() + Vector3{0, k.y, 0});
        ASSERT_NE(stump, nullptr);
        EXPECT_EQ(stump->name(), "FlowerLeftOver");
        auto* stumpRenderer = stump->GetComponent<SpriteRenderer>();
        EXPECT_NEAR(f->mainStem->sharedMaterial()->GetFloat("_CutoffHeight"), k.share * h0, 1e-3f);
        EXPECT_NEAR(stumpRenderer->sharedMaterial()->GetFloat("_CutoffHeight"), k.share * h0, 1e-3f);
        // Both halves carry the same cutoff height and differ only in this keyword, which makes
        // them show opposite sides of the cut. They therefore need a material each; a shared one
        // could not have the keyword both on and off.
        EXPECT_TRUE(f->mainStem->sharedMaterial()->IsKeywordEnabled("INVERSE"));
        EXPECT_FALSE(stumpRenderer->sharedMaterial()->IsKeywordEnabled("INVERSE"));
        EXPECT_NEAR(f->cutPoint().y, k.share * h0, 0.05f) << "the cut point sits on the stem at the cut";
        EXPECT_EQ(f->moveAfterCut.front()->parent(), stump->transform()) << "the low leaf stays with the stump";
        // Both halves are removed and a frame is stepped, so the next case starts from a fresh
        // copy alone.
        Destroy(go);
        Destroy(stump);
        h.Step();
    }
}

// Delays run on at time scale 0 while the scaling stands still, so sprites become visible at size
// 0 and wait there until the scale is raised.
TEST_F(Garden, AtTimeScale0APartsSpritesShowAtScale0AfterTheirDelaysAndWait) {
    GameObject* go = Instantiate(c->flowerCombinations.front().flowerTemplate->gameObject(), c->flowerGrowNode->gameObject());
    go->SetActive(true);
    auto* f = go->GetComponent<Flower>();
    FlowerAnimationScale* petals = nullptr;
    // The search does not stop at a match, so the last petal animation of the flower is the one
    // tested.
    for (auto& a : f->animations)
        if (auto* s = dynamic_cast<FlowerAnimationScale*>(a.get()); s && s->type == FlowerAnimationScale::EType::Petal) petals = s;
    ASSERT_NE(petals, nullptr);
    int done = 0;
    // The event is shared by all scale animations, so only the chosen one is counted. The handler
    // refers to locals of this test and has to be removed before it ends; the checks in between
    // are EXPECTs, which do not return early.
    FlowerAnimationScale::OnDone.Add(this, [&](FlowerAnimationScale* p) { done += p == petals; });
    FlowerAnimation::SetTimeScale(0);
    petals->Begin();
    for (auto& r : petals->renderers) EXPECT_FALSE(r->enabled());
    f->StartRoutine(petals->Play(f));
    h.StepSeconds(1.5);
    for (auto& r : petals->renderers) {
        EXPECT_TRUE(r->enabled());
        EXPECT_FLOAT_EQ(r->transform()->localScale().x, 0);
    }
    EXPECT_EQ(done, 0);
    // Lets the waiting animation finish, and also puts back a value that every flower animation
    // shares.
    FlowerAnimation::SetTimeScale(1);
    h.StepSeconds(1.0);
    for (auto& r : petals->renderers) EXPECT_FLOAT_EQ(r->transform()->localScale().x, 1);
    EXPECT_EQ(done, 1);
    FlowerAnimationScale::OnDone.Remove(this);
}

TEST_F(Garden, MisuseIsReportedWithItsMessage) {
    GameObject* go = Instantiate(c->flowerCombinations.front().flowerTemplate->gameObject(), c->flowerGrowNode->gameObject());
    go->SetActive(true);
    auto* f = go->GetComponent<Flower>();
    f->StartRoutine(f->ShowRoutine(0, {}, {}, {}));
    try {
        // The result is not handed to StartRoutine, so the message has to come from the call
        // itself and not from a later frame.
        f->ShowRoutine(0, {}, {}, {});
        FAIL() << "a second show while showing";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Already showing flower!");
    }
    auto* item = GameObject::Create("NotASeed")->AddComponent<InventoryItem>();
    try {
        // Asks the event directly, because a plain item like this one is not in the tray and could
        // not be dragged from it.
        InventoryItem::OnItemCanUse.Ask(false, item);  // as the tray asks at a drop
        FAIL() << "an item that is no seed bag";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to cast item to seed!");
    }
    try {
        FlowerAnimationModel{}.GetScaleValues(7);
        FAIL() << "a scale type outside the enumeration";
    } catch (const std::invalid_argument& e) {
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test; the rest of the message is left open.
        EXPECT_EQ(std::string(e.what()).rfind("Unknown type: ", 0), 0u);
    }
}

TEST_F(Garden, GoingHomeMidGrowthLeavesNothingBehind) {
    PlantFromSlot(0);
    ASSERT_TRUE(Water([&] { return c->isFlowerGrowing(); }));
    // Shows that the binding exists while the garden is open, so its absence afterwards is a real
    // change.
    ASSERT_TRUE(Pelkin::Core::Binder::IsBound(typeid(SpriteAppear)));
    h.ClearLogs();
    GameManager::EndGame();
    ASSERT_TRUE(h.RunUntil(
        [] { return !GameManager::IsGameStarted() && !GameManager::IsGameEnding() && !SceneManager::GetSceneByName(flower::kSceneName); },
        400));
    // One more second for any routine that survived the scene to run and show itself in the log,
    // which TearDown reads.
    h.StepSeconds(1);
    EXPECT_FALSE(Pelkin::Core::Binder::IsBound(typeid(SpriteAppear)));
    EXPECT_FALSE(Pelkin::Core::Binder::IsBound(typeid(FlowerAnimationModel)));
    // And the garden opens again as new.
    GameManager::StartGame(flower::kSceneName, Color::white());
    ASSERT_TRUE(h.RunUntil([] { return GameManager::IsGameStarted(); }, 400));
    // The old pointer belonged to the scene that was unloaded, so the controller is looked up
    // afresh.
    c = GameObject::Find(flower::kRootName)->GetComponentInChildren<FlowerController>();
    EXPECT_TRUE(c->pot().seeds().empty());
    EXPECT_TRUE(c->inventory->enabled());
}

TEST_F(Garden, LeftAloneTheFirstHintShowsTheSeeds) {
    HelpController& help = c->GetHelpController();
    // No touch is made at all; the hint has to come from waiting alone, within 1200 frames.
    ASSERT_TRUE(h.RunUntil([&] { return help.isHelping(); }, 1200));
    EXPECT_EQ(help.currentKey(), static_cast<int>(EHelp::Seeds));
}

TEST_F(Garden, ThePotsRattleFallsSilentSoonAfterEveryShortPour) {
    c->numWaterDropsNeeded = 100000;  // keep watering the seeds, no growth
    PlantFromSlot(0);
    ASSERT_TRUE(h.RunUntil([&] { return c->waterCan->isShown() && !c->waterCan->isSelected(); }, 120));
    h.StepSeconds(1.2);
    AudioSource* rattle = c->audioPotRattle.get();
    const Vector3 over{1.8f, -0.3f, 0};
    for (int pour = 0; pour < 8; ++pour) {
        SCOPED_TRACE(pour);
        // Short pours of different lengths: the last drops land at every point of a wobble.
        const float before = c->pot().lastRattlePlayTime();
        Drag(c->waterCan->transform()->position(), over, 12, true);
        // Pours last from 0.1 seconds in the first round to 0.59 in the eighth.
        h.StepSeconds(0.1 + 0.07 * pour);
        h.Up(Screen(over));
        h.Step();
        ASSERT_TRUE(h.RunUntil([&] { return c->pot().lastRattlePlayTime() > before; }, 240)) << "the water reached the pot";
        // Once no drop has come for half a second, the pot is quiet.
        ASSERT_TRUE(h.RunUntil([&] { return Time::timeSinceLevelLoad() - c->pot().lastRattlePlayTime() > 0.5f; }, 600));
        EXPECT_FALSE(rattle->isPlaying()) << "no rattle without water";
        EXPECT_NEAR(c->potTransform->localScale().x, 1, 1e-3f) << "and no wobble";
        // The next round grabs the can at its current position, so it must have finished its way
        // home first.
        ASSERT_TRUE(h.RunUntil([&] { return !c->waterCan->isReturning(); }, 240));
    }
}

TEST_F(Garden, TheOnlookersBobOnlyWhileTheirOwnVoiceIsHeard) {
    // Flags gathered over many frames for one onlooker. All but heardLastFrame stay set once
    // raised, so the verdict can be given at the end.
    struct Onlooker {
        const char* name;
        AudioGroupPlayer* voice;
        Transform* drawing = nullptr;
        bool bobbedWhileHeard = false;
        bool bobbedWhileSilent = false;
        bool heardLastFrame = false;
    } onlookers[] = {{"Wolf", c->audioAdmireWolf.get()}, {"Robin", c->audioAdmireBird.get()}};
    for (auto& o : onlookers) {
        GameObject* go = GameObject::Find(o.name);
        ASSERT_NE(go, nullptr);
        o.drawing = go->GetComponentInChildren<FlowerAdmirer>()->transform();
    }
    bool bothSpoke = false;
    // Samples one frame and returns false, so it can stand in front of the real condition in a
    // wait and run on each frame without ending it.
    auto watch = [&] {
        for (auto& o : onlookers) {
            const AudioSource* s = o.voice->playingAudio.get();
            // Heard: playing and past its delay (a delayed voice reports playing while it waits).
            const bool heard = s && s->isPlaying() && s->time() > 0;
            // The bob shows as a change of the drawing's horizontal scale, which rests at 1.
            const bool bobbing = std::abs(o.drawing->localScale().x - 1) > 1e-3f;
            if (bobbing && heard) o.bobbedWhileHeard = true;
            // The bob ends on the frame after the voice (the end is read at the end of a frame).
            if (bobbing && !heard && !o.heardLastFrame) o.bobbedWhileSilent = true;
            // Kept for the one frame of grace: if the voice was heard in frame 99 and is over in
            // frame 100, a bob in 100 is accepted, while one in 101 counts as silent bobbing.
            o.heardLastFrame = heard;
        }
        bothSpoke = onlookers[0].bobbedWhileHeard && onlookers[1].bobbedWhileHeard;
        return false;
    };
    PlantFromSlot(0);
    ASSERT_TRUE(Water([&] { return watch() || (c->cutting().finishedFlower() != nullptr); }));
    // The voices after the flower is done, the second a moment after the first.
    for (int i = 0; i < 300; ++i) {
        h.Step();
        watch();
    }
    for (auto& o : onlookers) {
        SCOPED_TRACE(o.name);
        EXPECT_TRUE(o.bobbedWhileHeard) << "it bobs as it speaks";
        EXPECT_FALSE(o.bobbedWhileSilent) << "never while its voice still waits or is over";
    }
    EXPECT_TRUE(bothSpoke);
}

TEST_F(Garden, ACanGrabbedWhileSlidingInComesHomeToItsShowPlace) {
    PlantFromSlot(0);
    FlowerWaterCan* can = c->waterCan.get();
    const Vector3 place = can->sourceNode->position();
    // Caught as soon as it is well on screen, long before it stands at its place.
    ASSERT_TRUE(h.RunUntil([&] { return can->transform()->position().x < 9.4f; }, 120));
    // Makes sure the catch happened well away from the show place; otherwise a can returning to
    // the point where it was caught could pass the final check.
    ASSERT_GT(can->transform()->position().x, place.x + 1.5f);
    const Vector3 grab = can->transform()->position();
    // A short pull and release, which by itself leaves the can far from its place.
    Drag(grab, grab + Vector3{-0.5f, 0.3f, 0}, 4);
    ASSERT_TRUE(h.RunUntil([&] { return !can->isReturning() && !can->isSelected(); }, 240));
    h.Step();
    EXPECT_LT((can->transform()->position() - place).magnitude(), 0.05f) << "at its show place, not where it was caught";
}

TEST_F(Garden, EveryCharacterPropAndToolAnswersATapWithSoundAndMotion) {
    GameObject* root = GameObject::Find(flower::kRootName);
    for (const char* name : {"Wolf", "Robin", "Pot", "Bunny", "Pig", "Bear"}) {
        SCOPED_TRACE(name);
        GameObject* thing = GameObject::Find(name);
        ASSERT_NE(thing, nullptr);
        // Near the foot of the drawing, where no other thing is in front.
        Vector3 at = thing->transform()->position();
        // Things with a collider are tapped at its centre; the others at the origin of their
        // transform.
        if (auto* box = thing->GetComponent<Collider2D>()) at = box->bounds().center;
        const TouchAnswer a = TapAndWatch(h, root, thing, Screen(at));
        std::cout << "[answer] " << name << ": " << a.Describe() << "\n";
        EXPECT_TRUE(a.answered()) << a.Describe();
    }
    // The scissors before there is a flower to cut: not to be taken yet, but they answer.
    GameObject* scissors = c->scissor->gameObject();
    const TouchAnswer early = TapAndWatch(h, root, scissors, Screen(scissors->transform()->position() + Vector3{0, 0.5f, 0}));
    std::cout << "[answer] scissors (no flower yet): " << early.Describe() << "\n";
    EXPECT_TRUE(early.answered()) << early.Describe();
    // A seed bag of the tray answers as it is taken (the bag and its seeds follow the finger).
    const TouchAnswer bag = TapAndWatch(h, root, c->inventory->gameObject()->transform()->parent()->gameObject(), Screen(Slot(2)));
    std::cout << "[answer] seed bag: " << bag.Describe() << "\n";
    // Only the sound is asked for here, unlike the other taps, which are judged by answered().
    EXPECT_FALSE(bag.sounds.empty());
    // The can, once it has come, also to a tap that does not pour.
    PlantFromSlot(0);
    ASSERT_TRUE(h.RunUntil([&] { return c->waterCan->isShown(); }, 120));
    h.StepSeconds(1.5);
    GameObject* can = c->waterCan->gameObject();
    const TouchAnswer canTap = TapAndWatch(h, root, can, Screen(can->transform()->position()));
    std::cout << "[answer] can: " << canTap.Describe() << "\n";
    EXPECT_TRUE(canTap.answered()) << canTap.Describe();
}

}  // namespace
