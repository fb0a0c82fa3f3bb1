#pragma once
// The entries of the world that react when the tracker switches them on: the hens of the coop
// and the sheep play their special move every third showing, and the disco barn plays its music
// and throbs while it is on.
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/Routine.h"
#include "services/characters/CharacterAnimator.h"
#include "shell/ambience/SceneTracker.h"

class SceneTrackerEntryChicken : public SceneTrackerEntry {
public:
    engine::Ref<CharacterAnimator> chicken1, chicken2;
    float delay = 1;
    float delayBetween = 0.35f;
    int triggerEvery = 3;
    engine::Ref<SceneTracker> tracker;  // runs the effect; unset: the tracker on the parent
    int numShown = 3;                   // starts at triggerEvery, so the first showing triggers

    void Awake() override;

protected:
    void OnShow() override;

private:
    static engine::Routine Effect(engine::Ref<CharacterAnimator> first, engine::Ref<CharacterAnimator> second,
                                  float delay, float delayBetween);
};

class SceneTrackerEntrySheep : public SceneTrackerEntry {
public:
    engine::Ref<CharacterAnimator> sheep;
    float delay = 1;
    int triggerEvery = 3;
    engine::Ref<SceneTracker> tracker;
    int numShown = 3;

    void Awake() override;

protected:
    void OnShow() override;

private:
    static engine::Routine Effect(engine::Ref<CharacterAnimator> sheep, float delay);
};

// The music is a looping source in the barn: it fades in when the entry is switched on, out when
// it is switched off, and sounds softer the farther the camera is from the barn.
class SceneTrackerEntryDisco : public SceneTrackerEntry {
public:
    engine::Ref<engine::Transform> bounceTarget;
    engine::Ref<engine::AudioSource> audio;  // own audio source, taken on creation
    engine::Ref<SceneTracker> tracker;        // the tracker on the parent, taken on creation
    bool isEnabled = false;
    float maxVolume = 1;                      // the source's tuned volume, taken on creation
    // Camera distance (units) up to which the music plays at full fade level, and at which it
    // has fallen to quietShare of it.
    float fullVolumeDistance = 2;
    float quietDistance = 10;
    float quietShare = 0.2f;

    // The fade level, tweened as the named float "volume"; the source plays it times DistanceShare().
    float fadeVolume = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;
    bool GetNamedProperty(std::string_view name, engine::PropertyValue& out) const override;
    bool SetNamedProperty(std::string_view name, const engine::PropertyValue& value) override;

    // 1 near the barn, quietShare far from it, by the main camera's distance.
    float DistanceShare() const;

private:
    static engine::Routine Run(engine::Ref<SceneTrackerEntryDisco> self);
    void ApplyVolume();
};
