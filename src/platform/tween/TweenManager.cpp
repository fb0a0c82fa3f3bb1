#include "platform/tween/TweenManager.h"

#include <cstddef>
#include <new>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace engine {

static_assert(sizeof(Sequence) == sizeof(Tween), "a slot holds either a tween or a sequence");

// Slots live in fixed chunks that never move, so a Tween* stays valid memory while chained calls
// create more tweens.
struct TweenManager::Chunk {
    alignas(Tween) std::byte bytes[kChunkSlots * sizeof(Tween)];
};

namespace {
// Unique across engines, so a handle from a previous engine never matches a new tween.
uint64_t NextTweenId() {
    static uint64_t next = 0;
    return ++next;
}

constexpr size_t Index(UpdateType type) { return static_cast<size_t>(type); }
}  // namespace

TweenManager::TweenManager() = default;

TweenManager::~TweenManager() {
    for (Tween* t : slots_) {
        if (!t) continue;
        if (t->isSequence_)
            static_cast<Sequence*>(t)->~Sequence();
        else
            t->~Tween();
    }
}

Tween* TweenManager::Allocate(bool sequence) {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        if (slot % kChunkSlots == 0) chunks_.push_back(std::make_unique<Chunk>());
        slots_.push_back(nullptr);
    }
    void* memory = chunks_[slot / kChunkSlots]->bytes + (slot % kChunkSlots) * sizeof(Tween);
    Tween* t = sequence ? static_cast<Tween*>(new (memory) Sequence(*this, slot, NextTweenId(), true))
                        : new (memory) Tween(*this, slot, NextTweenId(), false);
    slots_[slot] = t;
    t->listed_ = Tween::Listed::Pending;
    pending_.push_back(t);
    ++live_;
    return t;
}

void TweenManager::Free(Tween* t) {
    if (t->isSequence_) {
        for (Tween::Item& item : t->items_) {
            Tween* child = item.tween;
            if (!child) continue;
            if (child->listed_ == Tween::Listed::None) {
                Free(child);
            } else {
                // Still in a list that has not been swept: that sweep frees it.
                child->owner_ = nullptr;
                child->killed_ = true;
                NoteChanged(child);
            }
        }
    }
    const uint32_t slot = t->slot_;
    if (t->isSequence_)
        static_cast<Sequence*>(t)->~Sequence();
    else
        t->~Tween();
    slots_[slot] = nullptr;
    freeSlots_.push_back(slot);
}

void TweenManager::NoteChanged(Tween* t) {
    const auto listed = static_cast<size_t>(t->listed_);
    if (listed < 3) dirty_[listed] = true;
}

void TweenManager::Collect() {
    if (walking_) return;
    // Freeing a sequence can only mark tweens already in these containers, never add any.
    for (size_t i = 0; i < pending_.size(); ++i) {
        Tween* t = pending_[i];
        if (t->owner_) {
            t->listed_ = Tween::Listed::None;
        } else if (t->killed_) {
            Free(t);
        } else {
            const size_t list = Index(t->updateType_);
            lists_[list].push_back(t);
            t->listed_ = static_cast<Tween::Listed>(list);
        }
    }
    pending_.clear();
    for (size_t list = 0; list < 3; ++list)
        if (dirty_[list]) Sweep(list);
}

void TweenManager::Sweep(size_t list) {
    dirty_[list] = false;  // first, so tweens marked while sweeping get another sweep
    std::vector<Tween*>& tweens = lists_[list];
    size_t kept = 0;
    for (size_t i = 0; i < tweens.size(); ++i) {
        Tween* t = tweens[i];
        if (t->owner_) {
            t->listed_ = Tween::Listed::None;
            continue;
        }
        if (t->killed_) {
            Free(t);
            continue;
        }
        const size_t wanted = Index(t->updateType_);
        if (wanted != list) {
            lists_[wanted].push_back(t);
            t->listed_ = static_cast<Tween::Listed>(wanted);
            continue;
        }
        tweens[kept++] = t;
    }
    tweens.resize(kept);
}

void TweenManager::Advance(UpdateType type, float scaledDt, float unscaledDt) {
    if (walking_) return;  // never re-entered from a callback
    Collect();
    const size_t list = Index(type);
    std::vector<Tween*>& tweens = lists_[list];
    walking_ = true;
    // The list is not resized during the walk: new tweens wait in pending_, killed ones are
    // only marked.
    Tween* const* data = tweens.data();
    const size_t n = tweens.size();
    for (size_t i = 0; i < n; ++i) {
        Tween* t = data[i];
        if (t->killed_ | t->paused_ | t->completed_ | (t->owner_ != nullptr) | (t->updateType_ != type)) continue;
        const float dt = (t->realtime_ ? unscaledDt : scaledDt) * t->timeScale_;
        try {
            t->Advance(dt);
        } catch (...) {
            // A setter or getter of the target threw: that tween ends, the others go on.
            LogException(t->DebugName());
            t->EndQuietly();
        }
    }
    walking_ = false;
    if (dirty_[list]) Sweep(list);
}

template <class F>
void TweenManager::ForEachTopLevel(F&& fn) const {
    // Sizes are taken first: tweens made by callbacks during the walk are not visited, and
    // indices stay valid while pending_ grows.
    const size_t pendingCount = pending_.size();
    const size_t counts[3] = {lists_[0].size(), lists_[1].size(), lists_[2].size()};
    for (size_t i = 0; i < pendingCount; ++i) {
        Tween* t = pending_[i];
        if (!t->owner_ && !t->killed_) fn(t);
    }
    for (size_t list = 0; list < 3; ++list)
        for (size_t i = 0; i < counts[list]; ++i) {
            Tween* t = lists_[list][i];
            // A tween moved to another list by a sweep is visited once, in its current list.
            if (!t->owner_ && !t->killed_ && static_cast<size_t>(t->listed_) == list) fn(t);
        }
}

void TweenManager::KillAll(bool complete) {
    ForEachTopLevel([&](Tween* t) { t->Kill(complete); });
}

int TweenManager::KillTweensOf(const Object* target, bool complete) {
    if (!target) return 0;
    const auto* asObject = dynamic_cast<const GameObject*>(target);
    int killed = 0;
    ForEachTopLevel([&](Tween* t) {
        if (!t->killed_ && t->Touches(target, asObject)) {
            t->Kill(complete);
            ++killed;
        }
    });
    return killed;
}

int TweenManager::TweensOf(const Object* target) const {
    if (!target) return 0;
    const auto* asObject = dynamic_cast<const GameObject*>(target);
    int found = 0;
    ForEachTopLevel([&](Tween* t) { found += t->Touches(target, asObject) ? 1 : 0; });
    return found;
}

Tween* TweenManager::Find(uint32_t slot, uint64_t id) const {
    if (slot >= slots_.size()) return nullptr;
    Tween* t = slots_[slot];
    return t && t->id_ == id ? t : nullptr;
}

Tween* TweenManager::NewTween() { return Allocate(false); }

Sequence* TweenManager::NewSequence() { return static_cast<Sequence*>(Allocate(true)); }

}  // namespace engine
