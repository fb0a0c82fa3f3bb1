/*
 * Looks up a material's keywords and properties. Property names become integer ids through one
 * table shared by all materials in the process, and the value maps are keyed by those ids.
 */
#include "platform/render/Material.h"

#include <unordered_map>
#include <vector>

namespace engine {

namespace {
struct PropertyIds {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
PropertyIds& Ids() {
    static PropertyIds p;
    return p;
}
}  // namespace

void Material::DisableKeyword(std::string_view keyword) {
    // find accepts the string_view directly through std::less<>, without building a std::string.
    auto it = keywords_.find(keyword);
    if (it != keywords_.end()) keywords_.erase(it);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const { return keywords_.find(keyword) != keywords_.end(); }

// The id is the name's index in names, and names are never removed, so ids stay valid. Even a
// lookup such as HasProperty registers an unknown name.
int Material::PropertyToID(std::string_view name) {
    auto& p = Ids();
    auto it = p.ids.find(std::string(name));
    if (it != p.ids.end()) return it->second;
    int id = static_cast<int>(p.names.size());
    p.names.emplace_back(name);
    p.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Material::PropertyName(int id) {
    static const std::string none;
    auto& p = Ids();
    return id >= 0 && id < static_cast<int>(p.names.size()) ? p.names[static_cast<size_t>(id)] : none;
}

float Material::GetFloat(int id) const {
    auto it = floats_.find(id);
    return it == floats_.end() ? 0.0f : it->second;
}

Color Material::GetColor(std::string_view name) const {
    auto it = colors_.find(PropertyToID(name));
    return it == colors_.end() ? Color::white() : it->second;
}

}  // namespace engine
