// Hints never stall: in every mini-game a child who stays idle keeps being shown what to do. Each
// game is played through the game flow and left alone for 150 s; then the child does the first
// thing the game asks (a held tap or a drag) and stays idle for another 150 s. In both stretches
// the hand keeps coming back while hint keys wait (never more than 45 s without a hand), several
// different hints show (three, or every key whose thing is on screen when fewer can be shown),
// and the hand always stays in view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "minigames/chicken/ChickenController.h"
#include "minigames/chicken/ChickenCoopScene.h"
#include "minigames/disco/DiscoController.h"
#include "minigames/disco/DiscoScene.h"
#include "minigames/flower/FlowerController.h"
#include "minigames/flower/FlowerGardenScene.h"
#include "minigames/garage/GarageBodySelection.h"
#include "minigames/garage/GarageController.h"
#include "minigames/garage/GarageScene.h"
#include "minigames/house/HouseController.h"
#include "minigames/house/HouseScene.h"
#include "minigames/scarecrow/ScareController.h"
#include "minigames/scarecrow/ScarecrowScene.h"
#include "minigames/sheep/SheepController.h"
#include "minigames/sheep/SheepPenScene.h"
#include "minigames/stable/StableController.h"
#include "minigames/stable/StableScene.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "services/TempStore.h"
#include "services/hints/Helper.h"
#include "services/hints/TapIndicator.h"
#include "shell/flow/GameController.h"
#include "shell/flow/GameManager.h"
#include "shell/main/MainScene.h"
#include "support/Harness.h"

using namespace engine;
using hayloft::test::Harness;

namespace {

constexpr double kIdleSeconds = 150;
constexpr double kLongestGap = 45;
// A key counts as one the game could have shown once it could run this long on end (a key that
// can run only for a moment, or only while another hint shows, need not get its turn).
constexpr double kShowableAfter = 20;

Vector2 Screen(Vector3 world) { return Camera::main()->WorldToScreenPoint(world).xy(); }

// What a child does first in a game: the thing its first hint shows.
struct FirstAction {
    int key;                                           // the hint key it completes
    std::function<void(Harness&, GameController*)> do_;
};

struct Game {
    std::string scene, root;
    FirstAction first;
};

void PrintTo(const Game& game, std::ostream* out) { *out << game.scene; }

template <class C>
C* As(GameController* c) {
    return static_cast<C*>(c);
}

void TapAt(Harness& h, const Ref<Transform>& at) {
    ASSERT_TRUE(at);
    h.Tap(Screen(at->position()));
}

const Game kGames[] = {
    {chicken::kSceneName, chicken::kRootName,
     {static_cast<int>(ChickenController::EHelp::PlayButton),
      [](Harness& h, GameController* c) { TapAt(h, As<ChickenController>(c)->helpPlayButton); }}},
    {disco::kSceneName, disco::kRootName,
     {static_cast<int>(DiscoController::EHelp::Arm),
      [](Harness& h, GameController* c) { TapAt(h, As<DiscoController>(c)->helpArm); }}},
    {flower::kSceneName, flower::kRootName,
     {static_cast<int>(FlowerController::EHelp::Seeds),
      [](Harness& h, GameController* c) {
          auto* f = As<FlowerController>(c);
          const Vector3 bag = f->inventory->availableItems.front()->transform()->position();
          h.Drag(Screen(bag), Screen(f->potEarthExactArea->transform()->position() + Vector3{0, 0.3f, 0}), 0.3);
      }}},
    {garage::kSceneName, garage::kRootName,
     {static_cast<int>(GarageController::EHelp::ChooseVehicle),
      [](Harness& h, GameController* c) {
          auto* g = As<GarageController>(c);
          ASSERT_TRUE(h.RunUntil([&] { return g->bay().isBodySelectionActive(); }, 600));
          h.Tap(Screen(g->bodySelection->GetItems().front()->transform()->position()));
      }}},
    {house::kSceneName, house::kRootName,
     {static_cast<int>(HouseController::EHelp::SelectColor),
      [](Harness& h, GameController* c) {
          TapAt(h, As<HouseController>(c)->colorGroup->GetColorSelects().front()->transform());
      }}},
    {scarecrow::kSceneName, scarecrow::kRootName,
     {static_cast<int>(ScareController::EHelp::Head),
      [](Harness& h, GameController* c) {
          Transform* button = As<ScareController>(c)->painting.normalMode->transform()->Find("Buttons/HeadButton");
          ASSERT_NE(button, nullptr);
          h.Tap(Screen(button->position()));
      }}},
    {sheep::kSceneName, sheep::kRootName,
     {static_cast<int>(SheepController::EHelp::Shower),
      [](Harness& h, GameController* c) { TapAt(h, As<SheepController>(c)->helpShower); }}},
    {stable::kSceneName, stable::kRootName,
     {static_cast<int>(StableController::EHelp::ColorSelect),
      [](Harness& h, GameController* c) { TapAt(h, As<StableController>(c)->helpPaint); }}},
};

// What an idle stretch showed.
struct Watch {
    std::set<int> shown;     // keys whose hand appeared
    std::set<int> showable;  // pending keys that could run for kShowableAfter on end
    double longestGap = 0;   // seconds without a hand while keys were pending
    int hands = 0;           // hands that appeared
    std::string outOfView;   // the first hand seen outside the view, if any
};

Bounds View() {
    Camera* camera = Camera::main();
    const float halfH = camera->orthographicSize(), halfW = halfH * camera->aspect();
    const Vector3 c = camera->transform()->position();
    return Bounds({c.x, c.y, 0}, {2 * halfW, 2 * halfH, 0});
}

std::string Describe(const Bounds& b) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f)..(%.2f, %.2f)", b.min().x, b.min().y, b.max().x, b.max().y);
    return text;
}

class Hints : public ::testing::TestWithParam<Game> {
protected:
    void SetUp() override {
        h.LoadScene(MainScene::kName);
        h.Step();
        GameManager::StartGame(GetParam().scene, Color::white());
        ASSERT_TRUE(h.RunUntil([] { return GameManager::IsGameStarted(); }, 400));
        GameObject* root = GameObject::Find(GetParam().root);
        ASSERT_NE(root, nullptr);
        controller = root->GetComponentInChildren<GameController>();
        ASSERT_NE(controller, nullptr);
    }

    const TapIndicator* VisibleHand() const {
        Helper* helper = Helper::instance.get();
        if (!helper) return nullptr;
        for (const TapIndicator* hand : {helper->tapIndicator.get(), helper->tapIndicator2.get()})
            if (hand && hand->gameObject()->activeInHierarchy()) return hand;
        return nullptr;
    }

    // Steps through seconds of play without a touch, watching the hands.
    Watch Idle(double seconds) {
        Watch w;
        HelpController& help = controller->GetHelpController();
        // The child has not done everything yet, so there is always something to be shown.
        EXPECT_TRUE(help.HasAnyKeys()) << "every hint key is gone though the child did nothing";
        const double frame = 1.0 / 60;
        double gap = 0;
        bool wasShowing = false;
        std::map<int, double> canRunFor;
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            h.Step();
            for (int key : help.pendingKeys()) {
                double& on = canRunFor[key];
                on = controller->CanRunHelp(key) ? on + frame : 0;
                if (on >= kShowableAfter) w.showable.insert(key);
            }
            const TapIndicator* hand = VisibleHand();
            if (hand && !wasShowing) {
                ++w.hands;
                if (help.currentKey()) w.shown.insert(*help.currentKey());
            }
            wasShowing = hand != nullptr;
            if (hand || !help.HasAnyKeys())
                gap = 0;
            else
                w.longestGap = std::max(w.longestGap, gap += frame);
            if (hand && w.outOfView.empty() && i % 6 == 0) {
                const auto* sprite = hand->GetComponent<SpriteRenderer>();
                const Bounds b = sprite ? sprite->bounds() : Bounds{hand->transform()->position(), {}};
                const Bounds view = View();
                const float slack = 0.05f;
                if (b.min().x < view.min().x - slack || b.max().x > view.max().x + slack ||
                    b.min().y < view.min().y - slack || b.max().y > view.max().y + slack)
                    w.outOfView = controller->HelpKeyName(help.currentKey().value_or(-1)) + " at " + Describe(b) +
                                  " (view " + Describe(view) + ")";
            }
        }
        return w;
    }

    void Expect(const Watch& w, const char* stretch) {
        std::string shown;
        for (int key : w.shown) {
            if (!shown.empty()) shown += ' ';
            shown += controller->HelpKeyName(key);
        }
        std::printf("| %s | %s | %d hands | %zu kinds (%s) of %zu showable | longest gap %.1f s |\n", GetParam().scene.c_str(),
                    stretch, w.hands, w.shown.size(), shown.c_str(), w.showable.size(), w.longestGap);
        EXPECT_LE(w.longestGap, kLongestGap) << stretch << ": the hand stopped coming while keys wait";
        EXPECT_GE(w.shown.size(), std::min<size_t>(3, w.showable.size()))
            << stretch << ": too few different hints (" << shown << ")";
        EXPECT_GE(w.shown.size(), 1u) << stretch;
        EXPECT_TRUE(w.outOfView.empty()) << stretch << ": the hand of " << w.outOfView << " leaves the view";
    }

    TempStore store;
    Harness h;
    GameController* controller = nullptr;
};

TEST_P(Hints, KeepComingWhileTheChildIdlesFromTheStartAndAfterAFirstAction) {
    Expect(Idle(kIdleSeconds), "idle from the start");

    const FirstAction& first = GetParam().first;
    first.do_(h, controller);
    if (HasFatalFailure()) return;
    h.StepSeconds(0.5);
    ASSERT_TRUE(controller->GetHelpController().IsCompleted(first.key))
        << "the first action did not do what " << controller->HelpKeyName(first.key) << " asks";
    Expect(Idle(kIdleSeconds), "idle after a first action");
}

INSTANTIATE_TEST_SUITE_P(EveryGame, Hints, ::testing::ValuesIn(kGames),
                         [](const testing::TestParamInfo<Game>& info) { return info.param.scene; });

}  // namespace
