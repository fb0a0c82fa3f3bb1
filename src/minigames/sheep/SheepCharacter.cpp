/*
 * Turns coat changes and taps into reactions of the sheep. Static wool events feed StepEvent,
 * whose count triggers React at a threshold; React then clears the count and draws the next
 * threshold. OnDestroy must drop what Awake subscribed, since the static events outlive the sheep.
 */
#include "minigames/sheep/SheepCharacter.h"

#include <nlohmann/json.hpp>

#include "minigames/sheep/SheepWool.h"

using namespace engine;

void SheepCharacter::Awake() {
    CharacterNormal::Awake();
    SheepWool::OnAdded.Add(this, [this](SheepWool*) { StepEvent(1); });
    SheepWool::OnGone.Add(this, [this](SheepWool*) { StepEvent(1); });
    SheepWool::OnItemAttached.Add(this, [this](InventoryItem*) { StepEvent(2); });
}

void SheepCharacter::OnDestroy() {
    SheepWool::OnAdded.Remove(this);
    SheepWool::OnGone.Remove(this);
    SheepWool::OnItemAttached.Remove(this);
}

void SheepCharacter::StepEvent(int steps) {
    numEvents += steps;
    // With 3 needed and 2 counted, a hung decoration makes 4: the sheep reacts and the extra step
    // is lost, as React zeroes the count.
    if (numEvents >= numEventsNeeded) React();
}

void SheepCharacter::React() {
    if (CharacterAnimator* animator = Animator()) animator->PlayAnimation(EAnimation::Special, 1);
    numEvents = 0;
    numEventsNeeded = reactionEventRange.Random();
}

bool SheepCharacter::HandleSelect() {
    // A tap while the bleat still plays is ignored; any other tap also restarts the count.
    if (!audioPlayer || !audioPlayer->IsPlaying()) React();
    return false;
}

bool SheepCharacter::HandleMessage(std::string_view name, const MessageArg& arg) {
    if (name == "PlayAudio") {
        if (audioPlayer) audioPlayer->Play();
        return true;
    }
    return CharacterNormal::HandleMessage(name, arg);
}

void SheepCharacter::DumpState(nlohmann::json& out) const {
    CharacterNormal::DumpState(out);
    out["numEvents"] = numEvents;
    out["numEventsNeeded"] = numEventsNeeded;
}
