/*
 * Shows a coloured tuft while the yarn is held, and reports the point and colour it paints with.
 * Awake hooks the item's select and drop callbacks to Show and Hide, and Update keeps the shown
 * tuft on the ball's sorting layer.
 */
#include "minigames/stable/StableYarnAim.h"

#include "minigames/stable/StableItem.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"

using namespace engine;

void StableYarnAim::Awake() {
    item_ = GetComponent<StableItem>();
    if (!itemRenderer) itemRenderer = GetComponent<SpriteRenderer>();
    if (!visualTransform && visual) visualTransform = visual->transform();
    if (StableItem* item = item_.get()) {
        item->OnSelect = [this](StableItem*) {
            Show();
            return true;
        };
        item->OnDrop = [this](StableItem*) {
            Hide();
            return true;
        };
    }
    if (visual) visual->gameObject()->SetActive(false);
}

void StableYarnAim::OnDestroy() { pop_.Kill(); }

void StableYarnAim::Show() {
    if (!visual) return;
    visual->gameObject()->SetActive(true);
    if (Transform* t = visualTransform.get()) {
        t->SetLocalScale(Vector3::zero());
        // Hide leaves a running pop alone, so a quick second pick-up can find the old one still
        // going; it is stopped here so that the new tween alone drives the scale up from zero.
        pop_.Kill();
        pop_ = tween::Scale(t, Vector3::one(), 1)->SetEase(Ease::OutBounce);
    }
}

void StableYarnAim::Hide() {
    if (visual) visual->gameObject()->SetActive(false);
}

void StableYarnAim::Update() {
    // The tuft draws with the ball, also on the drag layer while the ball is held.
    if (visual && itemRenderer && visual->gameObject()->activeSelf())
        visual->SetSortingLayerID(itemRenderer->sortingLayerID());
}

Vector3 StableYarnAim::GetWorldPosition() const {
    if (aim) return aim->position();
    return transform()->position();
}

Color StableYarnAim::GetColor() const { return visual ? visual->color() : Color::white(); }
