#include "minigames/disco/DiscoLight.h"

#include <nlohmann/json.hpp>

using namespace engine;

bool DiscoLight::HandleSelect() {
    OnToggle.Raise();
    StartRoutine(ToggleFlare());
    return true;
}

Routine DiscoLight::ToggleFlare() {
    // At the end of the frame, so that everything reacting to the tap sees the flare as it was.
    co_await Wait::EndOfFrame();
    if (flare) flare->SetActive(!flare->activeSelf());
}

void DiscoLight::DumpState(nlohmann::json& out) const { out["flare"] = flare && flare->activeSelf(); }
