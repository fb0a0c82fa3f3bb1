#include "minigames/common/SceneKit.h"

#include "platform/audio/AudioClip.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>

using namespace engine;

void BackdropCover::LateUpdate() {
    auto* renderer = gameObject()->GetComponent<SpriteRenderer>();
    Camera* camera = Camera::main();
    if (!renderer || !renderer->sprite() || !camera) return;
    Vector3 scale = transform()->localScale();
    if (drawnScaleX_ == 0) drawnScaleX_ = scale.x;
    const float drawnWidth = renderer->sprite()->bounds().size().x * drawnScaleX_;
    if (drawnWidth <= 0) return;
    // A little more than the view: the content slides in and the camera never sits off centre.
    const float viewWidth = 2 * camera->orthographicSize() * camera->aspect() + 0.5f;
    scale.x = drawnScaleX_ * std::max(1.0f, viewWidth / drawnWidth);
    transform()->SetLocalScale(scale);
}

void BackdropEdge::LateUpdate() {
    auto* renderer = gameObject()->GetComponent<SpriteRenderer>();
    Camera* camera = Camera::main();
    if (!renderer || !camera) return;
    const float designHalfHeight = 0.5f * static_cast<float>(Screen::kDesignHeight) / 100;
    const float halfHeight = camera->orthographicSize();
    if (halfHeight <= designHalfHeight + 0.01f) return;
    const float scale = static_cast<float>(Screen::height()) / (2 * halfHeight * 100);
    if (rasterScale_ > 0 && scale < rasterScale_ * 1.5f) return;
    float width = 0, height = 0;
    if (!Texture::ReadSVGSize(Assets::ResolvePath(path), width, height) || width <= 0) return;
    auto texture = Assets::LoadTexture(path, std::max(1, static_cast<int>(std::lround(width * scale))), 0);
    if (!texture) return;
    renderer->SetSprite(Sprite::FromTexture(std::move(texture), pivot));
    rasterScale_ = scale;
}

namespace scenekit {

GameObject* Child(const std::string& name, GameObject* parent, Vector3 local) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(local);
    return go;
}

SpriteRenderer* AddSprite(GameObject* go, const std::string& path, const std::string& layer, int order, Vector2 pivot) {
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(Assets::LoadSprite(path, pivot));
    r->SetSortingLayerName(layer);
    r->SetSortingOrder(order);
    return r;
}

AudioSource* AddSound(GameObject* parent, const std::string& name, const std::string& clip, bool loop) {
    auto* source = Child(name, parent)->AddComponent<AudioSource>();
    source->clip = AudioClip::Load(clip);
    source->loop = loop;
    return source;
}

AudioGroupPlayer* AddGroup(GameObject* parent, const std::string& name, const std::vector<std::string>& clips) {
    GameObject* go = Child(name, parent);
    auto* group = go->AddComponent<AudioGroupPlayer>();
    std::vector<Ref<AudioSource>> sources;
    for (size_t i = 0; i < clips.size(); ++i) sources.push_back(AddSound(go, name + std::to_string(i + 1), clips[i]));
    group->queue.SetupFrom(sources);
    return group;
}

SpriteRenderer* AddBackdrop(GameObject* go, const std::string& path) {
    SpriteRenderer* renderer = AddSprite(go, path, "Background", 0);
    go->AddComponent<BackdropCover>();
    return renderer;
}

void AddBackdropEdges(GameObject* parent, const std::string& abovePath, const std::string& belowPath) {
    const float edge = 0.5f * static_cast<float>(Screen::kDesignHeight) / 100 - kEdgeOverlap;
    const struct {
        const char* name;
        const std::string& path;
        float y, pivotY;
    } pieces[] = {{"BackdropAbove", abovePath, edge, 0}, {"BackdropBelow", belowPath, -edge, 1}};
    for (const auto& piece : pieces) {
        GameObject* go = Child(piece.name, parent, {0, piece.y, 0});
        auto* renderer = go->AddComponent<SpriteRenderer>();
        renderer->SetSortingLayerName("Background");
        renderer->SetSortingOrder(-1);
        auto* lazy = go->AddComponent<BackdropEdge>();
        lazy->path = piece.path;
        lazy->pivot = {0.5f, piece.pivotY};
    }
}

}  // namespace scenekit
