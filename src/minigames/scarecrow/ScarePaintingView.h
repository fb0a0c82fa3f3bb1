#pragma once
// ScarePaintingView: the switch between the dressing view and the painting view of the head.
// The painting button moves in once the scarecrow wears a bottom; it opens the painting view
// with the head the scarecrow wears, and the back button there returns to the field.
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "minigames/scarecrow/ScarePainter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "services/effects/GoMove.h"
#include "services/painting/SpritePainter.h"

class ScarePaintingView {
public:
    // Tuned.
    engine::Ref<engine::GameObject> normalMode;  // everything of the dressing view
    engine::Ref<ScarePainter> painterMode;       // the painting view
    engine::Ref<GoMove> painterOpenObject;       // the button that opens it; it moves in and out
    std::vector<engine::Ref<SpritePainter>> headPainters;  // the head pieces' painters on the scarecrow

    bool IsNormalModeShown() const { return normalMode && normalMode->activeSelf(); }
    bool IsPainterShown() const { return painterMode && painterMode->gameObject()->activeSelf(); }
    // The painting button is on screen.
    bool IsButtonShown() const { return painterOpenObject && painterOpenObject->gameObject()->activeInHierarchy(); }

    // The painter of the head the scarecrow wears; logs "Failed to find active head painter!" and
    // answers null when it wears none.
    SpritePainter* FindActiveHead() const;
    // Leaves the dressing view for the painting view of head.
    void Open(SpritePainter* head);
    // Back to the dressing view; whether the child painted during the visit.
    bool Close();
    // Brings the painting button in (instantly except the first time).
    void ShowButton();
    // Moves the painting button out.
    void HideButton();

    void DumpState(nlohmann::json& out) const;

private:
    bool isFirstPainterOpen_ = true;  // the painting button has not been brought in yet
};
