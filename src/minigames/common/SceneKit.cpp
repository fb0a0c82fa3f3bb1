#include "minigames/common/SceneKit.h"

#include "platform/audio/AudioClip.h"
#include "platform/render/Assets.h"

using namespace engine;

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

}  // namespace scenekit
