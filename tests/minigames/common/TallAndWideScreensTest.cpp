// The house, the scarecrow (with its painting view), the sheep pen and the stable on every screen
// shape a family may have, from a portrait phone to a 21:9 one: the backdrop and its pieces
// cover the whole view, everything the child touches lies inside it, and so does the hint hand
// of every hint along its whole way. A window turned from landscape to portrait and back while
// the game runs keeps all of it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "minigames/house/HouseController.h"
#include "minigames/house/HouseScene.h"
#include "minigames/scarecrow/ScareController.h"
#include "minigames/scarecrow/ScarecrowScene.h"
#include "minigames/sheep/SheepController.h"
#include "minigames/sheep/SheepInventorySwitch.h"
#include "minigames/sheep/SheepPenScene.h"
#include "minigames/stable/StableController.h"
#include "minigames/stable/StableScene.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "services/painting/BrushSelect.h"
#include "services/painting/ColorSelect.h"
#include "services/hints/Helper.h"
#include "services/inventory/InventoryGroupItem.h"
#include "services/hints/TapIndicator.h"
#include "shell/flow/GameController.h"
#include "shell/flow/GameManager.h"
#include "shell/world/InputTunnel.h"
#include "shell/main/MainScene.h"
#include "support/Harness.h"

using namespace engine;
using hayloft::test::Harness;

namespace {

struct Shape {
    int w, h;
};
const Shape kShapes[] = {{1024, 768}, {1280, 720}, {1560, 720}, {1680, 720}, {900, 900}, {720, 1280}};

struct Place {
    std::string scene, root;
    int hintKeys;
};
const Place kPlaces[] = {{house::kSceneName, house::kRootName, 3},
                         {scarecrow::kSceneName, scarecrow::kRootName, 11},
                         {sheep::kSceneName, sheep::kRootName, 6},
                         {stable::kSceneName, stable::kRootName, 8}};

void PrintTo(const Place& place, std::ostream* out) { *out << place.scene; }

Bounds View() {
    Camera* camera = Camera::main();
    const float halfH = camera->orthographicSize(), halfW = halfH * camera->aspect();
    const Vector3 c = camera->transform()->position();
    return Bounds({c.x, c.y, 0}, {2 * halfW, 2 * halfH, 0});
}

bool Inside(const Bounds& inner, const Bounds& outer) {
    const float slack = 0.01f;
    return inner.min().x >= outer.min().x - slack && inner.max().x <= outer.max().x + slack &&
           inner.min().y >= outer.min().y - slack && inner.max().y <= outer.max().y + slack;
}

std::string Describe(const Bounds& b) {
    std::ostringstream out;
    out << "(" << b.min().x << ", " << b.min().y << ") .. (" << b.max().x << ", " << b.max().y << ")";
    return out.str();
}

class Screens : public ::testing::TestWithParam<Place> {
protected:
    void TearDown() override { Screen::SetSize(1024, 768); }

    void Start(Shape shape) {
        h.reset();  // one engine at a time
        Screen::SetSize(shape.w, shape.h);
        h = std::make_unique<Harness>();
        h->LoadScene(MainScene::kName);
        h->Step();
        GameManager::StartGame(GetParam().scene, Color::white());
        ASSERT_TRUE(h->RunUntil([] { return GameManager::IsGameStarted(); }, 400));
        root = GameObject::Find(GetParam().root);
        ASSERT_NE(root, nullptr);
        controller = root->GetComponentInChildren<GameController>();
        ASSERT_NE(controller, nullptr);
        h->StepSeconds(2.5);  // the slide in is over, the first tools are chosen
    }

    // Every point of a grid over the view lies on a sprite of the Background layer.
    void ExpectBackdropCovers() {
        const Bounds view = View();
        std::vector<Bounds> backdrop;
        for (SpriteRenderer* r : root->GetComponentsInChildren<SpriteRenderer>())
            if (r->sortingLayerName() == "Background" && r->sprite()) backdrop.push_back(r->bounds());
        int bare = 0;
        for (int i = 0; i <= 16; ++i)
            for (int j = 0; j <= 16; ++j) {
                const Vector2 p{view.min().x + view.size().x * static_cast<float>(i) / 16,
                                view.min().y + view.size().y * static_cast<float>(j) / 16};
                bool covered = false;
                for (const Bounds& b : backdrop) covered = covered || b.Contains2D(p);
                bare += covered ? 0 : 1;
            }
        EXPECT_EQ(bare, 0) << "points of the view without backdrop, view " << Describe(view);
    }

    // Buttons, palettes, tools and trays: whatever takes a touch lies wholly in the view.
    void ExpectTouchablesInView() {
        const Bounds view = View();
        for (Collider2D* c : root->GetComponentsInChildren<Collider2D>()) {
            GameObject* go = c->gameObject();
            // The painting button waits beyond the edge until it rolls in.
            if (go->name() == "PaintButton" && !go->activeInHierarchy()) continue;
            if (!go->GetComponent<InputTunnel>() && !go->GetComponent<ColorSelect>() && !go->GetComponent<BrushSelect>() &&
                !go->GetComponent<InventoryGroupItem>() && !go->GetComponent<SheepInventorySwitch>())
                continue;
            EXPECT_TRUE(Inside(c->bounds(), view)) << go->name() << " " << Describe(c->bounds()) << " outside the view "
                                                   << Describe(view);
        }
    }

    // Shows each hint in turn and follows its hand through a press, a drag and its pause.
    void ExpectHintsInView(const std::vector<int>& keys) {
        for (int key : keys) {
            SCOPED_TRACE(testing::Message() << "hint " << key);
            Helper::StopHelping();
            controller->StartHelp(key);
            int seen = 0;
            for (int frame = 0; frame < 200; frame += 5) {
                h->Step(5);
                const Bounds view = View();
                for (TapIndicator* hand : {Helper::instance->tapIndicator.get(), Helper::instance->tapIndicator2.get()}) {
                    if (!hand || !hand->gameObject()->activeInHierarchy()) continue;
                    auto* sprite = hand->GetComponent<SpriteRenderer>();
                    if (!sprite || !sprite->enabled() || !sprite->sprite()) continue;
                    ++seen;
                    ASSERT_TRUE(Inside(sprite->bounds(), view))
                        << "hand " << Describe(sprite->bounds()) << " leaves the view " << Describe(view);
                }
            }
            EXPECT_GT(seen, 0) << "no hand showed";
        }
        Helper::StopHelping();
    }

    std::vector<int> Keys(int from, int to) const {
        std::vector<int> keys;
        for (int k = from; k < to; ++k) keys.push_back(k);
        return keys;
    }

    // Every view of the place in turn, with its checks.
    void CheckEveryView() {
        ExpectBackdropCovers();
        ExpectTouchablesInView();
        if (GetParam().scene != scarecrow::kSceneName) {
            ExpectHintsInView(Keys(0, GetParam().hintKeys));
            return;
        }
        // The scarecrow: the field with a tray open, then the painting view.
        using EHelp = ScareController::EHelp;
        auto* c = static_cast<ScareController*>(controller);
        c->ShowInventory("Head");
        h->Step(30);
        ExpectTouchablesInView();
        ExpectHintsInView({static_cast<int>(EHelp::Head), static_cast<int>(EHelp::DragHead), static_cast<int>(EHelp::Hat),
                           static_cast<int>(EHelp::Top), static_cast<int>(EHelp::Bottom),
                           static_cast<int>(EHelp::ChangeGear), static_cast<int>(EHelp::Scare)});
        // Wearing a head and trousers brings the painting button in.
        ASSERT_NE(c->scareCrow->groups[1]->Show("Head_Sack"), nullptr);
        c->painting.painterOpenObject->gameObject()->SetActive(true);
        c->painting.painterOpenObject->Show(true);
        h->Step(2);
        ExpectTouchablesInView();
        ExpectHintsInView({static_cast<int>(EHelp::TapCrayon)});
        c->ShowPainter();
        h->Step(30);
        ASSERT_TRUE(c->painting.painterMode->gameObject()->activeInHierarchy());
        ExpectBackdropCovers();
        ExpectTouchablesInView();
        ExpectHintsInView({static_cast<int>(EHelp::SelectColor), static_cast<int>(EHelp::PaintHead),
                           static_cast<int>(EHelp::TapPaintBack)});
    }

    std::unique_ptr<Harness> h;
    GameObject* root = nullptr;
    GameController* controller = nullptr;
};

TEST_P(Screens, EveryShapeIsFilledAndKeepsHandsAndControlsInView) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(testing::Message() << shape.w << " x " << shape.h);
        Start(shape);
        if (HasFatalFailure()) return;
        CheckEveryView();
        if (HasFatalFailure()) return;
    }
}

TEST_P(Screens, TurningTheWindowWhileTheGameRunsKeepsItFilled) {
    Start({1280, 720});
    if (HasFatalFailure()) return;
    for (const Shape& shape : {Shape{720, 1280}, Shape{900, 900}, Shape{1680, 720}, Shape{1024, 768}}) {
        SCOPED_TRACE(testing::Message() << "turned to " << shape.w << " x " << shape.h);
        Screen::SetSize(shape.w, shape.h);
        h->Step(3);
        // The whole design width stays in sight, and at least the design height.
        EXPECT_GE(View().size().x, 20.47f);
        EXPECT_GE(View().size().y, 15.35f);
        ExpectBackdropCovers();
        ExpectTouchablesInView();
    }
}

INSTANTIATE_TEST_SUITE_P(Places, Screens, ::testing::ValuesIn(kPlaces),
                         [](const testing::TestParamInfo<Place>& info) { return info.param.scene; });

}  // namespace
