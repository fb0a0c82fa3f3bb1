// The house played through the game flow on its real scene: the default tool after the start,
// colours and tools, stamps and strokes (also from outside the house), the eraser, the puppy's
// admiration, the hints and the painted picture in the world's house after the end.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "minigames/house/HouseController.h"
#include "minigames/house/HouseScene.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "services/characters/CharacterNormal.h"
#include "services/hints/Helper.h"
#include "services/TempStore.h"
#include "shell/flow/GameManager.h"
#include "shell/ambience/GlobalSprite.h"
#include "shell/flow/IngameHUD.h"
#include "shell/main/MainScene.h"
#include "support/Harness.h"

using namespace engine;
using hayloft::test::Harness;
using EHelp = HouseController::EHelp;

namespace {

// Points of the picture (world units) that lie on plain wall, far from any outline.
const Vector3 kWallLeft{-1.875f, -1.6f, 0};
const Vector3 kWallRight{2.625f, -1.5f, 0};

// The fixture drives the game mostly from outside, as a player would: it turns world points into
// screen points, sends touches through the harness and then reads the controller and the painted
// pixels. Every test starts with the house game running, no tool in hand yet and no colour picked.
class House : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running, so the tests may use c, painter and
    // tools without null checks.
    void SetUp() override {
        // The sprite storage is static and outlives a test, so the picture is dropped before the
        // main scene loads; otherwise the world could start with a house painted by another test.
        GlobalSprite::spriteStorage().erase("house");
        h.LoadScene(MainScene::kName);
        h.Step();
        GameManager::StartGame(house::kSceneName, Color::white());
        ASSERT_TRUE(h.RunUntil([] { return GameManager::IsGameStarted(); }, 400));
        GameObject* root = GameObject::Find(house::kRootName);
        ASSERT_NE(root, nullptr);
        c = root->GetComponentInChildren<HouseController>();
        ASSERT_NE(c, nullptr);
        painter = c->painter.get();
        ASSERT_NE(painter, nullptr);
        tools = root->GetComponentsInChildren<BrushSelect>();
        ASSERT_EQ(tools.size(), 5u);
    }
    void TearDown() override { GlobalSprite::spriteStorage().erase("house"); }

    // The home button, then until the world is back.
    void GoHome() {
        auto* rect = static_cast<RectTransform*>(IngameHUD::instance->homeButton->transform());
        h.Tap(Camera::main()->WorldToScreenPoint(rect->TransformPoint(rect->rect().center())).xy());
        // Waiting on both flags covers the stretch in which the game no longer counts as started
        // but is still ending. A failed assertion returns from this helper alone; the calling test
        // carries on with its next line.
        ASSERT_TRUE(h.RunUntil([] { return !GameManager::IsGameStarted() && !GameManager::IsGameEnding(); }, 600));
        h.Step(5);
    }
    void WaitForDefaultTool() { h.StepSeconds(HouseController::kDefaultToolDelay + 0.1); }
    Vector2 Screen(Vector3 world) const { return Camera::main()->WorldToScreenPoint(world).xy(); }
    void TapAt(Vector3 world) {
        h.Tap(Screen(world));
        h.Step();
    }
    ColorSelect* Pot(int i) const { return c->colorGroup->colors[static_cast<size_t>(i)].get(); }
    void TapPot(int i) { TapAt(Pot(i)->transform()->position()); }
    // Tools from the top: brush, star, heart, flower, eraser.
    void TapTool(int i) { TapAt(tools[static_cast<size_t>(i)]->transform()->position()); }
    std::string Brush() const { return painter->activeBrush() ? painter->activeBrush()->name() : ""; }
    // A finger pressed at the first point, moved through the others frame by frame, then lifted.
    void Stroke(const std::vector<Vector3>& points) {
        // The list needs at least one point. With exactly one the loop is skipped and the stroke
        // becomes a press and a lift on the same spot.
        h.Down(Screen(points.front()));
        h.Step();
        // One frame per point means the controller sees just these positions; the spacing of the
        // points decides how far the finger jumps between frames.
        for (size_t i = 1; i < points.size(); ++i) {
            h.Move(Screen(points[i]));
            h.Step();
        }
        h.Up(Screen(points.back()));
        h.Step();
    }

    // The painted picture's pixel under a world point.
    Color32 PixelAt(const Texture& t, Vector3 world) const {
        // The point's share of the renderer's bounds becomes a share of the texture: a quarter of
        // the way across a picture 400 pixels wide gives column 100. The cast drops the fraction,
        // and a point on the far edge would give column 400, one past the last, so callers pass
        // points inside the picture.
        Bounds b = painter->renderer()->bounds();
        const int x = static_cast<int>((world.x - b.min().x) / b.size().x * t.width());
        const int y = static_cast<int>((world.y - b.min().y) / b.size().y * t.height());
        return t.GetPixel32(x, y);
    }
    bool Painted(Vector3 world) const {
        // Painted means different from the source texture, so erasing back to the original makes
        // this false again, and paint of exactly the picture's own colour would not count.
        return PixelAt(*painter->texture(), world) != PixelAt(*painter->srcTexture(), world);
    }
    Color32 Painted32(Vector3 world) const { return PixelAt(*painter->texture(), world); }
    // World heights of the lowest and highest changed pixel (none: +inf, -inf).
    std::pair<float, float> ChangedRows() const {
        const Texture& t = *painter->texture();
        const Texture& s = *painter->srcTexture();
        Bounds b = painter->renderer()->bounds();
        float lo = std::numeric_limits<float>::infinity(), hi = -lo;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x)
                if (t.GetPixel32(x, y) != s.GetPixel32(x, y)) {
                    const float wy = b.min().y + (y + 0.5f) / t.height() * b.size().y;
                    lo = std::min(lo, wy);
                    hi = std::max(hi, wy);
                }
        return {lo, hi};
    }

    // Members are built in this order and destroyed in reverse, so the store exists before the
    // harness starts and is still there while the harness shuts down.
    TempStore store;
    Harness h;
    HouseController* c = nullptr;
    SpritePainter* painter = nullptr;
    std::vector<BrushSelect*> tools;
};

// The state is read 0.2 seconds before the delay runs out and 0.1 seconds after it, which pins the
// moment down from both sides.
TEST_F(House, TheBrushBecomesTheToolTwoSecondsAfterTheStartWithoutItsSound) {
    EXPECT_EQ(Brush(), "");
    h.StepSeconds(HouseController::kDefaultToolDelay - 0.2);
    EXPECT_EQ(Brush(), "") << "not yet";
    h.StepSeconds(0.3);
    EXPECT_EQ(Brush(), "paint_round");
    EXPECT_TRUE(tools[0]->selectedVisuals->activeSelf());
    EXPECT_FALSE(tools[0]->audio->isPlaying()) << "chosen silently";
    // A tap on another tool is heard and moves the ring.
    TapTool(1);
    EXPECT_EQ(Brush(), "paint_star");
    EXPECT_TRUE(tools[1]->audio->isPlaying());
    EXPECT_FALSE(tools[0]->selectedVisuals->activeSelf());
    EXPECT_TRUE(tools[1]->selectedVisuals->activeSelf());
}

TEST_F(House, NothingIsPaintedBeforeAColourIsChosenThenTheColourLands) {
    WaitForDefaultTool();
    TapAt(kWallLeft);
    EXPECT_FALSE(Painted(kWallLeft)) << "no colour yet";
    TapPot(4);
    EXPECT_TRUE(c->GetHelpController().IsCompleted(static_cast<int>(EHelp::SelectColor)));
    TapAt(kWallLeft);
    EXPECT_EQ(Painted32(kWallLeft), Color32::From(Pot(4)->color));
    EXPECT_FALSE(Painted(kWallRight));
}

TEST_F(House, ATouchEnteringTheHouseStampsNothingAndABrushStrokesFromTheEntryPoint) {
    WaitForDefaultTool();
    TapPot(0);
    // From below the house straight up the wall; the first point inside is the entry.
    const float x = kWallLeft.x, entryY = -2.6f;
    // The first two points are below the house; the finger then jumps 1.3 units in one frame to
    // the entry height of -2.6. A stroke joined to the last outside point would show up as paint
    // lower than one brush radius below that height.
    const std::vector<Vector3> path = {{x, -4.3f, 0}, {x, -3.9f, 0}, {x, entryY, 0}, {x, -2.0f, 0}, {x, -1.4f, 0}};
    const float radius = 0.45f;  // half the round brush

    TapTool(1);  // a stamp
    Stroke(path);
    EXPECT_EQ(ChangedRows().first, std::numeric_limits<float>::infinity()) << "a stamp needs the touch to begin on it";

    TapTool(0);  // the brush
    Stroke(path);
    auto [lo, hi] = ChangedRows();
    // With a radius of 0.45 the lowest paint should be near -2.6 - 0.45 = -3.05; the first two
    // checks accept heights between -3.10 and -2.95. At the top, -1.4 + 0.45 = -0.95, and anything
    // above -1.05 will do.
    EXPECT_GT(lo, entryY - radius - 0.05f) << "nothing below the entry point";
    EXPECT_LT(lo, entryY - radius + 0.1f) << "the stroke starts at the entry point";
    EXPECT_GT(hi, -1.4f + radius - 0.1f) << "and runs to the last point";
    EXPECT_TRUE(c->GetHelpController().IsCompleted(static_cast<int>(EHelp::PaintBrush)));
    EXPECT_FALSE(c->lastPaintPosition.has_value()) << "forgotten when the touch ends";
}

TEST_F(House, AFingerThatSlidesOffTheHouseAndComesBackElsewhereStartsANewStroke) {
    WaitForDefaultTool();
    TapPot(0);
    // Down the left wall, out below the house, along under it, and back up the right wall.
    std::vector<Vector3> path;
    // Adds points at most 0.25 apart, both ends included. The 4.5 units under the house give n =
    // 18 and so 19 points. The ends must differ, because n = 0 would divide zero by zero. A corner
    // shared by two lines appears twice, which is just a frame without movement.
    auto line = [&](Vector3 from, Vector3 to) {
        const int n = static_cast<int>(std::ceil((to - from).magnitude() / 0.25f));
        for (int i = 0; i <= n; ++i) path.push_back(Vector3::Lerp(from, to, static_cast<float>(i) / n));
    };
    const Vector3 below{0, -4.6f, 0};
    line(kWallLeft, {kWallLeft.x, below.y, 0});
    line({kWallLeft.x, below.y, 0}, {kWallRight.x, below.y, 0});
    line({kWallRight.x, below.y, 0}, kWallRight);
    Stroke(path);
    EXPECT_TRUE(Painted(kWallLeft));
    EXPECT_TRUE(Painted(kWallRight));
    // Nothing between the two walls' strokes: no streak from where the finger left to where it
    // came back.
    const Texture& t = *painter->texture();
    const Texture& src = *painter->srcTexture();
    const Bounds b = painter->renderer()->bounds();
    int between = 0;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) {
            const float wx = b.min().x + (x + 0.5f) / t.width() * b.size().x;
            // The band checked runs from -1.875 + 0.7 = -1.175 to 2.625 - 0.7 = 1.925. The margin
            // of 0.7 exceeds the round brush's half width of 0.45, so the two wall strokes
            // themselves do not count as a streak.
            if (wx > kWallLeft.x + 0.7f && wx < kWallRight.x - 0.7f && t.GetPixel32(x, y) != src.GetPixel32(x, y))
                ++between;
        }
    EXPECT_EQ(between, 0);
}

TEST_F(House, ABrushWaitsForThreeQuartersOfItsStepAndStrokesFromWhereTheLastStrokeEnded) {
    WaitForDefaultTool();
    TapPot(3);
    const float step = painter->GetBrushStepSize();
    const Vector3 a = kWallLeft;
    h.Down(Screen(a));
    h.Step();
    ASSERT_TRUE(c->lastPaintPosition.has_value());
    h.Move(Screen(a + Vector3{0.4f * step, 0, 0}));
    h.Step();
    EXPECT_NEAR(c->lastPaintPosition->x, a.x, 1e-3f) << "too short a move waits";
    h.Move(Screen(a + Vector3{1.0f * step, 0, 0}));
    h.Step();
    EXPECT_NEAR(c->lastPaintPosition->x, a.x + 1.0f * step, 0.02f);
    h.Up(Screen(a + Vector3{1.0f * step, 0, 0}));
    h.Step();
    EXPECT_FALSE(painter->activeBrush()->GetAudio()->isPlaying()) << "the brush falls silent";
}

TEST_F(House, TheEraserRestoresThePictureAndTheNextToolPaintsTheLastColourAgain) {
    WaitForDefaultTool();
    TapPot(1);
    TapAt(kWallLeft);
    ASSERT_TRUE(Painted(kWallLeft));
    TapTool(4);
    EXPECT_TRUE(c->isEraserSelected);
    // A fully transparent colour stands for erasing; the pot's colour is remembered apart from it,
    // so that the next tool can take it up again.
    EXPECT_EQ(c->selectedColor, Color(0, 0, 0, 0));
    EXPECT_FALSE(c->colorGroup->selectedBg->gameObject()->activeSelf()) << "the palette shows no colour";
    TapAt(kWallLeft);
    EXPECT_FALSE(Painted(kWallLeft)) << "erased back to the picture";
    for (const auto& tint : c->toolTints) EXPECT_EQ(tint.renderer->color(), tint.idle) << "no paint in hand";

    TapTool(2);
    EXPECT_FALSE(c->isEraserSelected);
    EXPECT_EQ(c->selectedColor, Pot(1)->color);
    EXPECT_EQ(c->colorGroup->lastSelected.get(), Pot(1)) << "the colour is shown again";
    EXPECT_TRUE(c->colorGroup->selectedBg->gameObject()->activeSelf());
    EXPECT_FALSE(Pot(1)->audio->isPlaying()) << "silently";
    h.Step();
    for (const auto& tint : c->toolTints) EXPECT_EQ(tint.renderer->color(), Pot(1)->color) << "the tools show the paint";
}

// Two changes meet here: the pot sets a new colour while the tool goes back from eraser to brush.
// The highlight must end on the tapped pot and not be cleared along with the eraser.
TEST_F(House, APotTappedWhileErasingBringsBackTheBrushAndStaysHighlighted) {
    WaitForDefaultTool();
    TapTool(4);
    TapPot(5);
    h.Step(2);  // past the palette's end-of-frame announcements
    EXPECT_FALSE(c->isEraserSelected);
    EXPECT_EQ(Brush(), "paint_round");
    EXPECT_EQ(c->selectedColor, Pot(5)->color);
    EXPECT_EQ(c->colorGroup->lastSelected.get(), Pot(5));
    EXPECT_TRUE(c->colorGroup->selectedBg->gameObject()->activeSelf());
}

// No pot has been tapped in this test, so there is no earlier colour to bring back: the eraser
// flag clears, yet the selected colour stays transparent.
TEST_F(House, TheEraserThenABrushWithoutAnyColourKeepsErasing) {
    WaitForDefaultTool();
    TapTool(4);
    TapTool(0);
    EXPECT_FALSE(c->isEraserSelected);
    EXPECT_EQ(c->selectedColor, Color(0, 0, 0, 0));
    EXPECT_EQ(Brush(), "paint_round");
}

TEST_F(House, TappingTheHighlightedPotAgainHidesTheHighlightButKeepsTheColour) {
    WaitForDefaultTool();
    TapPot(2);
    ASSERT_TRUE(c->colorGroup->selectedBg->gameObject()->activeSelf());
    TapPot(2);
    h.Step(2);
    EXPECT_FALSE(c->colorGroup->selectedBg->gameObject()->activeSelf());
    EXPECT_EQ(c->selectedColor, Pot(2)->color);
    TapAt(kWallRight);
    EXPECT_EQ(Painted32(kWallRight), Color32::From(Pot(2)->color));
}

TEST_F(House, PaintingBringsTheAdmirationNearerButErasingOnlyByItsTouches) {
    WaitForDefaultTool();
    // A range of zero width makes the reset timer start at exactly 100, so the drop can be read
    // off as 100 minus what is left.
    c->admireTimeRange = {100, 100};
    auto holdOnWall = [&] {
        h.Down(Screen(kWallLeft));
        h.Step();
        for (int i = 0; i < 30; ++i) {
            h.Move(Screen(kWallLeft + Vector3{0.02f * (i % 2), 0, 0}));
            h.Step();
        }
        h.Up(Screen(kWallLeft));
        h.Step();
    };
    // The brush must use up 0.55 to 0.75 seconds: 0.15 for the touch and 0.4 to 0.6 for the time
    // spent painting. The eraser gets the 0.15 alone, with a tolerance of 0.001.
    const struct {
        const char* what;
        int tool;
        float minDrop, maxDrop;
    } cases[] = {{"brush", 0, 0.15f + 0.4f, 0.15f + 0.6f}, {"eraser", 4, 0.149f, 0.151f}};
    TapPot(0);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        TapTool(k.tool);
        c->ResetAdmireTimer();
        holdOnWall();
        const float drop = 100 - c->nextAdmireTimer;
        EXPECT_GE(drop, k.minDrop);
        EXPECT_LE(drop, k.maxDrop);
    }
}

TEST_F(House, WhenTheAdmirationIsDueThePuppyHopsAndCheers) {
    WaitForDefaultTool();
    TapPot(0);
    c->admireTimeRange = {3, 6};
    // A touch takes 0.15 off the timer, as the test above measures, so 0.1 is used up by a single
    // tap. The range is set before that tap because the timer is drawn anew from it once the puppy
    // cheers.
    c->nextAdmireTimer = 0.1f;
    TapAt(kWallLeft);
    EXPECT_TRUE(c->animAdmire->IsAnimationPlaying(CharacterAnimator::EAnimation::Special));
    EXPECT_TRUE(c->audioAdmire->IsPlaying());
    EXPECT_GE(c->nextAdmireTimer, 3);
    EXPECT_LE(c->nextAdmireTimer, 6);
    EXPECT_GT(c->admireEffect->particleCount(), 0) << "hearts";

    // A tap on Pip himself makes him cheer too.
    h.StepSeconds(2);
    // The first cheer has to be over, or its animation would satisfy the last check without the
    // second tap.
    ASSERT_FALSE(c->animAdmire->IsAnimationPlaying(CharacterAnimator::EAnimation::Special));
    TapAt(c->admirer->transform()->position() + Vector3{0, 1.5f, 0});
    EXPECT_TRUE(c->animAdmire->IsAnimationPlaying(CharacterAnimator::EAnimation::Special));
}

TEST_F(House, TheHintsShowAColourThenTheBrushThenTheStampAndWhereToStamp) {
    HelpController& help = c->GetHelpController();
    ASSERT_TRUE(h.RunUntil([&] { return help.isHelping(); }, 1200));
    EXPECT_EQ(help.currentKey(), static_cast<int>(EHelp::SelectColor));
    TapPot(0);
    EXPECT_FALSE(help.isHelping());

    // With a stamp in hand the brush hint waits.
    TapTool(1);
    EXPECT_FALSE(c->CanRunHelp(static_cast<int>(EHelp::PaintBrush)));
    TapTool(4);
    EXPECT_FALSE(c->CanRunHelp(static_cast<int>(EHelp::PaintBrush))) << "nor while erasing";
    TapTool(0);
    EXPECT_TRUE(c->CanRunHelp(static_cast<int>(EHelp::PaintBrush)));
    EXPECT_FALSE(c->StartHelp(99));
    ASSERT_TRUE(h.RunUntil([&] { return help.isHelping(); }, 1200));
    EXPECT_EQ(help.currentKey(), static_cast<int>(EHelp::PaintBrush));
    // Two moves of 0.5 units make this a stroke rather than a tap. Completing the hint removes its
    // key, which lets the stamp hint come next.
    Stroke({kWallLeft, kWallLeft + Vector3{0.5f, 0, 0}, kWallLeft + Vector3{1, 0, 0}});
    EXPECT_FALSE(help.HasKey(static_cast<int>(EHelp::PaintBrush)));

    ASSERT_TRUE(h.RunUntil([&] { return help.isHelping(); }, 1200));
    EXPECT_EQ(help.currentKey(), static_cast<int>(EHelp::PaintStamp));
    // Touching the hand away at the stamp button: the hand then taps on the house.
    TapTool(1);
    h.StepSeconds(0.4);  // the touched hand lingers a moment
    TapIndicator* hand = Helper::instance->tapIndicator.get();
    ASSERT_TRUE(hand->isShowing());
    EXPECT_LT((hand->transform()->position().xy() - c->helpTargetTransform->position().xy()).magnitude(), 1.0f);
    TapAt(c->helpTargetTransform->position());
    EXPECT_FALSE(help.HasAnyKeys()) << "the stamp was printed";
}

TEST_F(House, AVisitWithoutPaintLeavesTheWorldsHouseAsItWas) {
    // Holding the texture keeps it alive after the scene is gone, so the later comparison of
    // pointers cannot be fooled by a new texture at the same address.
    const std::shared_ptr<Texture> page = painter->texture();
    WaitForDefaultTool();
    TapPot(2);
    TapAt({7, 5, 0});    // beside the house
    TapTool(4);          // the eraser on the fresh page changes nothing
    TapAt(kWallLeft);
    EXPECT_FALSE(c->hasPainted);
    GoHome();
    EXPECT_FALSE(GlobalSprite::GetSprite("house")) << "no colouring page for the world";
    GameObject* place = GameObject::Find("House");
    ASSERT_NE(place, nullptr);
    auto* shown = place->transform()->Find("Art")->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(shown->sprite());
    EXPECT_NE(shown->sprite()->texture(), page) << "the world's own bright house stays";
}

TEST_F(House, AfterTheEndTheWorldsHouseShowsThePaintedPicture) {
    WaitForDefaultTool();
    TapPot(4);
    TapAt(kWallLeft);
    const std::shared_ptr<Texture> painted = painter->texture();

    GoHome();
    EXPECT_EQ(SceneManager::GetSceneByName(house::kSceneName), nullptr);

    std::shared_ptr<Sprite> stored = GlobalSprite::GetSprite("house");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->texture(), painted);
    GameObject* place = GameObject::Find("House");
    ASSERT_NE(place, nullptr);
    Transform* art = place->transform()->Find("Art");
    ASSERT_NE(art, nullptr);
    auto* shown = art->GetComponent<SpriteRenderer>();
    EXPECT_EQ(shown->sprite(), stored);
    // Standing where the world's own house stood, at its size.
    const Vector2 size = stored->worldSize();
    EXPECT_NEAR(size.x, 7.0f, 0.01f);
    EXPECT_NEAR(size.y, 7.4f, 0.01f);
    EXPECT_NEAR(stored->bounds().min().y, 0, 1e-4f) << "feet at the pivot";

    // The next visit starts from the unpainted picture; the world keeps the painted one.
    GameManager::StartGame(house::kSceneName, Color::white());
    ASSERT_TRUE(h.RunUntil([] { return GameManager::IsGameStarted(); }, 400));
    // The scene was unloaded above, so the painter from SetUp is gone and Painted needs the new
    // one. c and tools still point at the old scene and are not used from here on.
    painter = GameObject::Find(house::kRootName)->GetComponentInChildren<SpritePainter>();
    ASSERT_NE(painter->texture(), painted);
    EXPECT_FALSE(Painted(kWallLeft));
    EXPECT_EQ(GlobalSprite::GetSprite("house"), stored);
    // Left again without paint, the world keeps the picture of the visit before.
    GoHome();
    EXPECT_EQ(GlobalSprite::GetSprite("house"), stored);
    // shown was found before the second visit and is used after it, which relies on the world
    // staying loaded while the house is played.
    EXPECT_EQ(shown->sprite(), stored);
}

}  // namespace
