/*
 * Places backdrop art against the top and bottom of the design screen and rasterises it at the
 * size the view shows it. Add sets up the object without a picture; LateUpdate compares the
 * camera's view with the design height each frame and loads the picture when needed. AddTucked
 * makes that first load happen at once.
 */
#include "minigames/common/BackdropEdge.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"

using namespace engine;

namespace {
// In world units, at 100 authored pixels to a unit.
constexpr float kDesignHalfHeight = 0.5f * static_cast<float>(Screen::kDesignHeight) / 100;
}

void BackdropEdge::LateUpdate() {
    auto* renderer = gameObject()->GetComponent<SpriteRenderer>();
    Camera* camera = Camera::main();
    if (!renderer || !camera) return;
    const float halfHeight = camera->orthographicSize();
    if (!always && halfHeight <= kDesignHalfHeight + 0.01f) return;
    // Screen pixels per authored pixel: a screen 1500 pixels high showing a half height of 5 units
    // gives 1500 / (2 * 5 * 100) = 1.5.
    const float scale = static_cast<float>(Screen::height()) / (2 * halfHeight * 100);
    // After a load at 1.0 nothing is loaded again until scale reaches 1.5; a smaller scale keeps
    // the larger picture.
    if (rasterScale_ > 0 && scale < rasterScale_ * 1.5f) return;
    float width = 0, height = 0;
    if (!Texture::ReadSVGSize(Assets::ResolvePath(path), width, height) || width <= 0) return;
    auto texture = Assets::LoadTexture(path, std::max(1, static_cast<int>(std::lround(width * scale))), 0);
    if (!texture) return;
    renderer->SetSprite(Sprite::FromTexture(std::move(texture), pivot));
    // Set only after a successful load, so a failed one is tried again on a later frame.
    rasterScale_ = scale;
}

GameObject* BackdropEdge::Add(GameObject* parent, const std::string& name, const std::string& path, bool above,
                              float overlap) {
    const float edge = kDesignHalfHeight - overlap;
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition({0, above ? edge : -edge, 0});
    auto* renderer = go->AddComponent<SpriteRenderer>();
    renderer->SetSortingLayerName("Background");
    renderer->SetSortingOrder(-1);
    auto* piece = go->AddComponent<BackdropEdge>();
    piece->path = path;
    piece->pivot = {0.5f, above ? 0.0f : 1.0f};
    return go;
}

GameObject* BackdropEdge::AddTucked(GameObject* parent, const std::string& name, const std::string& path, bool above) {
    GameObject* go = Add(parent, name, path, above, kTuck);
    auto* piece = go->GetComponent<BackdropEdge>();
    // Must come before the LateUpdate call, which otherwise returns early at a view no taller than
    // the design screen.
    piece->always = true;
    // Loaded with the scene, which takes it ready when it was prepared at this size, rather
    // than rasterised in the scene's first frame.
    piece->LateUpdate();
    return go;
}

void BackdropEdge::AddAboveAndBelow(GameObject* parent, const std::string& abovePath, const std::string& belowPath) {
    if (!abovePath.ends_with(kDrawnLate[0]) || !belowPath.ends_with(kDrawnLate[1]))
        Log::Warning(fmt::format("Backdrop edges {} and {} are not named to be drawn late", abovePath, belowPath));
    Add(parent, "BackdropAbove", abovePath, true);
    Add(parent, "BackdropBelow", belowPath, false);
}
