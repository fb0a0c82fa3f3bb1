// The house's paint pots and tool buttons and the disco's move buttons and speed slider stay big
// enough for a small finger on every screen shape: every target at least about 9 mm across on a
// tablet (74 px on a 720 x 1280 seven-inch one, about 210 dpi), the slider's handle free to travel
// at least two of those, all of it inside the view and no target over another. Each one still
// answers a finger's tap there.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "minigames/disco/DiscoButton.h"
#include "minigames/disco/DiscoController.h"
#include "minigames/disco/DiscoScene.h"
#include "minigames/house/HouseController.h"
#include "minigames/house/HouseScene.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransformUtility.h"
#include "services/TempStore.h"
#include "services/painting/BrushSelect.h"
#include "services/painting/ColorSelect.h"
#include "services/painting/SpritePainter.h"
#include "shell/flow/GameManager.h"
#include "shell/main/MainScene.h"
#include "support/Harness.h"

using namespace engine;
using hayloft::test::Harness;

namespace {

constexpr float kFingerPx = 74;

struct Shape {
    int w, h;
};
// The shapes run from 21:9 (1680 x 720) through 4:3 and square to portrait, so both a short and a
// narrow view are tried.
const Shape kShapes[] = {{1024, 768}, {1280, 720}, {1560, 720}, {1680, 720}, {900, 900}, {720, 1280}};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Shape;
// without it a failure would print the parameter as raw bytes.
void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.w << " x " << shape.h; }

// A round target as the screen shows it.
struct Target {
    std::string name;
    Vector2 centre;  // pixels
    float radius;    // pixels
};

class FingerSized : public ::testing::TestWithParam<Shape> {
protected:
    // The size is set before Start builds the harness, so the scene is laid out for this shape
    // from its first frame.
    void SetUp() override { Screen::SetSize(GetParam().w, GetParam().h); }
    // The screen size is static and outlives the test, so it is put back for whatever runs next.
    // The harness goes first, so no running scene sees that change.
    void TearDown() override {
        h.reset();
        Screen::SetSize(1024, 768);
    }

    // Enters the game through the main scene and the game flow. ASSERT macros need a void
    // function, so a start that times out is only recorded here and the search still runs; callers
    // must check the result for null.
    GameObject* Start(const std::string& scene, const std::string& rootName) {
        h = std::make_unique<Harness>();
        h->LoadScene(MainScene::kName);
        h->Step();
        GameManager::StartGame(scene, Color::white());
        EXPECT_TRUE(h->RunUntil([] { return GameManager::IsGameStarted(); }, 400));
        return GameObject::Find(rootName);
    }

    static Vector2 Px(Vector3 world) { return Camera::main()->WorldToScreenPoint(world).xy(); }
    // The orthographic size is half the view's height in world units: with a size of 5 on a 720 px
    // high screen, one unit is 720 / 10 = 72 px.
    static float PxPerUnit() { return static_cast<float>(Screen::height()) / (2 * Camera::main()->orthographicSize()); }

    // Measures the collider, not the picture, since that is what takes the touch. A missing
    // collider is reported and replaced by empty bounds, so the test goes on without dereferencing
    // null.
    static Target Round(GameObject* go) {
        auto* circle = go->GetComponent<CircleCollider2D>();
        EXPECT_NE(circle, nullptr) << go->name();
        const Bounds b = circle ? circle->bounds() : Bounds{};
        return {go->name(), Px(b.center), b.size().x / 2 * PxPerUnit()};
    }

    // Each target finger-sized, inside the screen, and clear of the others.
    static void ExpectFingerSized(const std::vector<Target>& targets) {
        // Named hgt because h is the harness.
        const float w = static_cast<float>(Screen::width()), hgt = static_cast<float>(Screen::height());
        for (size_t i = 0; i < targets.size(); ++i) {
            const Target& t = targets[i];
            EXPECT_GE(2 * t.radius, kFingerPx) << t.name << " is too small for a finger";
            EXPECT_TRUE(t.centre.x - t.radius >= 0 && t.centre.x + t.radius <= w && t.centre.y - t.radius >= 0 &&
                        t.centre.y + t.radius <= hgt)
                << t.name << " is cut off at (" << t.centre.x << ", " << t.centre.y << ") r " << t.radius;
            // Starting at i + 1 compares each pair once. Half a pixel of overlap is forgiven for
            // rounding: two radii of 40 pass with centres 79.6 px apart (80.1 >= 80) and fail at
            // 79.4.
            for (size_t j = i + 1; j < targets.size(); ++j)
                EXPECT_GE((t.centre - targets[j].centre).magnitude() + 0.5f, t.radius + targets[j].radius)
                    << t.name << " overlaps " << targets[j].name;
        }
    }

    // Declared before the harness, so it is constructed first and destroyed last.
    TempStore store;
    std::unique_ptr<Harness> h;
};

TEST_P(FingerSized, TheHousesPotsAndToolsAreFingerSizedAndAnswerATap) {
    GameObject* root = Start(house::kSceneName, house::kRootName);
    ASSERT_NE(root, nullptr);
    auto* c = root->GetComponentInChildren<HouseController>();
    ASSERT_NE(c, nullptr);
    h->StepSeconds(2.5);  // the default tool is chosen

    std::vector<Target> targets;
    std::vector<ColorSelect*> pots;
    for (const Ref<ColorSelect>& pot : c->colorGroup->GetColorSelects()) pots.push_back(pot.get());
    std::vector<BrushSelect*> tools = root->GetComponentsInChildren<BrushSelect>();
    // The exact counts keep the loops below from passing on empty or partial lists.
    ASSERT_EQ(pots.size(), 8u);
    ASSERT_EQ(tools.size(), 5u);
    for (ColorSelect* pot : pots) targets.push_back(Round(pot->gameObject()));
    for (BrushSelect* tool : tools) targets.push_back(Round(tool->gameObject()));
    // Pots and tools share one list, so a pot overlapping a tool is caught too. They are measured
    // before the first tap can change anything.
    ExpectFingerSized(targets);

    for (ColorSelect* pot : pots) {
        h->Tap(Px(pot->transform()->position()));
        h->StepSeconds(0.2);
        // Guards the dereference below. After the first pot a value may simply be left over, so it
        // is the colour comparison that shows this pot answered.
        ASSERT_TRUE(c->selectedColor.has_value()) << pot->gameObject()->name();
        EXPECT_EQ(*c->selectedColor, pot->GetColor()) << pot->gameObject()->name();
    }
    for (BrushSelect* tool : tools) {
        h->Tap(Px(tool->transform()->position()));
        h->StepSeconds(0.2);
        ASSERT_NE(c->painter->activeBrush(), nullptr);
        // The brush is matched by the name derived from the tool's own texture, so each tool must
        // bring its own brush.
        EXPECT_EQ(c->painter->activeBrush()->name(), HouseController::BrushName(tool->brushTexture.get()))
            << tool->gameObject()->name();
    }
}

TEST_P(FingerSized, TheDiscosButtonsAndSliderAreFingerSizedAndAnswerATap) {
    GameObject* root = Start(disco::kSceneName, disco::kRootName);
    ASSERT_NE(root, nullptr);
    auto* c = root->GetComponentInChildren<DiscoController>();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(h->RunUntil([&] { return c->hasDiscoStarted(); }, 400));
    h->StepSeconds(0.5);

    std::vector<Target> targets;
    for (const Ref<DiscoButton>& b : c->moveButtons) targets.push_back(Round(b->gameObject()));
    ASSERT_EQ(targets.size(), 7u);
    ExpectFingerSized(targets);

    // The slider: inside the screen, clear of the buttons, its handle travelling two fingers.
    auto* slider = static_cast<RectTransform*>(c->speedScroll->transform());
    const Rect track = RectTransformUtility::GetScreenRect(*slider, nullptr);
    const Rect travel = RectTransformUtility::GetScreenRect(*c->speedScroll->containerRect, nullptr);
    // The slider is vertical, so its travel is a height: at least 2 * 74 = 148 px.
    EXPECT_GE(travel.height, 2 * kFingerPx) << "the handle's travel";
    EXPECT_GE(track.width, kFingerPx) << "the track's width";
    EXPECT_TRUE(track.x >= 0 && track.x + track.width <= static_cast<float>(Screen::width()) && track.y >= 0 &&
                track.y + track.height <= static_cast<float>(Screen::height()))
        << "the slider is cut off";
    for (const Target& t : targets) {
        // The circle is treated as its bounding square, and a gap along one axis is enough. This
        // is stricter than a true circle test near the track's corners.
        const bool apart = t.centre.y - t.radius >= track.y + track.height || t.centre.y + t.radius <= track.y ||
                           t.centre.x + t.radius <= track.x || t.centre.x - t.radius >= track.x + track.width;
        EXPECT_TRUE(apart) << t.name << " lies under the slider";
    }

    for (const Ref<DiscoButton>& b : c->moveButtons) {
        h->Tap(Px(b->transform()->position()));
        h->StepSeconds(0.3);
        // Checked right after the button's own tap, so earlier moves need not still be active.
        EXPECT_TRUE(b->isActive()) << b->gameObject()->name();
    }
    // A held tap near either end of the travel takes the speed there.
    const float x = travel.x + travel.width / 2;
    // Two pixels inside the end keep the finger on the travel. Screen y grows upwards here, so the
    // larger y asks for the highest speed.
    h->Tap({x, travel.y + travel.height - 2});
    h->Step(2);
    // The tolerance leaves room for those two pixels, about 1.4 % of a 148 px travel.
    EXPECT_NEAR(c->currentSpeed(), c->speedUpperMax, 0.05f);
    h->Tap({x, travel.y + 2});
    h->Step(2);
    EXPECT_NEAR(c->currentSpeed(), c->speedLowerMin, 0.05f);
}

// Test names may hold only letters, digits and underscores, so this builds 1280x720 instead of
// using the spaced text of PrintTo. Names must also be unique, so a shape may not be listed twice.
INSTANTIATE_TEST_SUITE_P(EveryShape, FingerSized, ::testing::ValuesIn(kShapes), [](const testing::TestParamInfo<Shape>& info) {
    return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
});

}  // namespace
