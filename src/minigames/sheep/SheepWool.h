#pragma once
// SheepWool: one tuft of the sheep's coat. It grows from a small start size to full size (1),
// offers up to two growth points when full-grown, shrinks under scissors and water and is
// removed when it reaches its minimum. Decorations hang on it. SheepWoolBody is the bare skin
// under the coat: it never grows or shrinks, and water on it knocks decorations off.
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "services/inventory/InventoryItem.h"

class SheepWool : public engine::Component {
public:
    // One set of events for every tuft.
    static inline engine::Event<SheepWool*> OnAdded;
    static inline engine::Event<SheepWool*> OnColorChange;
    static inline engine::Event<SheepWool*, bool> OnMaxSize;
    // May the tuft's object be destroyed? No listener: yes.
    static inline engine::VetoEvent<SheepWool*> OnDestroyCheck;
    static inline engine::Event<SheepWool*> OnGone;
    static inline engine::Event<InventoryItem*> OnItemAttached;
    static inline engine::Event<InventoryItem*> OnItemDetatched;

    float minScale = 0.3f;
    bool canBeRemoved = true;
    engine::Ref<engine::Collider2D> collider2D;
    engine::Ref<engine::SpriteRenderer> renderer;
    engine::Ref<SheepWool> parent;
    std::vector<engine::Vector3> nodePostitions;
    int maxNodes = 0;
    std::vector<engine::Ref<InventoryItem>> attachedItems;
    std::vector<engine::Ref<InventoryItem>> removeItems;
    std::vector<engine::Ref<SheepWool>> children;

    float scale() const { return scale_; }
    // True once the tuft's object was handed to Destroy: it counts as none from then on.
    bool isRemoved() const { return removed_; }

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Sets the size (clamped to minScale..1); false when the tuft was destroyed by it.
    bool Set(float scale);
    // Grows by |amount|; throws "Destroyed from Increase, should never happen!" if that destroys it.
    virtual void Increase(float amount);
    // Shrinks by |amount|; the result of Set.
    virtual bool Decrease(float amount);
    void Reset(bool toLowest);
    void RefreshSize(float change) { Set(scale_ + change); }
    bool IsMaxSize() const { return scale_ == 1.0f; }
    bool IsEdge() const;
    bool HasNodes() const { return !nodePostitions.empty(); }
    void AddChild(SheepWool* child);
    void RemoveChild(SheepWool* child);
    void AddNode(engine::Vector3 position);
    void RemoveNode(engine::Vector3 position);
    // Clears the growth points without touching the collider.
    void ClearNodes() { nodePostitions.clear(); }
    // The nearest growth point within maxRangeSqr (every point when it is 0 or less); throws
    // "Has no closest node!" when the tuft has none.
    std::optional<engine::Vector3> GetClosestNodePosition(engine::Vector3 position, float maxRangeSqr) const;
    void SetMaxNodes(int count);
    void RefreshColliderActive();

    void Attach(InventoryItem* item);
    void RemoveAttachment(InventoryItem* item);
    void RemoveAllAttachments();
    void RemoveRandomAttachment();

    // Returns whether the colour changed; raises OnColorChange then when invokeCallback.
    bool SetColor(engine::Color color, bool invokeCallback);
    // Adds color x delta to each channel, unclamped.
    void MoveColorTowards(engine::Color color, float delta);
    engine::Color GetColor() const;

    void DumpState(nlohmann::json& out) const override;

protected:
    float scale_ = 1;

private:
    void OnAttachedPickedUp(InventoryItem* item);
    bool removed_ = false;
};

class SheepWoolBody : public SheepWool {
public:
    // Scene time before which water knocks no decoration off.
    float lastRemoveTime = 0;

    void Increase(float) override {}
    bool Decrease(float amount) override;
};
