// Characters, tools and effects leave no routine and no tween behind once their scene is
// unloaded, whatever they were in the middle of.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/render/Material.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "services/effects/AnimateAlpha.h"
#include "services/effects/BounceShowChildren.h"
#include "services/characters/CharacterEyes.h"
#include "services/characters/CharacterNormalUI.h"
#include "services/characters/ColorTransition.h"
#include "services/effects/GoMove.h"
#include "services/characters/ObjectEnabler.h"
#include "services/SceneFixture.h"
#include "services/effects/ShadowDistance.h"
#include "services/effects/SpriteAppear.h"
#include "utilities/RoutineRunner.h"

using namespace engine;
using hayloft::test::Harness;
using EAnimation = CharacterAnimator::EAnimation;

namespace {

struct Grower : Component {};

// Everything busy at once: long start delays, blinking, a pupil on its way back, children
// bouncing in, a fade, a move, a colour blend, a pending enabler, a shadow about to settle and a
// flower half grown.
void BusyScene() {
    services_test::Stage();
    services_test::MakeCharacter("Hen", {-4, 0, 0}, [](CharacterNormal& c) {
        c.startAnimation = EAnimation::Dance;
        c.animationDelay = 30;
        c.triggerAnimationOnEnable = true;
    });

    GameObject* kid = GameObject::CreateUI("Kid");
    kid->AddComponent<Animator>()->controller = services_test::CharacterController();
    kid->AddComponent<CharacterAnimator>();
    auto* ui = kid->AddComponent<CharacterNormalUI>();
    ui->blinkSprite = GameObject::CreateUI("Blink", kid)->AddComponent<Image>();
    ui->triggerAnimationOnEnable = true;
    ui->animationDelay = 30;

    GameObject* pupil = GameObject::Create("Pupil");
    pupil->AddComponent<CharacterEyes>()->movementRange = {-0.1f, -0.1f, 0.1f, 0.1f};

    GameObject* tray = GameObject::CreateUI("Tray");
    for (int i = 0; i < 4; ++i) GameObject::CreateUI("Seed" + std::to_string(i), tray);
    tray->AddComponent<BounceShowChildren>()->firstDelay = 5;

    GameObject* cloud = GameObject::Create("Cloud");
    cloud->AddComponent<SpriteRenderer>();
    cloud->AddComponent<AnimateAlpha>();

    GameObject* panel = GameObject::Create("Panel");
    auto* move = panel->AddComponent<GoMove>();
    move->duration = 30;
    move->toPosition = {0, 5, 0};

    GameObject* flower = GameObject::Create("Flower");
    flower->AddComponent<SpriteRenderer>();
    flower->AddComponent<ColorTransition>()->duration = 30;
    flower->AddComponent<Grower>();

    GameObject* lamp = GameObject::Create("Lamp");
    lamp->SetActive(false);
    auto* enabler = GameObject::Create("Switch")->AddComponent<ObjectEnabler>();
    enabler->target = lamp;
    enabler->delay = 30;

    GameObject* ball = GameObject::Create("Ball");
    GameObject::Create("BallShadow")->AddComponent<ShadowDistance>()->target = ball->transform();
}

TEST(Unload, NoRoutineOrTweenOutlivesTheScene) {
    Harness h;
    h.BuildScene("Main", [](Scene&) {});
    Pelkin::Utilities::RoutineRunner::Instance();  // the shared runner lives beyond every scene
    h.Step();
    const size_t routinesBefore = h.engine().routines().count();
    const size_t tweensBefore = h.engine().tweens().count();

    SpriteAppear appear(Material::Create("Cutoff"));
    const std::string name = "Busy@Unload";
    SceneManager::RegisterBuilder(name, [](Scene&) { BusyScene(); });
    SceneManager::LoadScene(name, LoadSceneMode::Additive);
    h.Step();

    // Start what only code starts: a fade, a move, a growth, a look and the way back.
    auto find = [](const char* n) { return GameObject::Find(n); };
    find("Cloud")->GetComponent<AnimateAlpha>()->Play(30, {1, 0});
    find("Panel")->GetComponent<GoMove>()->Show(false);
    Grower* grower = find("Flower")->GetComponent<Grower>();
    grower->StartRoutine(appear.Play(find("Flower")->GetComponent<SpriteRenderer>(), 30, 2, Ease::Linear));
    CharacterEyes::SetGlobalTarget.Raise(find("Ball")->transform());
    h.Step();
    CharacterEyes::SetGlobalTarget.Raise(nullptr);
    h.Step();

    EXPECT_GE(h.engine().routines().count(), routinesBefore + 8) << "the scene is busy";
    EXPECT_GE(h.engine().tweens().count(), tweensBefore + 2);

    SceneManager::UnloadSceneAsync(name);
    h.Step(3);
    EXPECT_EQ(h.engine().routines().count(), routinesBefore);
    EXPECT_EQ(h.engine().tweens().count(), tweensBefore);
}

}  // namespace
