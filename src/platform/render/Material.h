#pragma once
// Material: how a renderer draws. Holds keywords and named float and colour properties. Shared
// between renderers by shared_ptr; Renderer::material() makes a per-renderer copy on first use.
//
// The sprite renderer honours the cut-off material: when the material has the float
// "_CutoffHeight" (world units, measured up from the foot of the sprite's world bounds) only the
// part below that height is drawn, or with the keyword "INVERSE" only the part above it.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace engine {

class Material {
public:
    explicit Material(std::string name = "Sprites-Default") : name_(std::move(name)) {}
    static std::shared_ptr<Material> Create(std::string name = "Sprites-Default") {
        return std::make_shared<Material>(std::move(name));
    }
    // A new material with the same keywords and properties.
    std::shared_ptr<Material> Copy() const { return std::make_shared<Material>(*this); }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    void EnableKeyword(std::string_view keyword) { keywords_.emplace(keyword); }
    void DisableKeyword(std::string_view keyword);
    void SetKeyword(std::string_view keyword, bool on) { on ? EnableKeyword(keyword) : DisableKeyword(keyword); }
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::set<std::string, std::less<>>& keywords() const { return keywords_; }

    // A stable id per property name (the same name always gives the same id in one process).
    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);

    void SetFloat(std::string_view name, float value) { SetFloat(PropertyToID(name), value); }
    void SetFloat(int id, float value) { floats_[id] = value; }
    // 0 when the material has no such float.
    float GetFloat(std::string_view name) const { return GetFloat(PropertyToID(name)); }
    float GetFloat(int id) const;
    void SetColor(std::string_view name, Color value) { colors_[PropertyToID(name)] = value; }
    // White when the material has no such colour.
    Color GetColor(std::string_view name) const;
    bool HasProperty(std::string_view name) const { return HasProperty(PropertyToID(name)); }
    bool HasProperty(int id) const { return floats_.count(id) > 0 || colors_.count(id) > 0; }
    const std::map<int, float>& floats() const { return floats_; }

private:
    std::string name_;
    std::set<std::string, std::less<>> keywords_;
    std::map<int, float> floats_;
    std::map<int, Color> colors_;
};

}  // namespace engine
