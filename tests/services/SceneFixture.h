#pragma once
// A small world for the character and effect tests: a camera over the design screen on a
// 1024 x 768 window (50 pixels per unit), the input manager, and a test character whose animator
// plays the example clips of assets/anim.
#include <functional>
#include <memory>
#include <string>

#include "input/InputManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "services/characters/CharacterAnimator.h"
#include "services/characters/CharacterNormal.h"
#include "support/Harness.h"

namespace services_test {

// Screen pixels of a world point.
inline engine::Vector2 Px(float x, float y) { return {512 + x * 50, 384 + y * 50}; }

// The four states of every character; Special goes back to Idle when it ends.
inline std::shared_ptr<engine::AnimatorController> CharacterController() {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->states.push_back({"Idle", engine::AnimationClip::Load("character_idle"), 1, {}});
    controller->states.push_back({"Dance", engine::AnimationClip::Load("character_dance"), 1, {}});
    controller->states.push_back({"Walk", engine::AnimationClip::Load("character_walk"), 1, {}});
    controller->states.push_back({"Special", engine::AnimationClip::Load("character_special"), 1, {{"Idle", "", {}, 0}}});
    return controller;
}

// Camera and input manager; call inside a scene builder.
inline void Stage() {
    engine::Screen::SetSize(1024, 768);
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<engine::Camera>();
    engine::GameObject::Create("InputManager")->AddComponent<InputManager>();
}

struct TestCharacter {
    engine::GameObject* go = nullptr;
    CharacterNormal* character = nullptr;
    engine::SpriteRenderer* body = nullptr;
    engine::SpriteRenderer* blink = nullptr;
    engine::Animator* animator = nullptr;
    CharacterAnimator* charAnimator = nullptr;
};

// A hen with a body drawing, a closed-eyes drawing, an animated "Body" child and a 2 x 2 collider
// at `at`; tune sets the character's fields before it wakes. Call inside a scene builder.
inline TestCharacter MakeCharacter(const std::string& name, engine::Vector3 at,
                                   const std::function<void(CharacterNormal&)>& tune = {}) {
    TestCharacter t;
    t.go = engine::GameObject::Create(name);
    t.go->transform()->SetPosition(at);
    engine::GameObject::Create("Body", t.go);
    t.body = t.go->AddComponent<engine::SpriteRenderer>();
    t.blink = engine::GameObject::Create("Blink", t.go)->AddComponent<engine::SpriteRenderer>();
    t.animator = t.go->AddComponent<engine::Animator>();
    t.animator->controller = CharacterController();
    t.charAnimator = t.go->AddComponent<CharacterAnimator>();
    t.go->AddComponent<engine::BoxCollider2D>()->SetSize({2, 2});
    t.character = t.go->AddComponent<CharacterNormal>();
    t.character->blinkSprite = t.blink;
    if (tune) tune(*t.character);
    return t;
}

}  // namespace services_test
