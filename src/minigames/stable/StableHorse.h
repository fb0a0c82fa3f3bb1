#pragma once
// StableHorse: the stable's rocking horse. It wears the saddle, bridle and blanket dropped on it
// and hands worn tack back when touched (tack), is brushed, combed and coloured with yarn
// (grooming), rocks when the child pulls its handle or brushes it (rocking), and neighs now and
// then and while being brushed (voice). It listens to the item events while enabled, hands each
// to the part it concerns and answers for the part; the controller runs its frame (Run).
#include <functional>

#include "minigames/stable/StableHorseGrooming.h"
#include "minigames/stable/StableHorseRocking.h"
#include "minigames/stable/StableHorseTack.h"
#include "minigames/stable/StableHorseVoice.h"
#include "minigames/stable/StableItem.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider2D.h"
#include "services/painting/SpritePainter.h"

class StableHorse : public engine::Component {
public:
    // Set by the controller.
    std::function<void()> OnBrushed, OnCombed, OnHairColored;
    std::function<void(StableItem::EType)> OnItemAttached;

    // The parts, each with its tuned values set by the scene.
    StableHorseTack tack;
    StableHorseGrooming grooming;
    StableHorseRocking rocking;
    StableHorseVoice voice;

    // Tuned.
    engine::Ref<SpritePainter> bodyPainter;  // the body picture that the palette paints
    // Optional: a little burst of stars where tack goes on and where the comb or the yarn works.
    engine::Ref<engine::ParticleSystem> sparkles;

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

    void DumpState(nlohmann::json& out) const override;

private:
    // Item event handlers.
    void OnItemSelect(StableItem* item);
    bool OnItemDrop(StableItem* item);
    void OnBrushMove(StableItem* item);
    void OnCombMove(StableItem* item);
    void OnYarnMove(StableItem* item);

    void Sparkle(engine::Vector3 at, int count);

    engine::Ref<engine::BoxCollider2D> collider2D_;
};
