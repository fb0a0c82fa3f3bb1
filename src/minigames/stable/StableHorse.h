#pragma once
// StableHorse: the stable's rocking horse. It wears the saddle, bridle and blanket dropped on it
// and hands worn tack back when touched, rocks when the child pulls its handle or brushes it,
// neighs now and then and while being brushed, and has hair regions for the comb and the yarn.
// It listens to the item events while enabled; the controller runs its frame (Run).
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "minigames/stable/StableHorseHair.h"
#include "minigames/stable/StableItem.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "services/audio/AudioGroupPlayer.h"
#include "services/effects/GroupControl.h"
#include "services/effects/ObjectActivator.h"
#include "services/painting/SpritePainter.h"

class StableHorse : public engine::Component {
public:
    // Set by the controller.
    std::function<void()> OnBrushed, OnCombed, OnHairColored;
    std::function<void(StableItem::EType)> OnItemAttached;

    // Tuned.
    engine::Ref<engine::PolygonCollider2D> bodyCollider;  // the body, for brushing
    engine::Vector2 neighSoundTimeRange{1, 1};            // seconds of brushing between neighs
    engine::Vector2 autoNeighAudioRange{1, 1};            // seconds between neighs on its own
    engine::Ref<GroupControl> bridleGroup, blanketGroup;  // the worn variants
    engine::Ref<engine::GameObject> chestOpenObject;      // active while the chest is open
    engine::Ref<ObjectActivator> chestCloseObject;        // opens the closed chest
    engine::Ref<engine::Transform> saddleParent;          // where a worn saddle sits
    // The touch box of a worn saddle (its own box's size and centre while worn): just its drawn
    // seat, so the blanket under it stays within reach. A size of zero keeps the saddle's box.
    engine::Vector2 wornSaddleTouchSize;
    engine::Vector2 wornSaddleTouchOffset;
    std::vector<engine::Ref<StableHorseHair>> hairs;
    engine::Ref<AudioGroupPlayer> audioBrush, audioNeigh;
    engine::Ref<engine::AudioSource> audioHairChange, audioHairColorChange, audioRock;
    engine::Ref<SpritePainter> bodyPainter;
    float brushMinDuration = 1;                    // seconds of combing movement between two style steps
    float brushRotateSpeed = 1;                    // how strongly brushing rocks the horse
    engine::Ref<engine::BoxCollider2D> rotateBox;  // the rocking handle
    float rotateBackSpeed = 1;                     // kick back toward rest when the handle is let go
    float rotateSpeedLoss = 1;                     // pull back toward rest per second
    float rotateSpeedScaleSide = 0.25f;            // speed factor each time the swing passes rest
    float rotateLeftAngleMax = 20;                 // degrees of tilt at a swing of -1
    float rotateRightAngleMax = 20;                // and at +1
    // Optional: a little burst of stars where tack goes on and where the comb or the yarn works.
    engine::Ref<engine::ParticleSystem> sparkles;

    // State.
    engine::Ref<StableItem> bridleItem, blanketItem, saddleItem;
    engine::Ref<engine::Transform> prevSaddleParent;
    float brushTimer = 0;  // brushing toward the next neigh, combing toward the next step; -1: comb just left
    engine::Vector3 brushLastPosition;
    bool isRotateHandleSelected = false;
    engine::Ref<engine::Transform> rotateTransform;
    float rotateDelta = 0;  // the swing: 0 at rest, +-1 at the maximum tilt
    float rotateSpeed = 0;  // swing per second
    float rotateStillTime = 0;
    float rotatePositionOffset = 0;  // kept for the scene's tuning; unused
    float nextNeighFromBrushSoundTime = 0;
    float nextNeighAutoSoundTime = 0;

    // The horse's own box, found on creation.
    engine::BoxCollider2D* collider2D() const { return collider2D_.get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // One frame of rocking and neighing; called by the controller.
    void Run();
    // A stroke of body paint between two world points.
    void ApplyColor(engine::Vector3 from, engine::Vector3 to, engine::Color color);
    void StopPaintAudio();
    // Takes worn tack of type off and puts it under the finger (blanket, bridle).
    void ReactivateItem(StableItem::EType type);
    // The first hair region whose circle reaches position; null for none.
    StableHorseHair* FindHair(engine::Vector3 position) const;
    void RefreshNextNeighTime();

    // Item event handlers.
    void OnItemSelect(StableItem* item);
    bool OnItemDrop(StableItem* item);
    void OnBrushMove(StableItem* item);
    void OnCombMove(StableItem* item);
    void OnYarnMove(StableItem* item);

    void DumpState(nlohmann::json& out) const override;

private:
    bool AssignItem(StableItem* item);
    // The worn saddle's touch box on (worn) or back to the one it has on its rack.
    void FitSaddleTouch(StableItem* saddle, bool worn);
    // The horse itself, its hair or its handle, not the tack it wears.
    bool IsPatTarget(const engine::GameObject* hit) const;
    void ReturnItem(StableItem* item, bool isFromDrop);
    bool NeighPlaying() const;
    void Sparkle(engine::Vector3 at, int count);

    engine::Ref<engine::BoxCollider2D> collider2D_;
    // The saddle's own touch box, taken when it is first put on.
    std::optional<std::pair<engine::Vector2, engine::Vector2>> saddleTouch_;
    // Where a touch that began on the horse went down; none for other touches.
    std::optional<engine::Vector3> patStart_;
};
