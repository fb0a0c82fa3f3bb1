#pragma once
// DancingCharacters: a little dance party for the world. Each time it is enabled its characters
// stand idle and, by chance, one of several sets of objects (lights, a ball, music notes) is
// shown, not the same set again until every set has had its turn.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "services/queues/ChanceValue.h"
#include "services/characters/CharacterAnimator.h"
#include "services/queues/UniqueQueueObject.h"

struct DanceInfo {
    std::vector<engine::Ref<engine::GameObject>> objects;
    bool operator==(const DanceInfo& other) const { return objects == other.objects; }
};

class DanceInfoQueue : public UniqueQueueObject<DanceInfo> {
public:
    // Switches off every object of every set.
    void HideAll();
    // Switches on the objects of the next set; nothing when the queue has none.
    void ShowNext();
};

class DancingCharacters : public engine::Component {
public:
    ChanceValue chance = ChanceValue::Default;
    DanceInfoQueue infoQueue;
    std::vector<engine::Ref<CharacterAnimator>> characters;

    void OnEnable() override;
    // Every character plays Idle at speed 1.
    void StopDancing();
};
