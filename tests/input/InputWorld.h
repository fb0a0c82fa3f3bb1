#pragma once
// A small world for the input components: a 1024 x 768 screen, the main camera at the origin
// showing the design screen (50 pixels per world unit, world origin at pixel (512, 384)), the
// input manager, and a "Table" at (2, 1) that tools sit on, so local and world positions differ.
#include <functional>

#include "input/InputManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "support/Harness.h"

namespace hayloft::test {

inline engine::Vector2 Px(float x, float y) { return {512 + x * 50, 384 + y * 50}; }
inline engine::Vector2 Px(engine::Vector3 world) { return Px(world.x, world.y); }

inline engine::GameObject* Box(const char* name, engine::Vector3 at, engine::GameObject* parent = nullptr) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(at);
    go->AddComponent<engine::BoxCollider2D>()->SetSize({1, 1});
    return go;
}

struct InputWorld {
    Harness h;
    engine::GameObject* table = nullptr;

    InputWorld() = default;
    // Loads the world and steps one frame; build runs inside the scene builder, after the camera,
    // the input manager and the table.
    void Build(const std::function<void()>& build = {}) {
        engine::Screen::SetSize(1024, 768);
        h.BuildScene("InputWorld", [&](engine::Scene&) {
            engine::GameObject* cam = engine::GameObject::Create("Main Camera");
            cam->SetTag("MainCamera");
            cam->transform()->SetPosition({0, 0, -10});
            cam->AddComponent<engine::Camera>();
            engine::GameObject::Create("InputManager")->AddComponent<InputManager>();
            table = engine::GameObject::Create("Table");
            table->transform()->SetPosition({2, 1, 0});
            if (build) build();
        });
        h.Step();
    }
    // The world position of a point given in the table's space.
    engine::Vector2 OnTable(float x, float y) const { return Px(x + 2, y + 1); }
};

}  // namespace hayloft::test
