#pragma once
// BounceShowChildren: shows or hides the direct children of its object one after another, each
// sliding in from (or out to) startNode or popping in (or out) by scale. Usually on a UI layout:
// the layout places the children once, then is removed so the moves are free.
#include <array>
#include <functional>
#include <map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/Routine.h"
#include "platform/tween/Ease.h"
#include "utilities/EnumEx.h"

class BounceShowChildren : public engine::Component {
public:
    enum class EType { Vertical = 0, Horizontal = 1, Scale = 2 };
    enum class EShowType { Normal = 0, Reverse = 1, Random = 2, Height = 3 };
    friend constexpr auto EnumNames(EType) {
        return std::array{EnumName<EType>{"Vertical", EType::Vertical}, EnumName<EType>{"Horizontal", EType::Horizontal},
                          EnumName<EType>{"Scale", EType::Scale}};
    }
    friend constexpr auto EnumNames(EShowType) {
        return std::array{EnumName<EShowType>{"Normal", EShowType::Normal}, EnumName<EShowType>{"Reverse", EShowType::Reverse},
                          EnumName<EShowType>{"Random", EShowType::Random}, EnumName<EShowType>{"Height", EShowType::Height}};
    }

    EType type = EType::Vertical;
    // Order of the children when showing / hiding.
    EShowType showType = EShowType::Normal, hideType = EShowType::Normal;
    engine::Ease easeTypeShow = engine::Ease::OutElastic, easeTypeHide = engine::Ease::OutSine;
    // Where moving children come from when shown and go to when hidden (its anchored position for
    // a rect, else its local position).
    engine::Ref<engine::Transform> startNode;
    // Seconds per child.
    float duration = 1, durationHide = 0.5f;
    // Seconds between one child and the next.
    float delay = 0.15f;
    // Seconds before the show at enabling.
    float firstDelay = 0;
    // Skip the show at the first enabling only.
    bool ingoreFirstEnble = false;
    // Remove this component after a transition.
    bool destroyOnDone = false;
    // Switch each child's collider off and on after a transition (fresh contacts where it landed).
    bool renableCollidersOnDone = false;
    // Children with an audio source sound when shown.
    bool playChildAudio = true;
    // Each child's resting anchored position, by the child's instance id, recorded once.
    std::map<int, engine::Vector3> startPositions;
    // Each child's resting scale by child index, recorded at the first enabling.
    std::vector<engine::Vector3> childScales;
    bool isShowing = false, isInTransition = false;

    // Shows (show) or hides the children after waitTime seconds; onDone runs when the last one
    // is done. A transition in the same direction still running: the error "Is in transition!"
    // and nothing else. One in the other direction is not stopped.
    void Show(bool show, float waitTime = 0, std::function<void()> onDone = {});

    void OnEnable() override;
    void OnDisable() override;
    void DumpState(nlohmann::json& out) const override;

private:
    engine::Routine Transition(bool show, float waitTime, std::function<void()> onDone);
    bool scalesRecorded_ = false;
};
