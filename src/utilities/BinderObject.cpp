#include "utilities/BinderObject.h"

#include <algorithm>
#include <typeindex>

namespace Pelkin::Core {

std::vector<std::unique_ptr<BinderObject>>& BinderObject::Live() {
    static std::vector<std::unique_ptr<BinderObject>> live;
    return live;
}

void BinderObject::Release(bool unbind) {
    if (unbind) Binder::Unbind(typeid(*this));
    auto& live = Live();
    auto it = std::find_if(live.begin(), live.end(), [this](const auto& p) { return p.get() == this; });
    if (it == live.end()) return;  // not made by Create: its owner frees it
    std::unique_ptr<BinderObject> self = std::move(*it);
    live.erase(it);
    // self dies here, and with it this object.
}

}  // namespace Pelkin::Core
