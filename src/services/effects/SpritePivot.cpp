/*
 * Converts the sprite's pivot from pixels to the 0..1 fractions a rect uses, each time the
 * component is enabled.
 */
#include "services/effects/SpritePivot.h"

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Image.h"

void SpritePivot::OnEnable() {
    auto* rect = dynamic_cast<engine::RectTransform*>(transform());
    auto* image = GetComponent<engine::Image>();
    if (!rect || !image || !image->sprite()) return;
    const engine::Sprite& sprite = *image->sprite();
    const engine::Rect pixels = sprite.rect();
    // Guards the divisions below. A pivot at x 50 in a sprite 200 wide becomes 0.25.
    if (pixels.width <= 0 || pixels.height <= 0) return;
    // The sprite's pivot in pixels over the sprite's size in pixels.
    rect->SetPivot({sprite.pivot().x / pixels.width, sprite.pivot().y / pixels.height});
}
