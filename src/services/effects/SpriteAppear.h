#pragma once
// SpriteAppear: grows a sprite into view from its foot by drawing it with a cut-off material
// whose height rises from 0 to a given height along an easing curve (the garden's flowers). A
// plain object built with its material; Play is a routine to start on a component.
#include <functional>
#include <memory>

#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/core/Routine.h"
#include "platform/tween/Ease.h"

class SpriteAppear {
public:
    // material needs the float "_CutoffHeight" and the keyword "INVERSE" (switched off while playing).
    explicit SpriteAppear(std::shared_ptr<engine::Material> material);

    const std::shared_ptr<engine::Material>& GetMaterial() const { return material; }

    // Gives renderer the cut-off material, raises the cut from 0 to height (world units above the
    // sprite's foot) over duration seconds with easeType, then gives the renderer its own material
    // back. onDeltaTimeScale, when given, is asked every frame for a factor on the frame time (a
    // flower that grows faster or pauses). The routine keeps the material alive by itself and ends
    // quietly when the renderer dies.
    engine::Routine Play(engine::SpriteRenderer* renderer, float duration, float height, engine::Ease easeType,
                         std::function<float()> onDeltaTimeScale = {}) const;

    std::shared_ptr<engine::Material> material;
    // Id of "_CutoffHeight", taken when constructed.
    int cutoffPropertyHash;
};
