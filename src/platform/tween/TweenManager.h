#pragma once
// TweenManager: owns every tween of one engine (Engine::Get().tweens()). The frame function
// advances the tweens of each update type at its step: Fixed in every physics step, Normal at
// step 6, Late at step 7. Storage is pooled and reused, so running tweens allocate nothing.
//
// Killing is safe at any time, also from a tween's callback: tweens are only marked while a list
// is being walked and swept afterwards. Tweens made during a walk first advance at the next
// Advance of their update type.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/tween/Tween.h"

namespace engine {

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Advances the tweens of one update type by scaledDt seconds (real-time tweens by
    // unscaledDt). Called by the frame function only.
    void Advance(UpdateType type, float scaledDt, float unscaledDt);
    // Kills every tween; with complete each first jumps to its end and calls OnComplete.
    // Tweens made by those callbacks live on.
    void KillAll(bool complete = false);
    // Tweens and sequences not killed (tweens inside a sequence are not counted on their own).
    size_t count() const { return live_; }

    // Kills the tweens tied to target, and the sequences holding one; for a GameObject also those
    // of its transform and components. Returns how many were killed.
    int KillTweensOf(const Object* target, bool complete = false);
    // How many running tweens and sequences KillTweensOf(target) would kill.
    int TweensOf(const Object* target) const;

    // The live tween of a handle, or null.
    Tween* Find(uint32_t slot, uint64_t id) const;

    // A fresh tween or sequence, advancing with Normal updates from the next Advance. Used by the
    // factory functions of Tweens.h.
    Tween* NewTween();
    Sequence* NewSequence();

private:
    friend class Tween;
    friend class Sequence;
    static constexpr size_t kChunkSlots = 256;
    struct Chunk;

    Tween* Allocate(bool sequence);
    void Free(Tween* tween);
    // Places pending tweens in their lists and sweeps lists with killed or moved tweens.
    void Collect();
    void Sweep(size_t list);
    void NoteChanged(Tween* tween);  // killed, adopted or moved to another update type
    template <class F> void ForEachTopLevel(F&& fn) const;

    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::vector<Tween*> slots_;  // by slot, null when free
    std::vector<uint32_t> freeSlots_;
    std::vector<Tween*> lists_[3];  // by UpdateType
    std::vector<Tween*> pending_;
    bool dirty_[3] = {false, false, false};
    size_t live_ = 0;
    bool walking_ = false;
};

}  // namespace engine
