#include "minigames/common/BackdropEdge.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"

using namespace engine;

namespace {
constexpr float kDesignHalfHeight = 0.5f * static_cast<float>(Screen::kDesignHeight) / 100;
}

void BackdropEdge::LateUpdate() {
    auto* renderer = gameObject()->GetComponent<SpriteRenderer>();
    Camera* camera = Camera::main();
    if (!renderer || !camera) return;
    const float halfHeight = camera->orthographicSize();
    if (halfHeight <= kDesignHalfHeight + 0.01f) return;
    const float scale = static_cast<float>(Screen::height()) / (2 * halfHeight * 100);
    if (rasterScale_ > 0 && scale < rasterScale_ * 1.5f) return;
    float width = 0, height = 0;
    if (!Texture::ReadSVGSize(Assets::ResolvePath(path), width, height) || width <= 0) return;
    auto texture = Assets::LoadTexture(path, std::max(1, static_cast<int>(std::lround(width * scale))), 0);
    if (!texture) return;
    renderer->SetSprite(Sprite::FromTexture(std::move(texture), pivot));
    rasterScale_ = scale;
}

void BackdropEdge::AddAboveAndBelow(GameObject* parent, const std::string& abovePath, const std::string& belowPath) {
    const float edge = kDesignHalfHeight - kOverlap;
    const struct {
        const char* name;
        const std::string& path;
        float y, pivotY;
    } pieces[] = {{"BackdropAbove", abovePath, edge, 0}, {"BackdropBelow", belowPath, -edge, 1}};
    for (const auto& piece : pieces) {
        GameObject* go = GameObject::Create(piece.name, parent);
        go->transform()->SetLocalPosition({0, piece.y, 0});
        auto* renderer = go->AddComponent<SpriteRenderer>();
        renderer->SetSortingLayerName("Background");
        renderer->SetSortingOrder(-1);
        auto* edgePiece = go->AddComponent<BackdropEdge>();
        edgePiece->path = piece.path;
        edgePiece->pivot = {0.5f, piece.pivotY};
    }
}
