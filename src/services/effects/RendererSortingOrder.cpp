/*
 * Applies the sorting layer and order each time the component is enabled, so later changes to the
 * fields wait for the next enable. The particle system is used only when no renderer is found.
 */
#include "services/effects/RendererSortingOrder.h"

#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"

void RendererSortingOrder::OnEnable() {
    const std::string layer = sortingLayerName.empty() ? "Default" : sortingLayerName;
    if (auto* renderer = GetComponent<engine::Renderer>()) {
        renderer->SetSortingLayerName(layer);
        renderer->SetSortingOrder(sortingOrder);
    } else if (auto* particles = GetComponent<engine::ParticleSystem>()) {
        particles->sortingLayerName = layer;
        particles->sortingOrder = sortingOrder;
    }
}
