#pragma once
// MatchImageAlpha: keeps its own UI graphic's alpha equal to another's (a shadow or outline that
// fades with its image).
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"

class MatchImageAlpha : public engine::Component {
public:
    engine::Ref<engine::Graphic> target;

    // Without a target: the error "Can't match without a target!" and the component removes itself.
    void Awake() override;
    void LateUpdate() override;
};
