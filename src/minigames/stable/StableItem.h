#pragma once
// StableItem: a thing the child drags around the stable: tack (saddle, bridle, blanket) that the
// horse wears when dropped on it, and tools (yarn, brush, comb) that work while they are moved
// over the horse. The class-level events let the controller and the horse hear every item.
#include <array>

#include "input/Draggable.h"
#include "platform/core/Event.h"
#include "utilities/EnumEx.h"

class StableItem : public Draggable<StableItem> {
public:
    enum class EType { Saddle = 0, Bridle = 1, Blanket = 2, Yarn = 3, Brush = 4, Comb = 5 };
    friend constexpr auto EnumNames(EType) {
        return std::array{EnumName<EType>{"Saddle", EType::Saddle},   EnumName<EType>{"Bridle", EType::Bridle},
                          EnumName<EType>{"Blanket", EType::Blanket}, EnumName<EType>{"Yarn", EType::Yarn},
                          EnumName<EType>{"Brush", EType::Brush},     EnumName<EType>{"Comb", EType::Comb}};
    }

    // Degrees about z that a comb turns to while it is held.
    static constexpr float kCombHeldAngle = 25;

    // Raised with the item: picked up; released; every drag frame of a brush, a comb or a yarn.
    static inline engine::Event<StableItem*> OnItemSelect;
    static inline engine::Event<StableItem*> OnItemDrop;
    static inline engine::Event<StableItem*> OnBrushMove;
    static inline engine::Event<StableItem*> OnCombMove;
    static inline engine::Event<StableItem*> OnYarnMove;
    // Asked at release: true sends the item home, false leaves it where the listener put it.
    // Without a listener the answer is false.
    static inline engine::VetoEvent<StableItem*> OnItemDropCheck;

    EType type = EType::Saddle;

    EType GetItemType() const { return type; }

    void DumpState(nlohmann::json& out) const override;

protected:
    StableItem* GetObject() override { return this; }
    bool Select() override;
    bool Refresh() override;
    bool Drop() override;
};
