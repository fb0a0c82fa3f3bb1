/*
 * Resets the party at each enabling: the dancers go to Idle, every set is hidden, then perhaps one
 * set is shown.
 */
#include "minigames/disco/DancingCharacters.h"

using namespace engine;

void DanceInfoQueue::HideAll() {
    for (auto& info : data)
        for (auto& object : info.objects)
            if (object) object->SetActive(false);
}

void DanceInfoQueue::ShowNext() {
    if (data.empty()) return;
    DanceInfo next = Fetch(true);
    for (auto& object : next.objects)
        if (object) object->SetActive(true);
}

void DancingCharacters::OnEnable() {
    StopDancing();
    infoQueue.HideAll();
    // After a failed roll no set shows, since HideAll has already put the last one away.
    if (chance.Roll()) infoQueue.ShowNext();
}

void DancingCharacters::StopDancing() {
    for (auto& character : characters)
        if (character) character->PlayAnimation(CharacterAnimator::EAnimation::Idle, 1);
}
