#pragma once
// GarageNutHandler: carries one nut at a time under the finger. On release it asks OnPlace
// whether the nut may stay where it is; a refused nut disappears.
#include "minigames/garage/GarageNut.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

class GarageNutHandler : public engine::Component {
public:
    // A nut was taken out of a drawer.
    static inline engine::Event<> OnInteract;
    // May the released nut stay? With no listener it may not.
    static inline engine::VetoEvent<GarageNut*> OnPlace;

    engine::Ref<engine::AudioSource> audioDrag, audioDrop, audioDragSmall, audioDropSmall;
    engine::Ref<GarageNut> nut;  // the carried nut
    // Tuned: parent of new nuts.
    engine::Ref<engine::GameObject> spawnParent;
    // Tuned: carried nuts sit this far behind the finger in z, so a touch finds them before
    // the body they lie on.
    float carryDepth = 0.5f;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    GarageNut* SpawnNut(const GarageNut* nutTemplate);
    void OnNutSelect(GarageNut* selected);
    void PlayAudio(bool isDrop);
};
