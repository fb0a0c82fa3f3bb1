/*
 * Switches a wheel's look and its physics state. Awake caches the components and records the
 * starting sprite and colour, which ChangeSprite overwrites, Reset restores and IsDefaultSprite
 * compares against, so Awake has to run before them. A missing component turns a call into a no-op
 * or a default answer.
 */
#include "minigames/garage/GarageWheel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/CircleCollider2D.h"
#include "utilities/ExtensionMethods.h"

using namespace engine;

void GarageWheel::Awake() {
    collider2D = GetComponent<Collider2D>();
    rigidbody2D = GetComponent<Rigidbody2D>();
    spriteRenderer = GetComponentInChildren<SpriteRenderer>(true);
    if (spriteRenderer) {
        startSprite = spriteRenderer->sprite();
        startColor = spriteRenderer->color();
    }
}

void GarageWheel::EnablePhysics(bool enable) {
    if (joint) joint->SetEnabled(enable);
    // Gravity and contacts do not move a static body, so a wheel whose joint is off stays put
    // instead of falling.
    if (rigidbody2D) rigidbody2D->SetBodyType(enable ? RigidbodyType2D::Dynamic : RigidbodyType2D::Static);
}

void GarageWheel::ChangeSprite(std::string_view spriteName) {
    if (!spriteRenderer || sprites.empty()) return;
    std::shared_ptr<Sprite> best;
    int bestDistance = std::numeric_limits<int>::max();
    for (const auto& sprite : sprites) {
        if (!sprite) continue;
        const int d = ExtensionMethods::Distance(sprite->name(), spriteName);
        if (d < bestDistance) {
            bestDistance = d;
            best = sprite;
        }
    }
    // With only null entries in sprites, the present look stays.
    if (!best) return;
    spriteRenderer->SetSprite(best);
    spriteRenderer->SetColor(Color::white());
}

bool GarageWheel::IsDefaultSprite() const { return !spriteRenderer || spriteRenderer->sprite() == startSprite; }

void GarageWheel::Reset() {
    if (!spriteRenderer) return;
    spriteRenderer->SetSprite(startSprite);
    spriteRenderer->SetColor(startColor);
}

bool GarageWheel::OverlapPosition(Vector3 position) const {
    return collider2D && collider2D->OverlapPoint(position.xy());
}

float GarageWheel::GetColliderRadius() const {
    auto* circle = dynamic_cast<CircleCollider2D*>(collider2D.get());
    if (!circle) return 0;
    const Vector3 scale = transform()->lossyScale();
    // The absolute values keep a mirrored wheel right: radius 0.5 under scale (-2, 1) gives 1, not
    // 0.5.
    return circle->radius() * std::max(std::abs(scale.x), std::abs(scale.y));
}
