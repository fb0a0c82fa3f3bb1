/*
 * Keeps the size, growth points, colour and hanging decorations of a tuft. Size changes meet in
 * Set, which drops uncovered decorations, asks OnDestroyCheck at the minimum and raises OnMaxSize
 * when full size is reached or left. Listeners to that event may change the growth points, and the
 * number of free points in turn decides whether the collider is on. The body variant leaves size
 * alone and uses Decrease only to shed decorations.
 */
#include "minigames/sheep/SheepWool.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "utilities/ExtensionMethods.h"

using namespace engine;

void SheepWool::Awake() {
    scale_ = 1;
    if (!collider2D) collider2D = GetComponent<Collider2D>();
    if (!renderer) renderer = GetComponent<SpriteRenderer>();
    nodePostitions.reserve(2);
    RefreshColliderActive();
}

void SheepWool::OnEnable() { OnAdded.Raise(this); }

// Releases the decorations so that their OnPickedUp no longer calls into this tuft.
void SheepWool::OnDestroy() { RemoveAllAttachments(); }

bool SheepWool::Set(float s) {
    const float old = scale_;
    // Must be stored before OnMaxSize is raised: a listener that adds growth points gets to
    // RefreshColliderActive, which reads scale_.
    scale_ = s < minScale ? minScale : std::min(s, 1.0f);
    float shown = s;
    if (s <= minScale) {
        if (!canBeRemoved) {
            shown = minScale;
        } else if (OnDestroyCheck.Ask(true, this)) {
            // Set before Destroy so that holders of a Ref can already skip this tuft through
            // isRemoved.
            removed_ = true;
            Destroy(gameObject());
            return false;
        } else {
            // A listener refused the destruction, so the object lives on, but its decorations
            // still have to come off.
            RemoveAllAttachments();
            OnGone.Raise(this);
        }
    } else if (s < old && collider2D) {
        // Decorations that the shrinking tuft no longer covers fall off.
        const Bounds box = collider2D->bounds();
        // Collected first and removed afterwards, because RemoveAttachment erases from the list
        // being walked.
        removeItems.clear();
        for (auto& item : attachedItems)
            if (item && !box.Contains2D(item->transform()->position().xy())) removeItems.push_back(item);
        for (auto& item : removeItems)
            if (item) RemoveAttachment(item.get());
        removeItems.clear();
    }
    // Raised only on crossing full size: 0.95 to 1 gives true, 1 to 0.9 gives false, 0.5 to 0.6
    // gives nothing.
    if ((shown >= 1) != (old >= 1)) OnMaxSize.Raise(this, old < 1);
    transform()->SetLocalScale({shown, shown, shown});
    return true;
}

void SheepWool::Increase(float amount) {
    // The sign of amount is ignored. An amount of 0 at exactly minScale still enters the removal
    // branch of Set.
    if (!Set(scale_ + std::fabs(amount))) throw std::runtime_error("Destroyed from Increase, should never happen!");
}

bool SheepWool::Decrease(float amount) { return Set(scale_ - std::fabs(amount)); }

void SheepWool::Reset(bool toLowest) { Set(toLowest ? minScale + 0.01f : 1.0f); }

bool SheepWool::IsEdge() const {
    return std::none_of(children.begin(), children.end(), [](const Ref<SheepWool>& c) { return c && !c->isRemoved(); });
}

void SheepWool::AddChild(SheepWool* child) { children.push_back(child); }

void SheepWool::RemoveChild(SheepWool* child) {
    std::erase_if(children, [child](const Ref<SheepWool>& c) { return !c || c.get() == child; });
}

void SheepWool::AddNode(Vector3 position) {
    nodePostitions.push_back(position);
    RefreshColliderActive();
}

void SheepWool::RemoveNode(Vector3 position) {
    // Matches by exact equality, so pass a point taken from this list, as GetClosestNodePosition
    // returns it.
    auto it = std::find(nodePostitions.begin(), nodePostitions.end(), position);
    if (it != nodePostitions.end()) nodePostitions.erase(it);
    RefreshColliderActive();
}

std::optional<Vector3> SheepWool::GetClosestNodePosition(Vector3 position, float maxRangeSqr) const {
    if (nodePostitions.empty()) throw std::runtime_error("Has no closest node!");
    std::optional<Vector3> best;
    float bestSqr = std::numeric_limits<float>::infinity();
    for (const Vector3& p : nodePostitions) {
        const float d = (p - position).sqrMagnitude();
        // A point exactly at the range still counts; when all are too far the result is empty, not
        // an exception.
        if (maxRangeSqr > 0 && d > maxRangeSqr) continue;
        if (d < bestSqr) best = p, bestSqr = d;
    }
    return best;
}

void SheepWool::SetMaxNodes(int count) {
    maxNodes = count;
    // With no growth points there was no AddNode call to refresh the collider, so it is done here.
    if (maxNodes == 0) RefreshColliderActive();
}

void SheepWool::RefreshColliderActive() {
    if (!collider2D) return;
    // Tufts with a child on one of their points stay out of the water's way: only the outer
    // layer of the coat gets wet.
    const bool on = maxNodes == 0 || (scale_ >= 1 && static_cast<int>(nodePostitions.size()) == maxNodes);
    collider2D->SetEnabled(on);
}

void SheepWool::Attach(InventoryItem* item) {
    if (!item) return;
    // Registered under this tuft as key, which is what the Remove(this) calls rely on.
    item->OnPickedUp.Add(this, [this](InventoryItem* picked) { OnAttachedPickedUp(picked); });
    attachedItems.push_back(item);
    OnItemAttached.Raise(item);
}

void SheepWool::OnAttachedPickedUp(InventoryItem* item) {
    // Taken off by the child: no event, it is simply carried away.
    item->OnPickedUp.Remove(this);
    std::erase_if(attachedItems, [item](const Ref<InventoryItem>& r) { return !r || r.get() == item; });
}

void SheepWool::RemoveAttachment(InventoryItem* item) {
    auto it = std::find_if(attachedItems.begin(), attachedItems.end(),
                           [item](const Ref<InventoryItem>& r) { return r.get() == item; });
    // The null test matters because a null item would match an expired Ref in the list.
    if (!item || it == attachedItems.end()) return;
    item->OnPickedUp.Remove(this);
    attachedItems.erase(it);
    OnItemDetatched.Raise(item);
}

void SheepWool::RemoveAllAttachments() {
    std::erase_if(attachedItems, [](const Ref<InventoryItem>& r) { return !r; });
    while (!attachedItems.empty()) {
        RemoveAttachment(attachedItems.front().get());
        // RemoveAttachment does nothing for an expired Ref, so one left at the front would keep
        // this loop running forever.
        std::erase_if(attachedItems, [](const Ref<InventoryItem>& r) { return !r; });
    }
}

void SheepWool::RemoveRandomAttachment() {
    // Expired entries go first so that the draw is made among live decorations.
    std::erase_if(attachedItems, [](const Ref<InventoryItem>& r) { return !r; });
    if (attachedItems.empty()) return;
    Ref<InventoryItem> item = ExtensionMethods::RandomElement(attachedItems);
    if (item) RemoveAttachment(item.get());
}

bool SheepWool::SetColor(Color color, bool invokeCallback) {
    if (!renderer) return false;
    const bool changed = !(renderer->color() == color);
    renderer->SetColor(color);
    if (changed && invokeCallback) OnColorChange.Raise(this);
    return changed;
}

void SheepWool::MoveColorTowards(Color color, float delta) {
    // Unlike SetColor, this raises no OnColorChange.
    if (renderer) renderer->SetColor(renderer->color() + color * delta);
}

Color SheepWool::GetColor() const { return renderer ? renderer->color() : Color::white(); }

void SheepWool::DumpState(nlohmann::json& out) const {
    out["scale"] = scale_;
    out["nodes"] = nodePostitions.size();
    out["maxNodes"] = maxNodes;
    out["children"] = children.size();
    out["attached"] = attachedItems.size();
}

bool SheepWoolBody::Decrease(float) {
    if (lastRemoveTime <= Time::timeSinceLevelLoad()) {
        RemoveRandomAttachment();
        // Holds the next allowed time: a hit at 10 s blocks further removals until 10.5 s, even if
        // nothing was hanging there.
        lastRemoveTime = Time::timeSinceLevelLoad() + 0.5f;
    }
    return true;
}
