#pragma once
// Renderer: what the render system draws each frame. Holds the sorting (layer, order) and the
// material; subclasses (SpriteRenderer, MeshRenderer) draw themselves.
//
// Draw order: sorting layer (SortingLayer's list), then sorting order, then distance from the
// camera (further first), then creation order.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace engine {

class RenderContext;

class Renderer : public Component {
public:
    Renderer() = default;
    Renderer(const Renderer& other);
    ~Renderer() override;

    int sortingLayerID() const { return sortingLayerID_; }
    // An id outside the list logs "Unknown sorting layer id: N" and picks "Default".
    void SetSortingLayerID(int id);
    std::string sortingLayerName() const;
    // An unknown name logs "Unknown sorting layer: NAME" and picks "Default".
    void SetSortingLayerName(std::string_view name);
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // The material shared with other renderers (may be null: the default sprite material).
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    // Replaces the material (and drops an instance made by material()).
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own material: on first use a copy of the shared one (or a new default
    // material) replaces it, so changes affect only this renderer.
    Material* material();

    // World-space box around what is drawn (empty box at the position when nothing is drawn).
    virtual Bounds bounds() const = 0;
    // Draws into the frame; called by the render system in draw order.
    virtual void Draw(RenderContext& context) const = 0;

    // Enabled renderers of active objects, in the order they were enabled.
    static const std::vector<Renderer*>& all();

    void OnEnable() override;
    void OnDisable() override;
    void DumpState(nlohmann::json& out) const override;

private:
    std::shared_ptr<Material> material_;
    bool ownsMaterial_ = false;
    int sortingLayerID_ = 1;  // "Default"
    int sortingOrder_ = 0;
    bool listed_ = false;
};

}  // namespace engine
