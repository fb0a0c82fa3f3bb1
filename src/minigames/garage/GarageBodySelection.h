#pragma once
// GarageBodySelection: the panel the child picks a vehicle body from. It slides in and out and
// raises OnTapped with the chosen template a quarter of a second after a tap; taps in between
// are ignored.
#include <functional>
#include <vector>

#include "minigames/garage/GarageBody.h"
#include "minigames/garage/GarageBodyItem.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/tween/Ease.h"

class GarageBodySelection : public engine::Component {
public:
    engine::Event<GarageBody*> OnTapped;

    float showDuration = 1;
    engine::Ease showType = engine::Ease::OutSine;
    float hideDuration = 0.5f;
    engine::Ease hideType = engine::Ease::InSine;
    std::vector<engine::Ref<GarageBodyItem>> items;
    std::vector<engine::Ref<GarageBody>> bodies;
    engine::Ref<engine::AudioSource> audioSelect;
    // Offset of the hidden panel from its shown place (world units: 300 design pixels down).
    engine::Vector3 hiddenOffset{0, -3, 0};

    GarageBodySelection() = default;
    GarageBodySelection(const GarageBodySelection& other);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Show(std::function<void()> onDone);
    void Hide(std::function<void()> onDone);
    const std::vector<engine::Ref<GarageBodyItem>>& GetItems() const { return items; }
    // In its place and taking a choice (between the end of Show and the start of Hide).
    bool isShown() const { return isShown_; }

private:
    void OnItemSelected(GarageBodyItem* item);
    void Listen(bool listen);
    engine::Routine SelectRoutine(engine::Ref<GarageBodyItem> item);

    bool isShown_ = false;
};
