#pragma once
// StableHorseGrooming: the brush on the horse's body, the comb and the yarn on its hair. The
// brush rocks the horse and makes it neigh after a while of brushing; the comb steps a hair
// region's style on entry and after each stretch of movement; the yarn colours the lock under
// its tip. The horse passes the item events in and acts on what each stroke did.
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "minigames/stable/StableHorseHair.h"
#include "minigames/stable/StableItem.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/PolygonCollider2D.h"
#include "services/audio/AudioGroupPlayer.h"

class StableHorseGrooming {
public:
    // What one brushing frame did.
    struct BrushStroke {
        bool onBody = false;  // the brush was over the body
        float push = 0;       // swing to add to the rocking
        bool neigh = false;   // the horse neighs now
    };

    // Tuned.
    engine::Ref<engine::PolygonCollider2D> bodyCollider;  // the body, for brushing
    engine::Vector2 neighSoundTimeRange{1, 1};            // seconds of brushing between neighs
    std::vector<engine::Ref<StableHorseHair>> hairs;
    engine::Ref<AudioGroupPlayer> audioBrush;
    engine::Ref<engine::AudioSource> audioHairChange, audioHairColorChange;
    float brushMinDuration = 1;  // seconds of combing movement between two style steps
    float brushRotateSpeed = 1;  // how strongly brushing rocks the horse

    // An item was picked up: a brush neighs on its first stroke over the body (unless one plays).
    void OnItemSelect(const StableItem* item);
    // One dragging frame of the brush at at; neighing: a neigh is playing.
    BrushStroke Brush(engine::Vector3 at, bool neighing);
    // One dragging frame of the comb at at; whether a hair region changed its style.
    bool Comb(engine::Vector3 at);
    // One dragging frame of a yarn item; the point where it coloured a lock, none when it did not.
    std::optional<engine::Vector3> Yarn(const StableItem* item);

    // The first hair region whose circle reaches position; null for none.
    StableHorseHair* FindHair(engine::Vector3 position) const;
    // Draws the brushing seconds needed for the next neigh.
    void RefreshNextNeighTime();

    // Brushing seconds needed for the next neigh; 0 until the first stroke draws it.
    float nextNeighFromBrushSoundTime() const { return nextNeighFromBrushSoundTime_; }

private:
    // Brushing toward the next neigh, combing toward the next step; -1: the comb just left.
    float brushTimer_ = 0;
    engine::Vector3 brushLastPosition_;
    float nextNeighFromBrushSoundTime_ = 0;
};
