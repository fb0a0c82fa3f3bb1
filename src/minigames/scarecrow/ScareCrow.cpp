/*
 * Dresses and undresses the scarecrow by switching the variants in its groups on and off, so the
 * groups are the only record of what is worn and each query reads them afresh. While enabled it
 * listens to the InventoryItem events: a selection plays a sound, and a released item goes to
 * OnItemDrop, which shows the matching variant and raises OnGroupUpdated. Undress runs as a
 * routine that shrinks the pieces in turn, then resets them and brings back the bare figure.
 */
#include "minigames/scarecrow/ScareCrow.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"

using namespace engine;

namespace {
std::string Lower(std::string text) {
    // The lambda takes unsigned char because tolower is undefined for negative values other than
    // EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}
}  // namespace

void ScareCrow::Awake() {
    if (!boxCollider) boxCollider = GetComponent<BoxCollider2D>();
    if (!animator) animator = GetComponent<Animator>();
    for (const auto& group : groups)
        if (group) group->HideAll();
    if (baseObject) baseObject->SetActive(true);
}

void ScareCrow::OnEnable() {
    InventoryItem::OnItemSelect.Add(this, [this](InventoryItem*) {
        if (audioItemSelect) audioItemSelect->Play();
    });
    InventoryItem::OnItemCanUse.Add(this, [this](InventoryItem* item) { return OnItemDrop(item); });
}

void ScareCrow::OnDisable() { Leave(); }
void ScareCrow::OnDestroy() { Leave(); }

// Both handlers capture this, so they must be gone before the object is; disabling and destroying
// both come here.
void ScareCrow::Leave() {
    InventoryItem::OnItemSelect.Remove(this);
    InventoryItem::OnItemCanUse.Remove(this);
}

bool ScareCrow::OnItemDrop(InventoryItem* item) {
    if (audioItemDrop) audioItemDrop->Play();
    if (!item || !boxCollider) return false;
    const Vector3 at = item->transform()->position();
    if (!boxCollider->OverlapPoint({at.x, at.y})) return false;
    const std::string itemName = Lower(item->gameObject()->name());
    for (const auto& group : groups) {
        // The item's name must contain the group's, in any case: "Hat_Straw" contains "hat" and
        // goes to Hat. The first match wins, so a group name must not occur in another spot's
        // pieces.
        if (!group || itemName.find(Lower(group->gameObject()->name())) == std::string::npos) continue;
        GameObject* worn = group->Show(item->gameObject()->name());
        if (dressEffect && worn) {
            dressEffect->transform()->SetPosition(worn->transform()->position());
            dressEffect->Play();
        }
        OnGroupUpdated.Raise(group->gameObject()->name());
        break;
    }
    // The tray gets its piece back; the scarecrow wears its own copy.
    return false;
}

bool ScareCrow::HasItem(const std::string& groupName) const {
    const std::string wanted = Lower(groupName);
    // Here the group's name must contain the wanted text, so an empty groupName matches any group
    // that wears something.
    for (const auto& group : groups)
        if (group && Lower(group->gameObject()->name()).find(wanted) != std::string::npos && group->HasAnyActive())
            return true;
    return false;
}

bool ScareCrow::HasOneOfEachItem() const {
    // A null group makes this false; an empty list makes it true.
    return std::all_of(groups.begin(), groups.end(), [](const Ref<GroupControl>& g) { return g && g->HasAnyActive(); });
}

int ScareCrow::GetNumItems() const {
    return static_cast<int>(
        std::count_if(groups.begin(), groups.end(), [](const Ref<GroupControl>& g) { return g && g->HasAnyActive(); }));
}

void ScareCrow::PlayIdle() {
    if (animator) animator->Play("ScareIdle", 0, 0);
}

void ScareCrow::PlayPreScare() {
    if (animator) animator->Play("ScareSmall", 0, 0);
}

void ScareCrow::Wiggle() {
    PlayPreScare();
    if (audioTap) audioTap->Play();
}

void ScareCrow::Undress(std::function<void()> onDone) { StartRoutine(UndressRoutine(std::move(onDone))); }

Routine ScareCrow::UndressRoutine(std::function<void()> onDone) {
    for (const auto& group : groups) {
        GameObject* worn = group ? group->GetFirstActive() : nullptr;
        if (!worn) continue;
        tween::Scale(worn->transform(), Vector3{0, 0, 0}, undressItemDuration)->SetEase(undressEaseType);
        co_await Wait::Seconds(undressItemDuration);
    }
    // The shrunken pieces are still active, so GetFirstActive finds them again. Each tween ends
    // before the scale returns to 1, or it could shrink the piece again; without the reset the
    // piece would be invisible when next worn.
    for (const auto& group : groups) {
        GameObject* worn = group ? group->GetFirstActive() : nullptr;
        if (!worn) continue;
        tween::KillTweensOf(worn->transform());
        worn->transform()->SetLocalScale({1, 1, 1});
        worn->SetActive(false);
    }
    if (baseObject) {
        baseObject->SetActive(true);
        baseObject->transform()->SetLocalScale({0, 0, 0});
        tween::Scale(baseObject->transform(), Vector3{1, 1, 1}, undressItemDuration)->SetEase(undressEaseType);
    }
    // With four pieces at 0.25 s each, onDone comes after about 4 * 0.25 + 0.25 = 1.25 s.
    co_await Wait::Seconds(undressItemDuration);
    if (onDone) onDone();
}

void ScareCrow::DumpState(nlohmann::json& out) const {
    nlohmann::json worn = nlohmann::json::object();
    for (const auto& group : groups)
        if (group) {
            GameObject* piece = group->GetFirstActive();
            worn[group->gameObject()->name()] = piece ? piece->name() : "";
        }
    out["worn"] = worn;
}
