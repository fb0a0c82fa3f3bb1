/*
 * Builds the common objects of a scene and widens a backdrop to fill the view. The helpers rest on
 * each other: AddSound puts its source on a new Child, AddGroup gathers several such sources, and
 * AddBackdrop joins AddSprite with a BackdropCover. That component then sets its object's x scale
 * each frame, so the width follows changes of the camera.
 */
#include "minigames/common/SceneKit.h"

#include "platform/audio/AudioClip.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"

#include <algorithm>

using namespace engine;

void BackdropCover::LateUpdate() {
    auto* renderer = gameObject()->GetComponent<SpriteRenderer>();
    Camera* camera = Camera::main();
    if (!renderer || !renderer->sprite() || !camera) return;
    Vector3 scale = transform()->localScale();
    // Zero means not taken yet. Later frames work from this first scale, because the current one
    // may already hold a stretch and the backdrop could then not shrink back when the view
    // narrows.
    if (drawnScaleX_ == 0) drawnScaleX_ = scale.x;
    const float drawnWidth = renderer->sprite()->bounds().size().x * drawnScaleX_;
    if (drawnWidth <= 0) return;
    // A little more than the view: the content slides in and the camera never sits off centre.
    const float viewWidth = 2 * camera->orthographicSize() * camera->aspect() + 0.5f;
    // A backdrop 20 units wide under a viewWidth of 25 gets 1.25 times its drawn scale; under 15
    // the factor stays at 1, so it is never narrowed.
    scale.x = drawnScaleX_ * std::max(1.0f, viewWidth / drawnWidth);
    transform()->SetLocalScale(scale);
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
    // A one-shot is often tapped again and again: each time a touch higher or lower.
    source->pitchSpread = loop ? 0.0f : kTapPitchSpread;
    return source;
}

AudioGroupPlayer* AddGroup(GameObject* parent, const std::string& name, const std::vector<std::string>& clips) {
    GameObject* go = Child(name, parent);
    auto* group = go->AddComponent<AudioGroupPlayer>();
    std::vector<Ref<AudioSource>> sources;
    for (size_t i = 0; i < clips.size(); ++i) sources.push_back(AddSound(go, name + std::to_string(i + 1), clips[i]));
    // Alternates already vary; a group of one varies by pitch.
    if (clips.size() > 1)
        for (auto& source : sources) source->pitchSpread = 0;
    group->queue.SetupFrom(sources);
    return group;
}

SpriteRenderer* AddBackdrop(GameObject* go, const std::string& path) {
    SpriteRenderer* renderer = AddSprite(go, path, "Background", 0);
    // The cover reads the object's scale at its first working LateUpdate, so the caller can still
    // set that scale after this returns.
    go->AddComponent<BackdropCover>();
    return renderer;
}

}  // namespace scenekit
