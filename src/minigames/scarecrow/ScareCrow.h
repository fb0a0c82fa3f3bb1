#pragma once
// ScareCrow: the scarecrow and what it wears. Each gear spot is a GroupControl of dressed
// variants; a piece dropped on the scarecrow's box shows the scarecrow's own variant of it (the
// dragged piece goes back to its tray). Undress pops the pieces off one by one.
#include <functional>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/core/Routine.h"
#include "platform/tween/Ease.h"
#include "services/effects/GroupControl.h"
#include "services/inventory/InventoryItem.h"
#include "services/queues/QueueString.h"

class ScareCrow : public engine::Component {
public:
    // A piece was put on: carries the group's object name.
    engine::Event<const std::string&> OnGroupUpdated;

    std::vector<engine::Ref<GroupControl>> groups;  // one per gear spot; names contain the spot's
    engine::Ref<engine::GameObject> baseObject;     // the bare look
    engine::Ref<engine::AudioSource> audioItemSelect, audioItemDrop;
    // A pat on the scarecrow: its small shake and this rustle. Optional.
    engine::Ref<engine::AudioSource> audioTap;
    float undressItemDuration = 0.25f;
    engine::Ease undressEaseType = engine::Ease::Linear;
    engine::Ref<engine::BoxCollider2D> boxCollider;
    engine::Ref<engine::Animator> animator;
    // Sparkles over a piece as it is put on; may be none.
    engine::Ref<engine::ParticleSystem> dressEffect;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool HasItem(const std::string& groupName) const;
    bool HasOneOfEachItem() const;
    int GetNumItems() const;
    void PlayIdle();
    void PlayPreScare();
    // Answers a tap: the small shake, with the rustle.
    void Wiggle();
    void Undress(std::function<void()> onDone);

    // The answer to the trays' question whether a released piece lands: always false.
    bool OnItemDrop(InventoryItem* item);

    void DumpState(nlohmann::json& out) const override;

private:
    void Leave();
    engine::Routine UndressRoutine(std::function<void()> onDone);
};
