/*
 * Gives rendering tests a live RenderSystem over an offscreen device and helpers to fill a scene
 * and judge the captured pixels. SetUp empties the asset cache before it builds the renderer, and
 * TearDown drops the renderer while the harness still exists. Tests call MakeCamera and MakeSprite
 * inside a BuildScene callback, capture a frame, turn world points into pixels with ToScreen and
 * compare colours with Near.
 */
#pragma once
// A fresh engine with an offscreen 1024 x 768 target and a main camera at the origin showing
// the design screen (50 screen pixels per world unit, world origin at pixel 512, 384).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "support/Harness.h"

namespace hayloft::test {

// Resolved against the working directory, so the tests must be started from the directory that
// holds tests/fixtures/render.
inline std::string RenderFixturePath(const std::string& name) {
    return (std::filesystem::current_path() / "tests/fixtures/render" / name).string();
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cache is static and outlives a single test; without this, counts such as
        // cachedCount() would include sprites loaded by earlier tests.
        engine::Assets::Clear();
        render = std::make_unique<engine::RenderSystem>(engine::RenderDevice::CreateOffscreen(1024, 768));
    }
    void TearDown() override { render.reset(); }

    // The default 0.1 grey comes out as about 26 of 255, the background value that the pixel
    // probes expect.
    engine::Camera* MakeCamera(engine::Color background = {0.1f, 0.1f, 0.1f, 1}) {
        auto* go = engine::GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({0, 0, -10});
        auto* camera = go->AddComponent<engine::Camera>();
        camera->SetBackgroundColor(background);
        return camera;
    }

    engine::SpriteRenderer* MakeSprite(const std::string& name, const std::string& svg, engine::Vector3 position,
                                       const std::string& layer = "Default", int order = 0) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(position);
        auto* r = go->AddComponent<engine::SpriteRenderer>();
        r->SetSprite(engine::Assets::LoadSprite(RenderFixturePath(svg)));
        r->SetSortingLayerName(layer);
        r->SetSortingOrder(order);
        return r;
    }

    // Holds only for the default camera and target size, with y up: world (-7.7, 4) gives pixel
    // (127, 584).
    static engine::Vector2 ToScreen(engine::Vector2 world) { return {512 + world.x * 50, 384 + world.y * 50}; }

    Harness h;
    std::unique_ptr<engine::RenderSystem> render;
};

// Pixel colour within a tolerance per channel (8-bit values).
inline ::testing::AssertionResult Near(engine::Color32 actual, engine::Color32 expected, int tolerance = 12) {
    // A difference equal to the tolerance still passes. Alpha is not compared.
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b))
        return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", "
                                             << int(actual.b) << "), expected (" << int(expected.r) << ", "
                                             << int(expected.g) << ", " << int(expected.b) << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace hayloft::test
