/*
 * Follows the palette's shared announcements while enabled and keeps the marker on the chosen
 * button. The group also hears the empty announcement it raises itself, so OnColor must cope with
 * its own echo.
 */
#include "services/painting/ColorSelectGroup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

using namespace engine;

namespace {

Routine AnnounceNoColor() {
    // Raised later so that the empty announcement follows the tap's own, still being delivered
    // when OnColor deselects.
    co_await Wait::EndOfFrame();
    InputSelector<ColorSelect>::OnSelect.Raise(nullptr);
}

}  // namespace

void ColorSelectGroup::Awake() {
    if (colors.empty())
        for (ColorSelect* c : gameObject()->GetComponentsInChildren<ColorSelect>()) colors.push_back(c);
    DeselectAll();
}

void ColorSelectGroup::OnEnable() {
    InputSelector<ColorSelect>::OnSelect.Add(this, [this](ColorSelect* c) { OnColor(c); });
}

void ColorSelectGroup::OnDisable() { InputSelector<ColorSelect>::OnSelect.Remove(this); }

void ColorSelectGroup::OnDestroy() { InputSelector<ColorSelect>::OnSelect.Remove(this); }

void ColorSelectGroup::OnColor(ColorSelect* selected) {
    // Also true for the echo when nothing is chosen: null equals null, and DeselectAll then
    // announces nothing, which ends the cycle.
    if (selected == lastSelected.get()) {
        DeselectAll();
        return;
    }
    if (!selected) return;  // an empty announcement while a colour is chosen changes nothing
    if (Transform* bg = selectedBg.get()) {
        bg->SetPosition(selected->transform()->position());
        bg->gameObject()->SetActive(true);
    }
    lastSelected = selected;
}

void ColorSelectGroup::DeselectAll() {
    // Must be tested before lastSelected is cleared below.
    if (lastSelected) StartRoutine(AnnounceNoColor());
    if (Transform* bg = selectedBg.get()) bg->gameObject()->SetActive(false);
    lastSelected = nullptr;
}
