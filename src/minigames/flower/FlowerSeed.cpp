/*
 * Breaks a seed bag into loose seeds and lets them fly, fall and come to rest. Taking the bag
 * copies its hidden drawings into seeds whose bodies are switched off; releasing them moves each
 * one to the bag's parent and pushes it away. Seeds report the triggers they enter through one
 * shared event and destroy themselves when they fall too low.
 */
#include "minigames/flower/FlowerSeed.h"

#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/render/SpriteRenderer.h"

using namespace engine;

void FlowerSeed::Release(Vector2 impulse) {
    Transform* bag = transform()->parent();
    // Out of the bag first, so that moving or destroying the bag no longer affects the seed.
    transform()->SetParent(bag ? bag->parent() : nullptr, true);
    if (!rigidbody2D) return;
    rigidbody2D->SetSimulated(true);
    rigidbody2D->AddForce(impulse, ForceMode2D::Impulse);
}

void FlowerSeed::Stop() {
    if (rigidbody2D) rigidbody2D->SetSimulated(false);
}

void FlowerSeed::Update() {
    if (transform()->position().y < kLowestY) Destroy(gameObject());
}

void FlowerSeed::OnTriggerEnter2D(Collider2D* other) { OnSeedEnter.Raise(this, other); }

void FlowerSeed::DumpState(nlohmann::json& out) const {
    out["type"] = EnumEx::ToString(type);
    out["simulated"] = rigidbody2D && rigidbody2D->simulated();
}

void FlowerSeedGroup::Awake() {
    templates_.clear();
    for (int i = 0; i < transform()->childCount(); ++i) {
        GameObject* child = transform()->GetChild(i)->gameObject();
        // Children without a sprite are not seed drawings and are left as they are.
        if (!child->GetComponent<SpriteRenderer>()) continue;
        templates_.emplace_back(child);
        child->SetActive(false);
    }
}

void FlowerSeedGroup::OnSelect() {
    InventoryItemTyped<EFlowerSeed>::OnSelect();
    CreateSeeds();
}

void FlowerSeedGroup::CreateSeeds() {
    seeds.clear();
    std::vector<GameObject*> sources;
    for (auto& t : templates_)
        if (t) sources.push_back(t.get());
    if (sources.empty()) return;
    const int n = Random::Range(minSeeds, maxSeeds);
    const float jitter = Random::Range(-0.25f, 0.25f);
    float angle = 0;
    for (int i = 0; i < n; ++i) {
        // The drawings are used in turn, so three seeds from two drawings use the first one twice.
        GameObject* seedObject = Instantiate(sources[static_cast<size_t>(i) % sources.size()], gameObject());
        seedObject->SetActive(true);
        if (auto* r = seedObject->GetComponent<SpriteRenderer>()) r->SetEnabled(true);
        const float rx = Random::Range(spawnRadius.x, spawnRadius.y);
        const float ry = Random::Range(spawnRadius.x, spawnRadius.y);
        const float a = angle * std::numbers::pi_v<float>;
        seedObject->transform()->SetLocalPosition({std::cos(a) * rx, std::sin(a) * ry, 0});
        auto* body = seedObject->GetComponent<Rigidbody2D>();
        if (body) body->SetSimulated(false);
        auto* seed = seedObject->AddComponent<FlowerSeed>();
        seed->rigidbody2D = body;
        seed->type = type;
        seeds.emplace_back(seed);
        // The angle counts in half turns. Three seeds without jitter stand at 0, 120 and 240
        // degrees; a jitter of 0.25 with two seeds gives a step of 0.75, or 135 degrees. One
        // jitter serves the whole bag.
        angle += 2.0f / static_cast<float>(n) - jitter;
    }
}

void FlowerSeedGroup::ReleaseSeeds(Vector2 force) {
    for (auto& seed : seeds) {
        if (!seed) continue;
        const Vector2 impulse{Random::Range(0.8f * force.x, force.x), Random::Range(0.8f * force.y, force.y)};
        seed->Release(impulse);
    }
}

void FlowerSeedGroup::ConfineSeeds(const Collider2D* collider) {
    if (!collider) return;
    const Bounds b = collider->bounds();
    Vector3 p = transform()->position();
    // The bag moves first and carries its children along, so only those still outside are clamped.
    // In a box reaching to x = 1.65, a seed at 2 goes to 1.65.
    p.y = b.center.y;
    transform()->SetPosition(p);
    for (int i = 0; i < transform()->childCount(); ++i) {
        Transform* child = transform()->GetChild(i);
        Vector3 at = child->position();
        if (collider->OverlapPoint(at.xy())) continue;
        at.x = std::clamp(at.x, b.min().x, b.max().x);
        at.y = std::clamp(at.y, b.min().y, b.max().y);
        child->SetPosition(at);
    }
}
