#pragma once
// InventoryItem: the world copy of a tray icon. Created held under the finger, it follows the
// touch, and on release is either used (the game accepts it where it was dropped) or returned
// (destroyed, its icon restored). Placed items of some groups can be picked up again.
// InventoryItemTyped<T> adds a kind value for mini-game tools.
#include <memory>
#include <optional>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Sprite.h"
#include "services/audio/AudioHelpers.h"

class InventoryGroup;

class InventoryItem : public engine::Component {
public:
    // An event that belongs to one item: a copy made from a template starts without listeners.
    struct OwnEvent : engine::Event<InventoryItem*> {
        OwnEvent() = default;
        OwnEvent(const OwnEvent&) : engine::Event<InventoryItem*>() {}
        OwnEvent& operator=(const OwnEvent&) { return *this; }
    };

    // Raised for every item.
    static inline engine::Event<InventoryItem*> OnItemSelect;
    static inline engine::Event<InventoryItem*> OnItemUse;
    static inline engine::Event<InventoryItem*> OnItemPickup;
    static inline engine::Event<InventoryItem*> OnItemReturn;
    // The running mini-game's test: may the item be used where it was dropped. With several
    // listeners the last one's answer counts; with none the item's own OnCanUse decides.
    static inline engine::VetoEvent<InventoryItem*> OnItemCanUse;
    // While true no placed item can be picked up.
    static inline bool IsSelectionLocked = false;

    OwnEvent OnPickedUp;

    std::shared_ptr<engine::Sprite> itemSprite;
    engine::Ref<engine::AudioSource> audioSelect, audioUse, audioPickup, audioReturn;
    engine::Ref<engine::Collider2D> collider2D;
    engine::Ref<InventoryGroup> group;
    bool hasBeenReleased = false;
    bool ignorePickup = false;
    bool hasBeenPlacedOnce = false;
    engine::Vector3 lastPosition;
    engine::Vector3 positionOffset;
    engine::Ref<engine::AudioSource> audioSource;

    // Use on release wherever the item is, even over the tray.
    virtual bool ignoreIsOutside() const { return false; }
    // Keep the current parent when picked up again.
    virtual bool ignorePickupParent() const { return false; }

    void OnEnable() override;
    void Update() override;
    virtual void OnPositionUpdate() {}
    virtual engine::Vector3 GetInputWorldPosition();
    virtual void OnReleasedUpdate();
    virtual void Use();
    virtual bool OnCanUse() { return false; }
    virtual void OnSelect() { AudioHelpers::PlayIfSet(audioSelect); }
    virtual void OnUse() { AudioHelpers::PlayIfSet(audioUse); }
    virtual void OnPickup() { AudioHelpers::PlayIfSet(audioPickup); }
    virtual void OnReturn() { AudioHelpers::PlayIfSet(audioReturn); }

    void Setup(InventoryGroup* owner);
    void ForceReleasedState(bool released) { hasBeenReleased = released; }
    // Moves to target (or to the finger); a move below 1e-5 units is skipped.
    void SetPosition(std::optional<engine::Vector3> target = std::nullopt);
    void Pickup();
    void Return();
    // The picture for icons: itemSprite, else the first sprite renderer's, else the first UI
    // image's; null (logged) when there is none.
    std::shared_ptr<engine::Sprite> GetItemSprite() const;

    void DumpState(nlohmann::json& out) const override;
};

template <class T>
class InventoryItemTyped : public InventoryItem {
public:
    T type{};
};
