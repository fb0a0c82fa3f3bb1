/*
 * Keeps the process-wide list of enabled renderers that the render system walks each frame, along
 * with each renderer's sorting and material. OnEnable and OnDisable maintain the list, with
 * listed_ mirroring membership so that repeated calls do no harm. A material stays shared until
 * material() is first called, which swaps in a private copy.
 */
#include "platform/render/Renderer.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/render/SortingLayer.h"

namespace engine {

namespace {
std::vector<Renderer*>& Listed() {
    static std::vector<Renderer*> list;
    return list;
}
}  // namespace

// listed_ and ownsMaterial_ are left at false on purpose: the copy joins the list through its own
// OnEnable, and its first material() call makes its own instance even when the source already had
// one.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      material_(other.material_),
      sortingLayerID_(other.sortingLayerID_),
      sortingOrder_(other.sortingOrder_) {}

Renderer::~Renderer() {
    // Covers destruction without a prior OnDisable, which would leave a dangling pointer in the
    // list.
    if (listed_) std::erase(Listed(), this);
}

void Renderer::OnEnable() {
    if (!listed_) Listed().push_back(this);
    listed_ = true;
}

void Renderer::OnDisable() {
    if (listed_) std::erase(Listed(), this);
    listed_ = false;
}

const std::vector<Renderer*>& Renderer::all() { return Listed(); }

void Renderer::SetSortingLayerID(int id) {
    if (!SortingLayer::IsValid(id)) {
        Log::Warning("Unknown sorting layer id: " + std::to_string(id));
        id = SortingLayer::kDefaultID;
    }
    sortingLayerID_ = id;
}

std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID_); }

void Renderer::SetSortingLayerName(std::string_view name) {
    int id = SortingLayer::NameToID(name);
    // A negative id means the name was not found.
    if (id < 0) {
        Log::Warning("Unknown sorting layer: " + std::string(name));
        id = SortingLayer::kDefaultID;
    }
    sortingLayerID_ = id;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    ownsMaterial_ = false;
}

// The pointer stays good only while this renderer keeps the material: SetSharedMaterial may free
// it, and the next call here then makes a new copy.
Material* Renderer::material() {
    if (!ownsMaterial_) {
        material_ = material_ ? material_->Copy() : Material::Create();
        // Copying an instance, as a cloned renderer does, must not stack a second suffix.
        if (material_->name().find(" (Instance)") == std::string::npos) material_->SetName(material_->name() + " (Instance)");
        ownsMaterial_ = true;
    }
    return material_.get();
}

void Renderer::DumpState(nlohmann::json& out) const {
    out["sortingLayer"] = sortingLayerName();
    out["sortingOrder"] = sortingOrder_;
    // A renderer without a material writes no "material" key at all.
    if (material_) {
        nlohmann::json m;
        m["name"] = material_->name();
        m["keywords"] = nlohmann::json::array();
        for (const auto& k : material_->keywords()) m["keywords"].push_back(k);
        nlohmann::json floats = nlohmann::json::object();
        for (const auto& [id, v] : material_->floats()) floats[Material::PropertyName(id)] = v;
        m["floats"] = floats;
        out["material"] = m;
    }
}

}  // namespace engine
