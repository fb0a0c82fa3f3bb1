#pragma once
// BirdFront: a bird in the foreground that keeps rising into view holding an item and sinking
// away again, holding the next item of its list each time it comes back.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "services/queues/QueueSceneObject.h"

class BirdFront : public engine::Component {
public:
    float hideOffset = -3;  // local y when out of view
    float showOffset = 0;   // local y when shown
    float minHideTime = 2, maxHideTime = 5;
    float minShowTime = 2, maxShowTime = 5;
    float showHideDuration = 3;
    QueueSceneObject handItems;  // the items the bird can hold, the first one shown first
    engine::Ref<engine::GameObject> wing;

    // State.
    engine::Ref<engine::GameObject> activeItem;
    bool firstShow = true;

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Cycle();
    void SetFeedback(bool on);
    void MoveTo(float fromY, float toY);

    engine::RoutineHandle cycle_{};
    float x_ = 0;
};
