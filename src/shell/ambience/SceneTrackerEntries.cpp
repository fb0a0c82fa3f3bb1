/*
 * Gives three kinds of entry their reaction to being switched on. The hen and sheep entries count
 * their showings and start a short delayed routine on some of them; the disco entry starts a
 * routine that fades its music in, follows the camera while the entry is on, then fades out. All
 * these routines run on the parent's tracker, and they check their references again after waiting,
 * since the objects may be gone by then.
 */
#include "shell/ambience/SceneTrackerEntries.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "services/audio/AudioManager.h"

using engine::Wait;

namespace {
// Looks only at the direct parent, so an entry has to sit right under the tracker's object.
SceneTracker* ParentTracker(engine::Component* entry) {
    engine::GameObject* parent = entry->gameObject()->parent();
    return parent ? parent->GetComponent<SceneTracker>() : nullptr;
}
}  // namespace

// ---- Chicken

void SceneTrackerEntryChicken::Awake() {
    if (!tracker) tracker = ParentTracker(this);
}

void SceneTrackerEntryChicken::OnShow() {
    // From the starting value 3 the first showing counts to 4 and triggers. After the reset the
    // next two count 1 and 2 and return, and the fourth showing triggers again.
    if (++numShown < triggerEvery) return;
    numShown = 0;
    // On the tracker: switching the entry off again must not cut the hens short.
    if (tracker) tracker->StartRoutine(Effect(chicken1, chicken2, delay, delayBetween));
}

engine::Routine SceneTrackerEntryChicken::Effect(engine::Ref<CharacterAnimator> first,
                                                 engine::Ref<CharacterAnimator> second, float delay,
                                                 float delayBetween) {
    co_await Wait::Seconds(delay);
    if (first) first->PlayAnimation(CharacterAnimator::EAnimation::Special, 1);
    co_await Wait::Seconds(delayBetween);
    if (second) second->PlayAnimation(CharacterAnimator::EAnimation::Special, 1);
}

// ---- Sheep

void SceneTrackerEntrySheep::Awake() {
    if (!tracker) tracker = ParentTracker(this);
}

void SceneTrackerEntrySheep::OnShow() {
    if (++numShown < triggerEvery) return;
    numShown = 0;
    if (tracker) tracker->StartRoutine(Effect(sheep, delay));
}

engine::Routine SceneTrackerEntrySheep::Effect(engine::Ref<CharacterAnimator> sheep, float delay) {
    co_await Wait::Seconds(delay);
    if (sheep) sheep->PlayAnimation(CharacterAnimator::EAnimation::Special, 1);
}

// ---- Disco

void SceneTrackerEntryDisco::Awake() {
    tracker = ParentTracker(this);
    audio = GetComponent<engine::AudioSource>();
    if (audio) {
        // Read before Run writes the faded level into the source; this is the level the fade-in
        // aims for.
        maxVolume = audio->volume;
        audio->loop = true;
    }
}

// Replaces the base version, so neither the minimum interval nor OnShow applies here. The flag is
// set before the routine starts because its loop ends when the flag is false.
void SceneTrackerEntryDisco::OnEnable() {
    isEnabled = true;
    if (tracker) tracker->StartRoutine(Run(engine::Ref<SceneTrackerEntryDisco>(this)));
}

void SceneTrackerEntryDisco::OnDisable() { isEnabled = false; }

void SceneTrackerEntryDisco::OnApplicationPause(bool paused) {
    if (!paused && audio && audio->isPlaying()) AudioManager::ReinitializeAudio({audio.get()});
}

bool SceneTrackerEntryDisco::GetNamedProperty(std::string_view name, engine::PropertyValue& out) const {
    if (name != "volume") return false;
    out = fadeVolume;
    return true;
}

bool SceneTrackerEntryDisco::SetNamedProperty(std::string_view name, const engine::PropertyValue& value) {
    if (name != "volume" || !std::holds_alternative<float>(value)) return false;
    fadeVolume = std::get<float>(value);
    // Applied at once, so the fade-out is still heard after the loop in Run has ended.
    ApplyVolume();
    return true;
}

float SceneTrackerEntryDisco::DistanceShare() const {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return 1;
    const engine::Vector3 from = camera->transform()->position();
    const engine::Vector3 at = transform()->position();
    const float distance = engine::Vector2{at.x - from.x, at.y - from.y}.magnitude();
    if (distance <= fullVolumeDistance) return 1;
    // The lower limit avoids dividing by zero when both distances are equal. With the defaults, a
    // distance of 6 gives t = 4 / 8 = 0.5 and a share of 1 - 0.5 * 0.8 = 0.6.
    const float span = std::max(quietDistance - fullVolumeDistance, 0.001f);
    const float t = std::min((distance - fullVolumeDistance) / span, 1.0f);
    return 1 - t * (1 - quietShare);
}

void SceneTrackerEntryDisco::ApplyVolume() {
    if (audio) audio->volume = fadeVolume * DistanceShare();
}

engine::Routine SceneTrackerEntryDisco::Run(engine::Ref<SceneTrackerEntryDisco> self) {
    namespace tw = engine::tween;
    if (!self || !self->audio) co_return;
    self->fadeVolume = 0.01f;
    self->ApplyVolume();
    self->audio->Play();
    // A fade-out left from an earlier run would otherwise pull the volume down against the new
    // fade-in.
    tw::KillTweensOf(self.get());
    tw::Float(self.get(), "volume", self->maxVolume, 0.5f)->SetEase(engine::Ease::OutSine);
    if (self->bounceTarget) {
        tw::KillTweensOf(self->bounceTarget.get());
        tw::Scale(self->bounceTarget.get(), 1.015f, 0.1f)->SetEase(engine::Ease::OutBounce)->SetLoops(-1, engine::LoopType::Yoyo);
    }
    // Each frame, so the music follows the camera while the child scrolls.
    while (self && self->isEnabled) {
        self->ApplyVolume();
        co_await Wait::NextFrame();
    }
    if (!self) co_return;
    if (self->bounceTarget) {
        tw::KillTweensOf(self->bounceTarget.get());
        // The endless throb can be stopped at any size, so the scale is put back to rest.
        self->bounceTarget->SetLocalScale(engine::Vector3::one());
    }
    tw::Float(self.get(), "volume", 0, 0.5f)->SetEase(engine::Ease::InSine);
    co_await Wait::Seconds(0.5f);
    // Switched on again meanwhile: the newer run owns the music now.
    if (!self || self->isEnabled || !self->audio) co_return;
    self->audio->Pause();
}
