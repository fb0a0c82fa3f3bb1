/*
 * Switches one animator between blink shows and a dark rest. PlayAnimation enables the animator
 * first because StopRoutine leaves it disabled. A tap on any lamp reaches StopAnimation through
 * the static OnSelect event, which is why OnDestroy has to unsubscribe.
 */
#include "minigames/disco/DiscoLights.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "minigames/disco/DiscoLight.h"

using namespace engine;

void DiscoLights::Awake() {
    animator = GetComponent<Animator>();
    queue.data.clear();
    queue.queue.clear();
    // The queue holds the numbers that complete "Lights_Blink{n}": 0, 1 and 2 for three shows.
    // numAnimations is read only here, so a later change adds no show.
    for (int i = 0; i < numAnimations; ++i) queue.data.push_back(i);
    InputSelector<DiscoLight>::OnSelect.Add(this, [this](DiscoLight*) { StopAnimation(); });
}

void DiscoLights::OnDestroy() { InputSelector<DiscoLight>::OnSelect.Remove(this); }

void DiscoLights::PlayAnimation() {
    if (!animator) return;
    animator->SetEnabled(true);
    animator->Play(fmt::format("Lights_Blink{0}", queue.Fetch(true)), 0, 0);
}

void DiscoLights::StopAnimation() { StartRoutine(StopRoutine()); }

Routine DiscoLights::StopRoutine() {
    if (!animator) co_return;
    animator->Play("Lights_Idle", 0, 0);
    // The dark pose is applied in this frame's animation step; then the animator rests.
    co_await Wait::EndOfFrame();
    // Tested again because the animator may have been destroyed during the wait.
    if (animator) animator->SetEnabled(false);
}

void DiscoLights::SetSpeed(float value) {
    speed = value;
    if (animator) animator->speed = value;
}

void DiscoLights::DumpState(nlohmann::json& out) const {
    out["speed"] = speed;
    out["playing"] = animator && animator->enabled() ? animator->currentStateName() : std::string();
}
