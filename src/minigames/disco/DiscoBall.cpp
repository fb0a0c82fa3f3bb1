/*
 * Builds a grid of coloured tiles that slides sideways and is bent by a curve towards its edges.
 * OnEnable creates the tiles and notes each one's rest height; while rotate is set, Update moves
 * them, carries those past the end round to the other side and has ShapePass rescale them for
 * their new places. Disabling destroys the tiles and clears rotate.
 */
#include "minigames/disco/DiscoBall.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/Time.h"

using namespace engine;

// Joins the points with straight lines and holds the first and last values outside them; the
// points must be sorted by rising x. With (0, 0) and (1, 2), x = 0.25 gives 0.5.
float DiscoCurve::Evaluate(float x) const {
    if (points.empty()) return 0;
    if (x <= points.front().first) return points.front().second;
    for (size_t i = 1; i < points.size(); ++i)
        if (x <= points[i].first) {
            const auto& [x0, y0] = points[i - 1];
            const auto& [x1, y1] = points[i];
            return x1 > x0 ? y0 + (y1 - y0) * (x - x0) / (x1 - x0) : y1;
        }
    return points.back().second;
}

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void DiscoBall::Awake() { speedScale = 1; }

void DiscoBall::OnEnable() {
    if (!parent || !imageTemplate) return;
    // The range is half open: numColumns = 3 gives six columns, -3 to 2.
    for (int i = -numColumns; i < numColumns; ++i) {
        for (int j = -numRows; j < numRows; ++j) {
            GameObject* tile = Instantiate(imageTemplate->gameObject(), parent->gameObject());
            // Odd columns sit half a tile higher. The test is against 0 because -3 % 2 is -1, not
            // 1.
            const float h = (i % 2 != 0) ? itemSize * 0.5f : 0;
            tile->transform()->SetLocalPosition({itemSize * i, itemSize * j + h, 0});
            if (auto* image = tile->GetComponent<Image>()) image->SetColor(colorQueue.Fetch());
            startMapping[tile] = tile->transform()->localPosition().y;
            items.emplace_back(tile);
            if (starTemplate) {
                GameObject* star = Instantiate(starTemplate->gameObject(), parent->gameObject());
                star->SetActive(false);
                star->SetParent(tile, false);
                star->transform()->SetLocalPosition({0, 0, 0});
                effectMapping[tile] = star;
            }
        }
    }
    // Shapes the grid at once, since Update does nothing until rotate is set.
    ShapePass();
}

void DiscoBall::ShapePass() {
    for (auto& item : items) {
        if (!item) continue;
        Transform* t = item->transform();
        const Vector3 p = t->localPosition();
        const float a = curve.Evaluate(std::min(std::abs(p.x / endWidth), 1.0f));
        const float b = curve.Evaluate(std::min(std::abs(p.y / endWidth), 1.0f));
        const float c = Clamp01((a + b) * 0.5f);
        const float s = Clamp01(a) * (endScale - 1) + 1;
        // With a = 0.5 and b = 0.1, c is 0.3; an endScale of 0.6 makes s 0.8, and an
        // endDistortion.x of 0.8 then gives an x scale of 0.94 * 0.8 = 0.752.
        t->SetLocalScale({(1 + (endDistortion.x - 1) * c) * s, (1 + (endDistortion.y - 1) * c) * s, 1});
        if (p.x >= 75 && p.x <= 85 && b <= 0.5f) {
            auto star = effectMapping.find(item.get());
            // A star that is already shining keeps its sparkle going.
            if (star != effectMapping.end() && star->second && !star->second->activeSelf()) star->second->SetActive(true);
        }
    }
}

void DiscoBall::Update() {
    if (!rotate) return;
    const float step = moveSpeed * speedScale * Time::deltaTime();
    for (auto& item : items) {
        if (!item) continue;
        Transform* t = item->transform();
        const Vector3 p = t->localPosition();
        const auto start = startMapping.find(item.get());
        const float y0 = start != startMapping.end() ? start->second : p.y;
        const float lift = heightOffset * Clamp01(curve.Evaluate(std::min(std::abs(p.x / endWidth), 1.0f)));
        // The lift is added to the rest height, not to the current y, or it would pile up frame
        // after frame.
        t->SetLocalPosition({p.x + step, y0 + lift, p.z});
        // Tiles leave at the low end of x, so the grid keeps going round only while step is
        // negative.
        if (p.x + step <= endWidth) endItems.push_back(item);
    }
    if (!endItems.empty()) {
        std::vector<Ref<GameObject>> sorted;
        for (auto& item : items)
            if (item) sorted.push_back(item);
        std::stable_sort(sorted.begin(), sorted.end(), [](const Ref<GameObject>& l, const Ref<GameObject>& r) {
            return l->transform()->localPosition().x > r->transform()->localPosition().x;
        });
        // Sorted by falling x, the front tile is the rightmost; the copy also drops empty
        // references.
        items = sorted;
        if (!items.empty()) {
            const float rightX = items.front()->transform()->localPosition().x;
            // With rightX at 200 and an itemSize of 40, the tiles that left go to 240, one tile
            // beyond the rightmost, and keep their height.
            for (auto& item : endItems)
                if (item) item->transform()->SetLocalPosition({rightX + itemSize, item->transform()->localPosition().y, 0});
        }
        endItems.clear();
    }
    // Runs after the wrap, or a carried tile would show the scale of its old place for a frame.
    ShapePass();
}

void DiscoBall::OnDisable() {
    for (auto& item : items)
        if (item) Destroy(item.get());
    items.clear();
    rotate = false;
}

void DiscoBall::DumpState(nlohmann::json& out) const {
    out["tiles"] = items.size();
    out["rotate"] = rotate;
    out["speedScale"] = speedScale;
}
