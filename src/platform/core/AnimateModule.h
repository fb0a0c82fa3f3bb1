#pragma once
// An engine module that advances a list of components at step 6 of the frame (animators,
// particle systems). Components add themselves when enabled and remove themselves when disabled;
// both are safe while the list is being walked.
#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"

namespace engine {

template <class T, void (T::*Advance)(float)>
class AnimateModule : public EngineModule {
public:
    void Add(T* item) { items_.push_back(item); }
    void Remove(T* item) {
        auto it = std::find(items_.begin(), items_.end(), item);
        if (it != items_.end()) *it = nullptr;  // swept after the walk
    }
    void Animate(float dt) override {
        // Index loop: an advance may add items (an animation event enabling an object).
        for (size_t i = 0; i < items_.size(); ++i)
            if (T* item = items_[i]) Engine::Guard(item->name(), [&] { (item->*Advance)(dt); });
        items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
    }

private:
    std::vector<T*> items_;
};

}  // namespace engine
