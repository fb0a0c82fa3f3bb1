#pragma once
// GoMove: shows its object by moving it in a straight line from one position to another (the
// scarecrow's painter panel), or at once; hides it by switching it off.
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

class GoMove : public engine::Component {
public:
    float duration = 1;  // seconds
    engine::Ease easeType = engine::Ease::Linear;
    engine::Vector3 fromPosition, toPosition;
    // Empty: the world position moves. Otherwise the vector property of that name on the object
    // (the transform's "anchoredPosition3D", "anchoredPosition", "localScale", or a component's).
    std::string propertyName;
    // Switched on when the move has ended; may be none.
    engine::Ref<engine::GameObject> activeOnDone;
    // Sounds as the move starts; may be none.
    engine::Ref<engine::AudioSource> audioSource;

    // Activates the object; instant puts it at toPosition at once (its anchored position for a UI
    // object, else its world position), otherwise it moves there from fromPosition over duration.
    // A move still running is replaced.
    void Show(bool instant);
    // Deactivates the object (a running move ends with it).
    void Hide();

private:
    engine::Tween* StartMove();
    engine::TweenHandle move_;
};
