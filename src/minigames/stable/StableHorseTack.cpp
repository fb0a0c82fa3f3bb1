/*
 * Keeps at most one saddle, one bridle and one blanket on the horse. The saddle's own object is
 * moved under saddleParent and its old parent remembered, while a bridle or blanket is deactivated
 * and a group shows its worn variant. Assign puts tack on and sends the previous piece home,
 * ReturnItem undoes a wearing, and ReactivateItem swaps the worn variant back for the real item.
 */
#include "minigames/stable/StableHorseTack.h"

#include <nlohmann/json.hpp>

#include "platform/physics/BoxCollider2D.h"
#include "utilities/ExtensionMethods.h"

using namespace engine;
using EType = StableItem::EType;

void StableHorseTack::FitSaddleTouch(StableItem* saddle, bool worn) {
    // The cast yields null for no saddle and for a collider of another shape; both are left as
    // they are.
    auto* box = dynamic_cast<BoxCollider2D*>(saddle ? saddle->collider2D() : nullptr);
    if (!box || wornSaddleTouchSize == Vector2{}) return;
    // Saved only once: when a worn saddle is dropped on the horse again, its box already has the
    // worn size, which must not be taken for its own.
    if (!saddleTouch_) saddleTouch_ = std::make_pair(box->size(), box->offset());
    box->SetSize(worn ? wornSaddleTouchSize : saddleTouch_->first);
    box->SetOffset(worn ? wornSaddleTouchOffset : saddleTouch_->second);
}

bool StableHorseTack::Assign(StableItem* item) {
    switch (item->GetItemType()) {
        case EType::Saddle: {
            // Must come before the new parent is stored: ReturnItem reads and clears
            // prevSaddleParent_, which has room for one saddle.
            if (saddleItem_ && saddleItem_.get() != item) ReturnItem(saddleItem_.get(), false);
            Transform* t = item->transform();
            // A saddle already on the seat skips this, or the seat itself would be remembered as
            // its home.
            if (saddleParent && t->parent() != saddleParent.get()) {
                prevSaddleParent_ = t->parent();
                t->SetParent(saddleParent.get());
            }
            ExtensionMethods::Reset(t);
            saddleItem_ = item;
            FitSaddleTouch(item, true);
            return true;
        }
        case EType::Bridle:
            // Comes before the hiding, because ReturnItem activates the old piece. If that is this
            // same item, it still ends up hidden.
            ReturnItem(bridleItem_.get(), false);
            item->gameObject()->SetActive(false);
            if (bridleGroup) bridleGroup->Show(item->name());
            bridleItem_ = item;
            return true;
        case EType::Blanket:
            ReturnItem(blanketItem_.get(), false);
            item->gameObject()->SetActive(false);
            if (blanketGroup) blanketGroup->Show(item->name());
            blanketItem_ = item;
            return true;
        default: return false;  // tools go home
    }
}

void StableHorseTack::ReturnItem(StableItem* item, bool isFromDrop) {
    if (!item) return;
    if (item == saddleItem_.get()) {
        FitSaddleTouch(item, false);
        item->transform()->SetParent(prevSaddleParent_.get());
        item->Return(false);
        saddleItem_ = nullptr;
        prevSaddleParent_ = nullptr;
    }
    // A dropped item goes home through the drop's own answer, so the steps below are for tack that
    // is replaced.
    if (isFromDrop) return;
    item->gameObject()->SetActive(true);
    item->Return(false);
}

void StableHorseTack::ReactivateItem(EType type) {
    Ref<StableItem>* worn = nullptr;
    GroupControl* group = nullptr;
    if (type == EType::Blanket) {
        worn = &blanketItem_;
        group = blanketGroup.get();
    } else if (type == EType::Bridle) {
        worn = &bridleItem_;
        group = bridleGroup.get();
    } else {
        // A worn saddle needs no such swap, since its own object stays active on the horse.
        return;
    }
    StableItem* item = worn->get();
    if (!item) return;
    // A blanket goes home into the chest: open it, so its place is there to see.
    if (type == EType::Blanket && chestOpenObject && !chestOpenObject->activeSelf() && chestCloseObject)
        chestCloseObject->Trigger();
    // Assign left the item inactive, so it is activated before the selection starts.
    item->gameObject()->SetActive(true);
    item->ForceStartSelect(true);
    if (group) group->HideAll();
    *worn = nullptr;
}

void StableHorseTack::DumpState(nlohmann::json& out) const {
    out["saddle"] = saddleItem_ ? saddleItem_->name() : "";
    out["bridle"] = bridleItem_ ? bridleItem_->name() : "";
    out["blanket"] = blanketItem_ ? blanketItem_->name() : "";
}
