#pragma once
// DiscoLight: a lamp of the disco. A tap switches its flare on or off and tells the disco
// (OnToggle) that a lamp was tapped; the selection event of InputSelector<DiscoLight> follows.
#include "input/InputSelector.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

class DiscoLight : public InputSelector<DiscoLight> {
public:
    // Raised on every lamp tap, before the flare switches.
    static inline engine::Event<> OnToggle;

    // Tuned: the light the lamp throws.
    engine::Ref<engine::GameObject> flare;

    void DumpState(nlohmann::json& out) const override;

protected:
    bool HandleSelect() override;
    DiscoLight* GetObject() override { return this; }

private:
    engine::Routine ToggleFlare();
};
