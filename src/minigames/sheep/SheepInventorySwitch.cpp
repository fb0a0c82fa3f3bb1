/*
 * Keeps a ring of pages in step with one index. Awake takes the first page's place as the resting
 * point and puts an entry point to its right and an exit point to its left. Update holds taps back
 * while lastNextTime is too recent, then ShowNext advances the index and starts the slides and the
 * pole's spin. ShowNext has no such gate of its own, so a direct call turns the page at once.
 */
#include "minigames/sheep/SheepInventorySwitch.h"

#include <nlohmann/json.hpp>

#include "input/InputManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"

using namespace engine;

void SheepInventorySwitch::Awake() {
    audioSource = GetComponent<AudioSource>();
    if (!groups.empty() && groups.front()) showPosition = groups.front()->anchoredPosition3D();
    startPosition = showPosition + Vector3{outsideDistance, 0, 0};
    endPosition = showPosition - Vector3{outsideDistance, 0, 0};
    // The clip's length is also the slides' duration, so a longer sound slows the paging.
    if (audioSource && audioSource->clip) minSwitchTime = audioSource->clip->length();
}

void SheepInventorySwitch::Update() {
    if (lastNextTime > 0 && Time::time() - lastNextTime < minSwitchTime) return;
    if (InputManager::TouchUp(gameObject())) ShowNext();
}

void SheepInventorySwitch::ShowNext() {
    OnSwitch.Raise();
    lastNextTime = Time::time();
    if (groups.empty()) return;
    Ref<RectTransform> previous = groups[static_cast<size_t>(activeGroup)];
    activeGroup = activeGroup + 1 >= static_cast<int>(groups.size()) ? 0 : activeGroup + 1;
    Ref<RectTransform> next = groups[static_cast<size_t>(activeGroup)];
    if (next) {
        next->SetAnchoredPosition3D(startPosition);
        next->gameObject()->SetActive(true);
    }
    // With a single page both refs are the same, and sliding it out would end by hiding the page
    // just shown.
    if (previous && previous != next) {
        tween::AnchorPos3D(previous.get(), endPosition, minSwitchTime)->SetEase(easeType)->OnComplete([previous] {
            if (previous) previous->gameObject()->SetActive(false);
        });
    }
    if (next) tween::AnchorPos3D(next.get(), showPosition, minSwitchTime)->SetEase(easeType);
    if (audioSource) audioSource->Play();
    StartRoutine(SpinRoutine());
}

Routine SheepInventorySwitch::SpinRoutine() {
    for (int i = 0; i < visualSwitchs; ++i) {
        // One flag drives both drawings, so they swap; eight flips of 0.1 s take 0.8 s.
        const bool was = visuals1 && visuals1->activeSelf();
        if (visuals1) visuals1->SetActive(!was);
        if (visuals2) visuals2->SetActive(was);
        co_await Wait::Seconds(visualsSwitchTime);
    }
    if (visuals1) visuals1->SetActive(true);
    if (visuals2) visuals2->SetActive(false);
}

void SheepInventorySwitch::DumpState(nlohmann::json& out) const {
    out["activeGroup"] = activeGroup;
    out["minSwitchTime"] = minSwitchTime;
}
