/*
 * Keeps the sheep's coat as one list of live tufts plus a list of free root places, and moves
 * tufts between them. A full-grown tuft gets growth points through AddFreePositions, AddWool turns
 * a point or a free root place into a tuft, and OnWoolDestroy gives the place back when a tuft is
 * cut or washed away. Root tufts are hidden and reused, while grown ones are copies that really
 * go. Water hits shrink and whiten a tuft and leave a wet count, which DripRoutine spends as
 * drips. Initialize must run before the root tufts offer growth points.
 */
#include "minigames/sheep/SheepWoolController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "minigames/sheep/SheepShower.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics2D.h"
#include "utilities/Binder.h"

using namespace engine;
using Pelkin::Core::Binder;

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Rotates in the x-y plane, anticlockwise for positive degrees, and keeps z. Up (0, 1) turned by
// 20 gives about (-0.34, 0.94).
Vector3 Turn(Vector3 v, float degrees) {
    const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// Squared distance without depth, so it must be compared with squared ranges.
float Sqr2D(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}
}  // namespace

void SheepWoolController::Awake() {
    Binder::Bind<SheepWoolController>(this, true);
    // Remembered so that AddWool can undo the layer switch made in OnWoolDestroy.
    if (bodyWool) rootStartLayer = bodyWool->gameObject()->layer();
    SheepWool::OnMaxSize.Add(this, [this](SheepWool* w, bool isMax) { AddFreePositions(w, isMax); });
    SheepWool::OnDestroyCheck.Add(this, [this](SheepWool* w) { return OnWoolDestroy(w); });
    SheepShower::OnStateChange.Add(this, [this](bool on) { OnShower(on); });
    // The handler stays on the trigger after OnDestroy, so it holds a Ref and checks it before
    // each call.
    if (waterTrigger)
        waterTrigger->OnTrigger = [self = Ref<SheepWoolController>(this)](GameObject* go, int n) {
            if (self) self->OnWaterTrigger(go, n);
        };
}

void SheepWoolController::Start() {
    for (auto& root : rootWools)
        if (root && root->gameObject()->activeInHierarchy()) allWools.push_back(root);
}

void SheepWoolController::OnDestroy() {
    SheepWool::OnMaxSize.Remove(this);
    SheepWool::OnDestroyCheck.Remove(this);
    SheepShower::OnStateChange.Remove(this);
    // A different controller may have been bound meanwhile, and its binding must survive. The
    // lookup can throw, which leaves bound null and counts as ours to clear.
    if (Binder::IsBound(typeid(SheepWoolController))) {
        SheepWoolController* bound = nullptr;
        try {
            bound = Binder::GetInstance<SheepWoolController>();
        } catch (const std::exception&) {
        }
        if (!bound || bound == this) Binder::Unbind<SheepWoolController>();
    }
}

void SheepWoolController::Initialize() {
    for (auto& root : rootWools)
        if (root) AddFreePositions(root.get(), true);
}

void SheepWoolController::AddFreePositions(SheepWool* wool, bool isMaxSize) {
    if (!wool || wool == bodyWool.get()) return;
    // Old points go first in both cases, so a tuft that is no longer full-grown ends up offering
    // none.
    wool->ClearNodes();
    if (!isMaxSize) return;
    const Vector3 c = wool->transform()->position();
    const Vector3 u = wool->transform()->up();
    int added = 0;
    // Two candidates fan out from the tuft's own up direction. With angle 20 and distance 1, an
    // upright tuft at (0, 0) gets about (-0.34, 0.94) and (0.34, 0.94).
    for (float angle : {nodeAngle, -nodeAngle}) {
        const Vector3 p = c + Turn(u, angle) * nodeDistance;
        // Keeps the coat inside its allowed area; without an area collider both points stay.
        if (woolAreaCollider && !woolAreaCollider->OverlapPoint(p.xy())) continue;
        wool->AddNode(p);
        ++added;
    }
    wool->SetMaxNodes(added);
}

SheepWool* SheepWoolController::AddWool(Vector3 position) {
    // Dead entries go first, so they don't count towards the limit and the loop below can use each
    // Ref unchecked.
    std::erase_if(allWools, [](const Ref<SheepWool>& w) { return !w || w->isRemoved(); });
    if (static_cast<int>(allWools.size()) >= maxWools) return nullptr;
    if (audioWoolAppear) audioWoolAppear->Play();

    SheepWool* nodeOwner = nullptr;
    Vector3 nodePoint;
    float nodeSqr = std::numeric_limits<float>::infinity();
    const float snapSqr = woolSnapRange * woolSnapRange;
    // Nearest growth point over all tufts, limited to the snap range. nodeSqr stays infinite when
    // none qualifies.
    for (auto& w : allWools) {
        if (!w->HasNodes()) continue;
        std::optional<Vector3> p = w->GetClosestNodePosition(position, snapSqr);
        if (!p) continue;
        const float d = (*p - position).sqrMagnitude();
        if (d < nodeSqr) nodeOwner = w.get(), nodePoint = *p, nodeSqr = d;
    }

    // Free root places have no range limit here, so the nearest one wins at whatever distance when
    // no growth point was in range.
    std::optional<size_t> rootIndex;
    float rootSqr = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < freeRootPositions.size(); ++i) {
        const float d = (freeRootPositions[i] - position).sqrMagnitude();
        if (d < rootSqr) rootIndex = i, rootSqr = d;
    }

    SheepWool* added = nullptr;
    // Squared distances decide, and a tie goes to the root place: root 0.09 against node 0.16
    // brings back the root.
    if (rootIndex && rootSqr <= nodeSqr) {
        const Vector3 at = freeRootPositions[*rootIndex];
        freeRootPositions.erase(freeRootPositions.begin() + static_cast<long>(*rootIndex));
        // Exact comparison works because OnWoolDestroy stores the same position value in both
        // lists.
        auto it = std::find_if(hiddenRootWools.begin(), hiddenRootWools.end(),
                               [&](const auto& entry) { return entry.first == at; });
        if (it != hiddenRootWools.end() && it->second) {
            added = it->second.get();
            hiddenRootWools.erase(it);
            // The skin may have been dyed while this root was hidden, so the root takes the skin's
            // present colour.
            if (bodyWool) added->SetColor(bodyWool->GetColor(), false);
            added->gameObject()->SetActive(true);
            // With a root back in the coat, the skin returns to its original layer.
            if (bodyWool && bodyWool->gameObject()->layer() != rootStartLayer)
                bodyWool->gameObject()->SetLayer(rootStartLayer);
        }
    } else if (nodeOwner && woolTemplate) {
        GameObject* copy = Instantiate(woolTemplate->gameObject(), gameObject());
        copy->SetName("Wool");
        copy->transform()->SetPosition(nodePoint);
        const Vector3 d = nodePoint - nodeOwner->transform()->position();
        // Points the copy's up away from its owner: offset (-0.34, 0.94) gives about 20 degrees. A
        // near-zero offset has no direction, so the rotation is left alone.
        if (d.sqrMagnitude() >= 0.00001f * 0.00001f)
            copy->transform()->SetEulerAngles({0, 0, std::atan2(-d.x, d.y) / kDegToRad});
        added = copy->GetComponent<SheepWool>();
        added->parent = nodeOwner;
        if (auto* r = copy->GetComponent<SpriteRenderer>()) r->SetColor(nodeOwner->GetColor());
        nodeOwner->AddChild(added);
        // The point is used up; leaving it would let another tuft grow in the same spot.
        nodeOwner->RemoveNode(nodePoint);
        copy->SetActive(true);
    }
    if (!added) return nullptr;
    // Starts just above the minimum, 0.31 for a minScale of 0.3, because reaching the minimum
    // itself removes a tuft. It also resets the size of a root that was cut down earlier.
    added->Set(added->minScale + 0.01f);
    allWools.push_back(added);
    return added;
}

// Answers OnDestroyCheck: true lets the tuft's object be destroyed, false keeps it. The list, wet
// entry and parent link are cleared first in both cases.
bool SheepWoolController::OnWoolDestroy(SheepWool* wool) {
    if (audioWoolDisappear) audioWoolDisappear->Play();
    std::erase_if(allWools, [wool](const Ref<SheepWool>& w) { return !w || w.get() == wool; });
    RemoveWet(wool);
    if (SheepWool* up = wool->parent.get()) up->RemoveChild(wool);
    const bool isRoot = std::any_of(rootWools.begin(), rootWools.end(), [wool](const Ref<SheepWool>& r) { return r.get() == wool; });
    if (isRoot) {
        const Vector3 at = wool->transform()->position();
        freeRootPositions.push_back(at);
        hiddenRootWools.emplace_back(at, wool);
        wool->gameObject()->SetActive(false);
        // True once the last root is gone, for example three free places for three roots.
        if (freeRootPositions.size() >= rootWools.size() && bodyWool &&
            bodyWool->gameObject()->layer() == rootStartLayer) {
            // The bare skin now catches the water itself.
            const int layer = Physics2D::NameToLayer("Physics#1");
            // A negative index means the layer name is unknown, and the skin then keeps its layer.
            if (layer >= 0) bodyWool->gameObject()->SetLayer(layer);
        }
        return false;
    }
    // The spot becomes a growth point of the parent again, so the dryer can regrow wool there.
    if (SheepWool* up = wool->parent.get()) up->AddNode(wool->transform()->position());
    return true;
}

SheepWool* SheepWoolController::FindWool(Vector3 position, float rangeSqr,
                                         const std::function<bool(SheepWool*)>& onCheck) const {
    SheepWool* best = nullptr;
    float bestSqr = std::numeric_limits<float>::infinity();
    for (const auto& w : allWools) {
        if (!w || w->isRemoved()) continue;
        const float d = Sqr2D(w->transform()->position(), position);
        if (d > rangeSqr || d >= bestSqr) continue;
        // The check runs last, on tufts that would beat the best so far, so onCheck must not count
        // on seeing each tuft.
        if (onCheck && !onCheck(w.get())) continue;
        best = w.get(), bestSqr = d;
    }
    return best;
}

SheepWool* SheepWoolController::GetBodyWoolIfInRange(Vector3 position) const {
    if (bodyCollider && bodyCollider->OverlapPoint(position.xy())) return bodyWool.get();
    return nullptr;
}

engine::Transform* SheepWoolController::GetHeadIfInRange(Vector3 position) const {
    if (headCollider && headCollider->isActiveAndEnabled() && headCollider->OverlapPoint(position.xy()))
        return headCollider->transform();
    return nullptr;
}

std::optional<Vector3> SheepWoolController::FindClosestFreeRootNode(Vector3 position, float rangeSqr) const {
    if (freeRootPositions.empty()) return std::nullopt;
    // Takes the depth of the root places, so the tool's own z doesn't add to the distance.
    position.z = freeRootPositions.front().z;
    std::optional<Vector3> best;
    float bestSqr = std::numeric_limits<float>::infinity();
    for (const Vector3& p : freeRootPositions) {
        const float d = (p - position).sqrMagnitude();
        if (d <= rangeSqr && d < bestSqr) best = p, bestSqr = d;
    }
    if (best && *best == Vector3{}) return std::nullopt;
    return best;
}

// The pointer leads into wetWools and is invalid once an entry is added or erased.
int* SheepWoolController::WetEntry(const SheepWool* wool) {
    for (auto& [w, count] : wetWools)
        if (w.get() == wool) return &count;
    return nullptr;
}

int SheepWoolController::WetCount(const SheepWool* wool) const {
    for (const auto& [w, count] : wetWools)
        if (w.get() == wool) return count;
    return 0;
}

// Also sweeps out entries whose tuft is gone, so passing null does just that sweep.
void SheepWoolController::RemoveWet(const SheepWool* wool) {
    std::erase_if(wetWools, [wool](const auto& e) { return !e.first || e.first.get() == wool; });
}

void SheepWoolController::OnWaterTrigger(GameObject* object, int numCollisions) {
    SheepWool* wool = object ? object->GetComponent<SheepWool>() : nullptr;
    if (!wool || wool->isRemoved()) return;
    const float dt = Time::deltaTime();
    // Shrinking can destroy the tuft, so this Ref is tested before the raw pointer is used again.
    Ref<SheepWool> keep = wool;
    wool->Decrease(waterReduceStrength * dt);
    if (!keep || wool->isRemoved()) return;
    wool->MoveColorTowards(Color::white(), waterColorMove * dt);
    if (!wool->gameObject()->activeSelf()) return;  // a root just hidden has no drips left
    if (int* count = WetEntry(wool)) {
        // Each further hit adds two drips up to the cap, twice as high for the skin. With a cap of
        // 5, a count of 3 and two hits gives 7, cut to 5.
        const int cap = wool == bodyWool.get() ? waterDripMaxCount * 2 : waterDripMaxCount;
        *count = std::min(*count + 2 * numCollisions, cap);
        return;
    }
    wetWools.emplace_back(wool, numCollisions);
    StartRoutine(DripRoutine(wool));
}

Routine SheepWoolController::DripRoutine(Ref<SheepWool> wool) {
    if (!wool) co_return;
    // Place and half width are read once, so drips fall from where the tuft was when it got wet.
    const Vector3 p = wool->transform()->position();
    float e = 0;
    if (wool->collider2D) e = wool->collider2D->bounds().extents.x;
    while (true) {
        // Drips come slowly under running water: one second on top of the cooldown.
        if (isShowerRunning) co_await Wait::Seconds(1);
        if (!wool) {
            RemoveWet(nullptr);
            co_return;
        }
        // Looked up afresh after each wait, since the list may have changed. A missing entry means
        // the tuft left the coat, and the routine ends.
        int* count = WetEntry(wool.get());
        if (!count) co_return;
        if (waterDripVFX) {
            waterDripVFX->transform()->SetPosition({p.x + Random::Range(-e, e), p.y, p.z});
            waterDripVFX->Emit(1);
        }
        // The last drip removes the entry, so a count of 5 gives five drips if no more water
        // arrives.
        if (*count < 2)
            RemoveWet(wool.get());
        else
            --*count;
        co_await Wait::Seconds(waterDripCooldown);
    }
}

void SheepWoolController::DumpState(nlohmann::json& out) const {
    out["wools"] = allWools.size();
    out["freeRoots"] = freeRootPositions.size();
    out["wet"] = wetWools.size();
    out["showerRunning"] = isShowerRunning;
}
