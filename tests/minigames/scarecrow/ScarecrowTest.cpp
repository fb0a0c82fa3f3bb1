// The scarecrow field played through the game flow on its real scene: one tray at a time,
// dressing by dropping pieces on the scarecrow, the admiring birds, the painting view with its
// two heads, the scare that waits for taps and the undressing that starts the next round, and
// the hints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "input/InputManager.h"
#include "minigames/scarecrow/ScareController.h"
#include "minigames/scarecrow/ScarecrowScene.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/RectTransform.h"
#include "platform/services/Settings.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "services/hints/Helper.h"
#include "services/inventory/InventoryGroup.h"
#include "services/TempStore.h"
#include "shell/flow/GameManager.h"
#include "shell/flow/IngameHUD.h"
#include "shell/main/MainScene.h"
#include "support/Harness.h"

using namespace engine;
using hayloft::test::Harness;
using EHelp = ScareController::EHelp;

namespace {

// The fixture plays the field with taps and drags; where a button is hidden or the rule itself is
// of interest, the tests call the controller directly. Each test starts with a bare scarecrow, for
// which the head button is the one on offer.
class Field : public ::testing::Test {
protected:
    void SetUp() override {
        h.LoadScene(MainScene::kName);
        h.Step();
        GameManager::StartGame(scarecrow::kSceneName, Color::white());
        ASSERT_TRUE(h.RunUntil([] { return GameManager::IsGameStarted(); }, 400));
        GameObject* root = GameObject::Find(scarecrow::kRootName);
        ASSERT_NE(root, nullptr);
        c = root->GetComponentInChildren<ScareController>();
        ASSERT_NE(c, nullptr);
        crow = c->scareCrow.get();
        ASSERT_EQ(crow->groups.size(), 4u);
        h.Step(2);
    }

    Vector2 Screen(Vector3 world) const { return Camera::main()->WorldToScreenPoint(world).xy(); }
    void TapAt(Vector3 world) {
        h.Tap(Screen(world));
        h.StepSeconds(0.3);  // buttons fire after their bounce
    }
    void TapButton(const std::string& spot) { TapAt(Button(spot)->transform()->position()); }
    GameObject* Button(const std::string& spot) const {
        Transform* button = c->painting.normalMode->transform()->Find("Buttons/" + spot + "Button");
        return button ? button->gameObject() : nullptr;
    }
    InventoryGroup* Tray(const std::string& spot) const {
        for (const auto& tray : c->wardrobe.groupInventories->objects)
            if (tray->name() == spot) return tray->GetComponent<InventoryGroup>();
        return nullptr;
    }
    // The index follows the tray's order; for heads 0 is Head_Sack, 1 Head_Pumpkin and 2
    // Head_Turnip, as the tests below confirm. The position is the one at the moment of the call,
    // so the tray has to be open before it is used for a drag.
    Vector3 Icon(const std::string& spot, int i) const {
        return Tray(spot)->availableItems[static_cast<size_t>(i)]->transform()->position();
    }
    Vector3 CrowPoint() const { return crow->transform()->position() + Vector3{0, 4.6f, 0}; }
    // Opens the spot's tray and drags piece i onto the scarecrow (or to a given point).
    void Dress(const std::string& spot, int i, std::optional<Vector3> to = std::nullopt) {
        // The button is tapped only when another tray, or none, is open. The icon's position is
        // read after that, once the tray stands where the drag begins.
        if (c->wardrobe.activeInventory() != Tray(spot)->gameObject()) TapButton(spot);
        h.Drag(Screen(Icon(spot, i)), Screen(to ? *to : CrowPoint()), 0.3);
        h.Step(2);
    }
    // The head must come first, because the other buttons stay hidden until one is worn. Its index
    // 0 matters as well: later tests expect headPainters[0] and paintGroups[0] to belong to the
    // worn head.
    void DressFully() {
        Dress("Head", 0);
        h.StepSeconds(1);  // the other buttons pop in
        Dress("Hat", 1);
        Dress("Top", 2);
        Dress("Bottom", 0);
        h.StepSeconds(1);
    }
    std::string Worn(const std::string& spot) const {
        for (const auto& g : crow->groups)
            if (g->gameObject()->name() == spot) {
                GameObject* piece = g->GetFirstActive();
                return piece ? piece->name() : "";
            }
        // An unknown spot gives a mark that equals neither a piece nor a bare spot, so a misspelt
        // name cannot pass a check for bareness.
        return "?";
    }
    // Counts across the whole group, where Worn stops at the first active piece; two variants
    // shown on top of each other are noticed here.
    int ActiveMembers(const std::string& spot) const {
        int n = 0;
        for (const auto& g : crow->groups)
            if (g->gameObject()->name() == spot)
                for (const auto& o : g->objects) n += o->activeSelf() ? 1 : 0;
        return n;
    }
    std::string BirdState(int bird) const {
        return (bird == 1 ? c->birds.bird1Animator : c->birds.bird2Animator)->currentStateName();
    }
    ScarePainter::PaintGroup* Paint() { return c->painting.painterMode->ActiveGroup(); }
    void OpenPainter() { TapAt(c->painting.painterOpenObject->transform()->position()); }
    // Raises the selection event directly instead of tapping, so the crayon's place on the screen
    // does not matter. Child 7 is the eraser.
    void ChooseCrayon(int i) {
        auto* crayon = c->painting.painterMode->crayonsParent->transform()->GetChild(i)->gameObject()->GetComponent<ScarePaintSelect>();
        ScarePaintSelect::OnSelect.Raise(crayon);
    }
    void Scribble() { h.Drag(Screen({-1.5f, -0.5f, 0}), Screen({1.5f, 0.8f, 0}), 0.3); }
    // Pixels of the two textures that differ from their untouched sources.
    static int Changed(const SpritePainter& p) {
        // Looks at every second pixel in both directions, a quarter of them: 2,500 of a 100 by 100
        // picture. The result serves for comparing heads and for finding no change, not as an
        // area.
        int n = 0;
        const Texture& now = *p.texture();
        const Texture& src = *p.srcTexture();
        for (int y = 0; y < now.height(); y += 2)
            for (int x = 0; x < now.width(); x += 2) n += now.GetPixel32(x, y) != src.GetPixel32(x, y) ? 1 : 0;
        return n;
    }

    static int MaxDifference(const SpritePainter& p) {
        int most = 0;
        for (int y = 0; y < p.texture()->height(); ++y)
            for (int x = 0; x < p.texture()->width(); ++x) {
                const Color32 a = p.texture()->GetPixel32(x, y), b = p.srcTexture()->GetPixel32(x, y);
                // The differences are taken as int, so a darker pixel gives a negative value for
                // abs to turn round: 200 against 212 counts as 12. Alpha is left out.
                most = std::max({most, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            }
        return most;
    }

    TempStore store;
    Harness h;
    ScareController* c = nullptr;
    ScareCrow* crow = nullptr;
};

TEST_F(Field, OneTrayAtATimeUntilItsKindIsWornThenEmptySpaceClosesIt) {
    EXPECT_TRUE(Button("Head")->activeSelf());
    EXPECT_FALSE(Button("Hat")->activeSelf()) << "the head comes first";
    TapButton("Head");
    ASSERT_EQ(c->wardrobe.activeInventory(), Tray("Head")->gameObject());
    EXPECT_TRUE(c->wardrobe.audioStarsTap->isPlaying()) << "a bare spot sparkles";

    // Buttons other than the head's are still hidden, so the trays are asked for directly. Both
    // requests are turned down without touching the open head tray; the unknown spot also leaves a
    // warning in the log.
    c->ShowInventory("Top");
    c->ShowInventory("Nose");
    EXPECT_EQ(c->wardrobe.activeInventory(), Tray("Head")->gameObject()) << "no head yet: the head tray stays";
    EXPECT_TRUE(h.HasLog(LogLevel::Warning, "Unknown gear spot: Nose"));

    TapAt({6, 5.5f, 0});
    EXPECT_TRUE(Tray("Head")->gameObject()->activeSelf()) << "empty space closes nothing while the spot is bare";

    Dress("Head", 1);
    EXPECT_EQ(Worn("Head"), "Head_Pumpkin");
    h.StepSeconds(1);
    for (const char* spot : {"Hat", "Top", "Bottom"}) EXPECT_TRUE(Button(spot)->activeSelf()) << spot;
    EXPECT_TRUE(c->GetHelpController().IsCompleted(static_cast<int>(EHelp::DragHead)));

    TapButton("Head");
    EXPECT_FALSE(c->wardrobe.audioClothsTap->isPlaying()) << "the open tray again: nothing, not even a sound";
    c->ShowInventory("Top");
    EXPECT_EQ(c->wardrobe.activeInventory(), Tray("Top")->gameObject());
    EXPECT_FALSE(Tray("Head")->gameObject()->activeSelf());
    // An empty-space tap closes a tray only once its spot is dressed, so the top goes on before
    // the point (6, 5.5) is tapped again.
    Dress("Top", 0);
    TapAt(CrowPoint());  // the scarecrow is something: the tray stays
    EXPECT_TRUE(Tray("Top")->gameObject()->activeSelf());
    TapAt({6, 5.5f, 0});
    EXPECT_FALSE(Tray("Top")->gameObject()->activeSelf());
    EXPECT_FALSE(c->wardrobe.activeInventory());
}

TEST_F(Field, APieceLandsOnlyOnTheScarecrowAndAnotherVariantReplacesIt) {
    TapButton("Head");
    Dress("Head", 0, Vector3{7, 3, 0});
    EXPECT_TRUE(crow->audioItemDrop->isPlaying()) << "the drop sounds either way";
    EXPECT_EQ(Worn("Head"), "");
    EXPECT_TRUE(c->wardrobe.activeInventory()) << "still bare: the tray stays open";
    h.Step(2);
    GameObject* items = GameObject::Find("Items");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->transform()->childCount(), 0) << "the dragged piece went back to its tray";

    Dress("Head", 0);
    Dress("Head", 2);
    EXPECT_EQ(Worn("Head"), "Head_Turnip");
    // Three heads have been dropped in this test, one of them beside the scarecrow, yet one piece
    // is active: a new variant switches the old one off rather than covering it.
    EXPECT_EQ(ActiveMembers("Head"), 1);
    EXPECT_EQ(crow->GetNumItems(), 1);
    EXPECT_TRUE(crow->HasItem("head"));
    EXPECT_FALSE(crow->HasOneOfEachItem());
    EXPECT_EQ(items->transform()->childCount(), 0) << "the scarecrow wears its own copy";
}

TEST_F(Field, WithOneToOneBirdsAdmireEveryPieceBirdTwoFirst) {
    c->birds.admireItemRange = {1, 1};
    // The count the field drew for the first admirer may ask for a second piece; from then on
    // the range above holds.
    Dress("Head", 0);
    // Dropping the same head again counts as another piece, which satisfies a first draw of two
    // without changing what is worn. The range set above takes effect from the next draw.
    if (BirdState(2) != "ReactionToIdle") Dress("Head", 0);
    EXPECT_EQ(BirdState(2), "ReactionToIdle");
    EXPECT_NE(BirdState(1), "ReactionToIdle");
    EXPECT_TRUE(c->birds.bird2AdmireAudios->IsPlaying());
    h.StepSeconds(2);
    // Bird 2 has just admired the head, so the turns go 1, 2, 1 for the three pieces left. The
    // other bird is found as 3 minus this one: 3 - 1 = 2 and 3 - 2 = 1.
    const std::vector<int> expected = {1, 2, 1};
    const char* spots[] = {"Hat", "Top", "Bottom"};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(spots[i]);
        Dress(spots[i], 0);
        EXPECT_EQ(BirdState(expected[i]), "ReactionToIdle");
        EXPECT_NE(BirdState(3 - expected[i]), "ReactionToIdle");
        h.StepSeconds(2);
    }
}

TEST_F(Field, ATappedBirdChirpsAndHopsButNotDuringAScare) {
    h.StepSeconds(1.5);  // bird 1 has landed
    for (int bird : {1, 2}) {
        SCOPED_TRACE(bird);
        Animator* animator = (bird == 1 ? c->birds.bird1Animator : c->birds.bird2Animator).get();
        h.Tap(Screen(animator->transform()->position() + Vector3{0, 0.8f, 0}));
        EXPECT_EQ(BirdState(bird), "ReactionToIdle");
        EXPECT_TRUE((bird == 1 ? c->birds.bird1AdmireAudios : c->birds.bird2AdmireAudios)->IsPlaying());
        h.StepSeconds(1.5);
        EXPECT_EQ(BirdState(bird), "Idle");
    }
    // Starting the scare directly skips the dressing and painting that lead to it in play. After
    // two seconds bird 1 is in Reaction, and the tap must leave it there.
    c->DoScare();
    h.StepSeconds(2);
    TapAt(c->birds.bird1Animator->transform()->position() + Vector3{0, 0.8f, 0});
    EXPECT_EQ(BirdState(1), "Reaction") << "a frightened bird does not hop";
}

TEST_F(Field, TheSmallHeadTakesTheLargeHeadsStrokeAndTheEraserRestoresBoth) {
    c->ShowPainter();
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "Failed to find active head painter!"));
    EXPECT_TRUE(c->painting.normalMode->activeSelf()) << "nothing changed";

    DressFully();
    // The stranger has a painter of its own but belongs to none of the paint groups, so Show must
    // fail and leave the view closed instead of opening it without a head to paint.
    GameObject* stranger = GameObject::Create("Head_Stranger");
    stranger->AddComponent<SpriteRenderer>();
    EXPECT_FALSE(c->painting.painterMode->Show(stranger->AddComponent<SpritePainter>()));
    EXPECT_FALSE(c->painting.painterMode->gameObject()->activeSelf()) << "a head without a paint group opens nothing";
    ASSERT_TRUE(c->painting.painterOpenObject->gameObject()->activeSelf());
    OpenPainter();
    ASSERT_TRUE(c->painting.painterMode->gameObject()->activeSelf());
    EXPECT_FALSE(c->painting.normalMode->activeSelf());
    EXPECT_FALSE(IngameHUD::instance->homeButton->activeSelf()) << "no way home while painting";
    ScarePainter::PaintGroup* group = Paint();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->small.get(), c->painting.headPainters[0].get());
    // The two heads share the same x, so a touch on the large one falls on the matching place of
    // the small one.
    EXPECT_NEAR(group->small->transform()->position().x, group->large->transform()->position().x, 1e-4f);

    // Touches do nothing until a crayon is chosen; then the first frame only takes the start.
    Scribble();
    EXPECT_EQ(Changed(*group->large), 0);
    ChooseCrayon(4);
    const Vector3 at{0.5f, 0.5f, 0};
    h.Down(Screen(at));
    h.Step();
    EXPECT_EQ(Changed(*group->large), 0) << "the first touch frame only records the position";
    h.Step();
    const int large = Changed(*group->large);
    EXPECT_GT(large, 0) << "a still finger keeps stamping";
    EXPECT_TRUE(c->painting.painterMode->hasAppliedColor);
    const int small = Changed(*group->small);
    // Same picture size, same place: the same pixels change on both heads.
    EXPECT_NEAR(small, large, large * 0.1 + 2);
    ASSERT_NE(group->large->activeBrush()->GetAudio(), nullptr);
    EXPECT_TRUE(group->large->activeBrush()->GetAudio()->isPlaying());
    h.Up(Screen(at));
    h.Step();
    EXPECT_TRUE(group->large->activeBrush()->GetAudio()->isPaused()) << "lifting pauses the scribble";

    ChooseCrayon(7);  // the eraser
    EXPECT_EQ(group->large->activeBrush(), &group->large->brushes[1]);
    // The small head keeps its round brush: held long enough, its soft rim restores fully too.
    h.Hold(Screen(at), 0.6);
    EXPECT_EQ(Changed(*group->large), 0);
    // The faintest rim pixels of the round brush move too little to round their way back.
    EXPECT_LE(MaxDifference(*group->small), 12);
}

// The scare needs two things at closing: a piece on all four spots and paint applied during this
// same visit. The three visits cover paint without the top, full dress without paint, and then
// both.
TEST_F(Field, ClosingThePainterScaresOnlyAfterPaintingAFullyDressedScarecrow) {
    Dress("Head", 0);
    h.StepSeconds(1);
    Dress("Hat", 0);
    Dress("Bottom", 0);
    h.StepSeconds(1);
    // Painted, but the top is missing.
    OpenPainter();
    ChooseCrayon(0);
    Scribble();
    TapAt(c->helpPaintBack->position());
    EXPECT_TRUE(c->painting.normalMode->activeSelf());
    EXPECT_TRUE(IngameHUD::instance->homeButton->activeSelf());
    EXPECT_FALSE(c->isScareActive());
    EXPECT_TRUE(c->painting.painterOpenObject->gameObject()->activeSelf()) << "the button is back at once";

    Dress("Top", 0);
    // Fully dressed, but this visit paints nothing; the colour from before is still chosen.
    OpenPainter();
    EXPECT_TRUE(c->painting.painterMode->hasSelectedColor());
    TapAt(c->helpPaintBack->position());
    EXPECT_FALSE(c->isScareActive());

    OpenPainter();
    // No crayon is chosen again: the colour from the first visit is still in hand, while the
    // record of applied paint has started afresh.
    Scribble();
    TapAt(c->helpPaintBack->position());
    EXPECT_TRUE(c->isScareActive());
}

TEST_F(Field, TheScareWaitsForEachTapThenUndressesAndErasesThePaintedHead) {
    DressFully();
    OpenPainter();
    ChooseCrayon(1);
    Scribble();
    SpritePainter* small = c->painting.headPainters[0].get();
    ASSERT_GT(Changed(*small), 0);
    TapAt(c->helpPaintBack->position());
    ASSERT_TRUE(c->isScareActive());
    EXPECT_FALSE(c->painting.painterOpenObject->gameObject()->activeSelf());

    h.StepSeconds(0.9);
    // Both calls go straight to the controller and must be refused quietly; the log check at the
    // end of this test allows nothing but information lines.
    c->ShowInventory("Hat");
    c->ShowPainter();
    EXPECT_FALSE(c->wardrobe.activeInventory()) << "no tray during a scare";
    EXPECT_FALSE(c->painting.painterMode->gameObject()->activeSelf()) << "no painting during a scare";
    h.StepSeconds(0.2);
    EXPECT_EQ(crow->animator->currentStateName(), "ScareSmall");
    h.StepSeconds(3);
    EXPECT_EQ(crow->animator->currentStateName(), "ScareIdle") << "the show waits for a tap";
    EXPECT_EQ(BirdState(1), "Reaction");
    EXPECT_EQ(BirdState(2), "Reaction");

    // Three steps, each after a tap; the birds flee on the last.
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(c->isScareActive());
        EXPECT_EQ(Worn("Head"), "Head_Sack");
        h.Tap(Screen({-5, 5, 0}));
        // A single frame after the tap the waiting state must be left. The 1.4 seconds that follow
        // give the step time to play before the next tap is sent.
        h.Step();
        EXPECT_NE(crow->animator->currentStateName(), "ScareIdle");
        h.StepSeconds(1.4);
    }
    EXPECT_EQ(BirdState(1), "Flee");
    EXPECT_TRUE(c->GetHelpController().IsCompleted(static_cast<int>(EHelp::Scare)));
    ASSERT_TRUE(h.RunUntil([&] { return !c->isScareActive(); }, 600));
    for (const char* spot : {"Hat", "Head", "Top", "Bottom"}) EXPECT_EQ(Worn(spot), "") << spot;
    // Undressing shrinks the pieces as it takes them off. If their scale stayed below 1, they
    // would show up too small the next time they are worn.
    for (const auto& g : crow->groups)
        for (const auto& o : g->objects) EXPECT_EQ(o->transform()->localScale().x, 1) << "ready to be worn again";
    // The same head can be worn again next round, so both the worn head and its large twin in the
    // painter have to lose their paint.
    EXPECT_EQ(Changed(*small), 0) << "the worn head shows its unpainted picture";
    EXPECT_EQ(Changed(*c->painting.painterMode->paintGroups[0].large), 0);
    EXPECT_EQ(BirdState(1), "DanceToIdle");
    EXPECT_EQ(BirdState(2), "DanceToIdle");
    EXPECT_TRUE(Button("Head")->activeSelf());
    for (const char* spot : {"Hat", "Top", "Bottom"}) EXPECT_FALSE(Button(spot)->activeSelf()) << spot;

    // The next round starts as the first.
    Dress("Head", 2);
    EXPECT_EQ(Worn("Head"), "Head_Turnip");
    for (const auto& line : h.logs())
        EXPECT_EQ(line.level, LogLevel::Info) << "a whole round without complaint: " << line.text;
}

TEST_F(Field, LeavingWithTheHomeButtonUnloadsTheFieldAndCountsThePlay) {
    Dress("Head", 0);
    h.StepSeconds(2);
    auto* rect = static_cast<RectTransform*>(IngameHUD::instance->homeButton->transform());
    h.Tap(Camera::main()->WorldToScreenPoint(rect->TransformPoint(rect->rect().center())).xy());
    ASSERT_TRUE(h.RunUntil([] { return !GameManager::IsGameStarted() && !GameManager::IsGameEnding(); }, 600));
    h.Step(5);
    EXPECT_EQ(SceneManager::GetSceneByName(scarecrow::kSceneName), nullptr);
    EXPECT_EQ(Settings::GetInt("timesplayed_" + scarecrow::kRootName, 0), 1);
    // The event is static and outlives the scene, so a listener left behind would be called for a
    // scarecrow that no longer exists.
    EXPECT_TRUE(InventoryItem::OnItemCanUse.HasListeners() == false) << "the scarecrow stopped answering drops";
}

TEST_F(Field, UndressingPopsThePiecesOffInTurnAndTheBareLookBackFromNothing) {
    Dress("Head", 0);
    h.StepSeconds(1);
    Dress("Hat", 0);
    bool done = false;
    // The callback writes to a local variable by reference; it fires during the steps below, while
    // done still exists.
    crow->Undress([&] { done = true; });
    // Counted from the call, at 0.2 seconds the hat shrinks while the head is whole, at 0.45 the
    // head shrinks, at 0.6 the bare look is growing but the end is not yet reported, and by 0.9
    // the callback has run. Group 0 is the hat and group 1 the head.
    h.StepSeconds(0.2);
    Transform* hat = crow->groups[0]->objects[0]->transform();
    Transform* head = crow->groups[1]->objects[0]->transform();
    EXPECT_LT(hat->localScale().x, 1) << "the hat goes first";
    EXPECT_EQ(head->localScale().x, 1);
    h.StepSeconds(0.25);
    EXPECT_LT(head->localScale().x, 1);
    h.StepSeconds(0.15);
    EXPECT_FALSE(done);
    EXPECT_LT(crow->baseObject->transform()->localScale().x, 1) << "the bare look grows back";
    h.StepSeconds(0.3);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(crow->baseObject->transform()->localScale().x, 1);
    EXPECT_EQ(crow->GetNumItems(), 0);
}

TEST_F(Field, HintsLeadFromTheHeadButtonThroughTheTrayAndPointAtTheHatForChanges) {
    HelpController& help = c->GetHelpController();
    ASSERT_TRUE(h.RunUntil([&] { return help.isHelping(); }, 1200));
    EXPECT_EQ(help.currentKey(), static_cast<int>(EHelp::Head));
    TapButton("Head");
    EXPECT_TRUE(help.IsCompleted(static_cast<int>(EHelp::Head)));
    ASSERT_TRUE(h.RunUntil([&] { return help.isHelping(); }, 1200));
    EXPECT_EQ(help.currentKey(), static_cast<int>(EHelp::DragHead));

    Dress("Head", 0);
    h.StepSeconds(1);
    for (const char* spot : {"Hat", "Top", "Bottom"}) Dress(spot, 0);
    EXPECT_EQ(help.pendingKeys().front(), static_cast<int>(EHelp::ChangeGear));
    TapAt({6, 5.5f, 0});  // close the bottom tray
    ASSERT_TRUE(h.RunUntil([&] { return help.isHelping(); }, 1200));
    EXPECT_EQ(help.currentKey(), static_cast<int>(EHelp::ChangeGear));
    // The hand taps the hat button.
    bool pointsAtHat = false;
    // The search includes inactive hands, so the loop skips those not shown; one visible hand
    // within 1.5 units of the hat target is enough.
    for (TapIndicator* hand : Helper::instance->gameObject()->GetComponentsInChildren<TapIndicator>(true))
        if (hand->gameObject()->activeInHierarchy())
            pointsAtHat = pointsAtHat || (hand->transform()->position() - c->helpHat->position()).magnitude() < 1.5f;
    EXPECT_TRUE(pointsAtHat);
}

}  // namespace

namespace {

// Counts its triggers, with the frame of the last one.
class CountingEvent : public ScareEvent {
public:
    int count = 0;
    // Stays at -1 until the first trigger. Two events that have not fired would therefore compare
    // equal, which is why the test checks their counts before their frames.
    int frame = -1;
    void Trigger() override {
        ++count;
        frame = Time::frameCount();
    }
};

TEST(ScareShow, EachGroupWaitsForTheNextTapAndAGroupWithoutDelaysFiresAtOnce) {
    Harness h;
    ScareSet* show = nullptr;
    std::vector<CountingEvent*> events;
    h.BuildScene("Show", [&](Scene&) {
        GameObject* root = GameObject::Create("Show");
        show = root->AddComponent<ScareSet>();
        auto* quick = GameObject::Create("Quick", root)->AddComponent<ScareEventGroup>();
        auto* slow = GameObject::Create("Slow", root)->AddComponent<ScareEventGroup>();
        for (int i = 0; i < 4; ++i) events.push_back(root->AddComponent<CountingEvent>());
        // The empty entry sits between two real ones and has to be passed over without costing a
        // frame.
        quick->events = {{events[0], 0}, {nullptr, 0}, {events[1], 0}};
        // A delay belongs to the entry before the pause: events[2] fires on the go, and events[3]
        // half a second after it.
        slow->events = {{events[2], 0.5f}, {events[3], 0}};
        show->groups = {quick, slow};
    });
    bool next = false;
    // Reading the flag also clears it, so one go releases one group. If it stayed set, the slow
    // group would not wait for a go of its own.
    show->StartRoutine(show->PlayRoutine([&] { return std::exchange(next, false); }));
    h.StepSeconds(1);
    EXPECT_EQ(events[0]->count, 0) << "nothing before the first go";
    next = true;
    h.Step(2);
    EXPECT_EQ(events[0]->count, 1);
    EXPECT_EQ(events[1]->count, 1);
    EXPECT_EQ(events[0]->frame, events[1]->frame) << "no delays: one frame";
    EXPECT_EQ(events[2]->count, 0) << "the next group waits for its own go";
    next = true;
    h.Step(2);
    EXPECT_EQ(events[2]->count, 1);
    EXPECT_EQ(events[3]->count, 0) << "half a second after its predecessor";
    h.StepSeconds(0.55);
    EXPECT_EQ(events[3]->count, 1);
}

}  // namespace
