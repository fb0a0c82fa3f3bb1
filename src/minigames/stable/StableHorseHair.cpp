/*
 * Keeps a lock of hair in several styles as parallel lists of strands, and decides which copy is
 * shown, where it can be hit and what colour it has. Awake shows the first style and builds the
 * hit outlines; Step then shows strands of the next style and hides their twins in the one before;
 * ApplyColor searches the shown strands and paints the lock it hits. All of it rests on one index
 * meaning one lock in every group.
 */
#include "minigames/stable/StableHorseHair.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

using namespace engine;

namespace {

constexpr float kEqualSqr = 9.99999944e-11f;

bool SameColor(Color a, Color b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < kEqualSqr;
}

// A strand without a tuned outline is hit over its picture's rectangle.
void FitToSprite(PolygonCollider2D* collider, GameObject* strand) {
    auto* renderer = strand->GetComponent<SpriteRenderer>();
    if (!renderer || !renderer->sprite()) return;
    const Bounds b = renderer->sprite()->bounds();
    const Vector3 lo = b.center - b.extents, hi = b.center + b.extents;
    collider->SetPoints({{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}});
}

}  // namespace

// The groups must be filled before this runs, since the outlines are made nowhere else.
void StableHorseHair::Awake() {
    if (!collider2D) collider2D = GetComponent<CircleCollider2D>();
    for (size_t g = 0; g < groups.size(); ++g) {
        Group& group = groups[g];
        group.colliders.clear();
        for (auto& strand : group.objects) {
            if (!strand) {
                // An empty entry keeps colliders[i] in step with objects[i]; without it, later
                // strands would be tested against a neighbour's outline.
                group.colliders.emplace_back();
                continue;
            }
            strand->SetActive(g == 0);
            auto* collider = strand->GetComponent<PolygonCollider2D>();
            if (!collider) {
                collider = strand->AddComponent<PolygonCollider2D>();
                FitToSprite(collider, strand.get());
            }
            group.colliders.emplace_back(collider);
        }
    }
}

bool StableHorseHair::ApplyColor(Vector3 position, Color color) {
    // The nearest shown strand under the point that does not have the colour yet.
    int bestIndex = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (const Group& group : groups) {
        for (size_t i = 0; i < group.objects.size(); ++i) {
            GameObject* strand = group.objects[i].get();
            if (!strand || !strand->activeInHierarchy()) continue;
            auto* renderer = strand->GetComponent<SpriteRenderer>();
            // Strands that already have the colour are passed over, so a repeated call at one
            // point reaches the next strand there.
            if (!renderer || SameColor(renderer->color(), color)) continue;
            PolygonCollider2D* collider = i < group.colliders.size() ? group.colliders[i].get() : nullptr;
            if (!collider || !collider->OverlapPoint(position.xy())) continue;
            // Measured in three dimensions to the strand's own position, not to its outline, so
            // the z of position counts as well.
            const float d = Vector3::Distance(strand->transform()->position(), position);
            if (d < bestDistance) {  // the earlier strand stays on a tie
                bestDistance = d;
                bestIndex = static_cast<int>(i);
            }
        }
    }
    if (bestIndex < 0) return false;
    // The lock keeps its colour in every style.
    for (Group& group : groups) {
        if (bestIndex >= static_cast<int>(group.objects.size()) || !group.objects[bestIndex]) continue;
        if (auto* renderer = group.objects[bestIndex]->GetComponent<SpriteRenderer>()) renderer->SetColor(color);
    }
    return true;
}

void StableHorseHair::Step() {
    const int count = static_cast<int>(groups.size());
    if (count < 2) return;  // one style only: nothing to comb toward
    if (activeGroupIndex < 0 || activeGroupIndex >= count) activeGroupIndex = 0;
    int left = numSpritesToChange;
    // Consecutive visits of groups with nothing to show: a region without strands cannot spin.
    int emptyVisits = 0;
    // With three styles of four strands and numSpritesToChange 1, the first call finds style 0
    // fully shown, goes to style 1 and swaps strand 0; the fifth call goes on to style 2. A larger
    // number spills over: 6 on the first call changes four strands to style 1 and then two to
    // style 2.
    while (left > 0 && emptyVisits <= count) {
        Group& active = groups[static_cast<size_t>(activeGroupIndex)];
        std::vector<size_t> taken;
        for (size_t i = 0; i < active.objects.size() && static_cast<int>(taken.size()) < left; ++i)
            if (active.objects[i] && !active.objects[i]->activeSelf()) taken.push_back(i);
        if (taken.empty()) {
            activeGroupIndex = (activeGroupIndex + 1) % count;
            ++emptyVisits;
            continue;
        }
        emptyVisits = 0;
        // Adding count before the modulo keeps the value from going negative: index 0 of 3 gives
        // 2, the last style.
        Group& previous = groups[static_cast<size_t>((activeGroupIndex + count - 1) % count)];
        for (size_t i : taken) {
            active.objects[i]->SetActive(true);
            if (i < previous.objects.size() && previous.objects[i]) previous.objects[i]->SetActive(false);
        }
        left -= static_cast<int>(taken.size());
    }
}

void StableHorseHair::DumpState(nlohmann::json& out) const {
    out["activeGroupIndex"] = activeGroupIndex;
    std::vector<int> shown;
    for (const Group& group : groups) {
        int n = 0;
        for (const auto& strand : group.objects)
            if (strand && strand->activeSelf()) ++n;
        shown.push_back(n);
    }
    out["shownPerGroup"] = shown;
}
