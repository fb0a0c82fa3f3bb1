/*
 * Takes a mini-game scene from built to running in separate steps: Awake registers the object and
 * leaves it inactive, Show starts the slide and returns its length, and Activate lets the
 * controller run. None of them waits; GameManager's start road calls Show, waits the returned
 * seconds and then calls Activate.
 */
#include "shell/flow/Content.h"

#include <nlohmann/json.hpp>

#include "shell/flow/ContentLoader.h"
#include "shell/flow/GameController.h"
#include "shell/flow/GameFlowServices.h"

void Content::Awake() {
    if (contentGroup) contentGroup->SetActive(false);
    slider = GetComponent<ContentSlider>();
    // Every mini-game slides in; a scene built without a slider gets one.
    if (!slider) slider = gameObject()->AddComponent<ContentSlider>();
    ContentLoader::ContentIsReady(this);
    if (!controller) controller = GetComponentInChildren<GameController>(true);
    if (controller) controller->SetEnabled(false);
    gameObject()->SetActive(false);
}

float Content::Show() {
    if (musicVolume != 0)
        GameFlowServices::SetMusicVolumeScale(musicVolume, true);
    else
        GameFlowServices::FadeOutCurrentMusic();
    if (contentGroup) contentGroup->SetActive(true);
    // DoSlide comes before SetActive because a slide with a positive duration first moves the
    // transform to its starting edge; the object is then switched on there and not at its resting
    // place.
    slider->DoSlide(transform(), true, showDirection, showDuration);
    gameObject()->SetActive(true);
    return showDuration;
}

void Content::Activate() {
    if (controller) controller->SetEnabled(true);
}

float Content::Hide() { return 0; }

void Content::End() {
    if (controller) controller->End();
}

void Content::DumpState(nlohmann::json& out) const {
    out["showDirection"] = ContentSlider::kDirectionNames[static_cast<size_t>(showDirection)];
    out["showDuration"] = showDuration;
    out["musicVolume"] = musicVolume;
    out["registered"] = ContentLoader::waitingForContent.get() == this;
}
