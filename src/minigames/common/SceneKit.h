#pragma once
// SceneKit: the few building steps every mini-game scene builder repeats: a placed child object,
// a sprite on a sorting layer, a sound, and a group of sounds played without repeats.
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/render/SpriteRenderer.h"
#include "services/audio/AudioGroupPlayer.h"

// Stretches the backdrop sprite on its object sideways on screens wider than the backdrop (the
// longest phones), so none of its edges shows; elsewhere it stays as drawn.
class BackdropCover : public engine::Component {
public:
    void LateUpdate() override;

private:
    float drawnScaleX_ = 0;  // the object's own x scale, taken at the first frame
};

namespace scenekit {

// A new object under parent at a local position.
engine::GameObject* Child(const std::string& name, engine::GameObject* parent, engine::Vector3 local = {});
// A sprite renderer on go showing the art at path (below assets/), its pivot as given.
engine::SpriteRenderer* AddSprite(engine::GameObject* go, const std::string& path, const std::string& layer,
                                  int order, engine::Vector2 pivot = {0.5f, 0.5f});
// A mini-game's art folder ("art/chicken/"): its sprites by file name, its paths by kArt + file.
struct ArtFolder {
    std::string path;
    engine::SpriteRenderer* AddSprite(engine::GameObject* go, const std::string& file, const std::string& layer,
                                      int order, engine::Vector2 pivot = {0.5f, 0.5f}) const {
        return scenekit::AddSprite(go, path + file, layer, order, pivot);
    }
    friend std::string operator+(const ArtFolder& folder, const std::string& file) { return folder.path + file; }
};
// Pitch spread of a one-shot made by AddSound (AudioSource::pitchSpread).
inline constexpr float kTapPitchSpread = 0.03f;

// An audio source on a new child object, playing the clip (a recipe or WAV name) when asked;
// a one-shot (not loop) varies its pitch a little from one play to the next.
engine::AudioSource* AddSound(engine::GameObject* parent, const std::string& name, const std::string& clip,
                              bool loop = false);
// A group under parent with one source per clip (name1, name2, ...), fetched without repeats.
AudioGroupPlayer* AddGroup(engine::GameObject* parent, const std::string& name, const std::vector<std::string>& clips);
// The scene's backdrop: AddSprite on the "Background" layer at order 0, covering wide screens.
engine::SpriteRenderer* AddBackdrop(engine::GameObject* go, const std::string& path);

}  // namespace scenekit
