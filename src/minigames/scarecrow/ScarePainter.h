#pragma once
// The painting view: a large copy of the scarecrow's head beside a row of crayons. Each stroke on
// the large head is painted at the same place onto the small head the scarecrow wears, which
// stands on the large one while the view is open.
#include <optional>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerEvents.h"
#include "services/painting/SpritePainter.h"

// A crayon of the row (a UI element). A click announces it; the chosen crayon sticks out.
class ScarePaintSelect : public engine::Component, public engine::IPointerClickHandler {
public:
    static inline engine::Event<ScarePaintSelect*> OnSelect;

    engine::Color color = engine::Color::white();  // transparent black erases
    float selectedOffset = 85;                     // canvas units to the right when chosen
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Vector3 startPosition;

    engine::Color GetColor() const { return color; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnPointerClick(engine::PointerEventData& data) override;

private:
    void OnAnySelect(ScarePaintSelect* chosen);
};

class ScarePainter : public engine::Component {
public:
    // One head variant: its large painter in the view and, while the view is open, the small one.
    struct PaintGroup {
        engine::Ref<SpritePainter> large;  // brush 0 paints, brush 1 erases
        float scaleOffset = 4.5f;          // how many times larger the large head is
        engine::Ref<SpritePainter> small;
        engine::Vector3 smallPrevPosition;
        // The small head's own turn before the view opened: it stands upright on the large one.
        engine::Quaternion smallPrevRotation = engine::Quaternion::identity();

        bool IsMatching(const SpritePainter* other) const;
        void SetSmallPainter(SpritePainter* painter) { small = painter; }
        void Show(bool show);
        void SelectBrush(bool eraser);
        void ResetSmallPosition();
        void ResetSprites();
        // Paints the stroke between two world points onto both heads; whether it landed on the
        // large head's picture.
        bool ApplyColor(engine::Vector3 from, engine::Vector3 to, engine::Color color);
        void StopAudio();
    };

    engine::Event<> OnColorChange;
    engine::Event<> OnPaintApplied;

    std::vector<PaintGroup> paintGroups;
    engine::Ref<engine::GameObject> crayonsParent;
    engine::Ref<engine::AudioSource> audioSelectColor;

    // Index into paintGroups, or -1: none.
    int activeGroup = -1;
    std::optional<engine::Color> selectedColor;
    std::optional<engine::Vector3> lastPaintPosition;
    // A stroke landed on the head during this visit (a finger held elsewhere, such as on the
    // back button, paints nothing and does not count).
    bool hasAppliedColor = false;
    int lastActiveGroup = -1;

    bool hasSelectedColor() const { return selectedColor.has_value(); }
    PaintGroup* ActiveGroup() { return Group(activeGroup); }
    PaintGroup* LastActiveGroup() { return Group(lastActiveGroup); }

    // Opens the view on the paint group of smallPainter's head; false (nothing opens) when no
    // group matches it.
    bool Show(SpritePainter* smallPainter);
    // Closes the view; whether the child painted during this visit.
    bool Hide();
    // Erases the head painted during the last visit and forgets it.
    void Cleanup();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

private:
    PaintGroup* Group(int index) {
        return index >= 0 && index < static_cast<int>(paintGroups.size()) ? &paintGroups[static_cast<size_t>(index)] : nullptr;
    }
    void OnCrayon(ScarePaintSelect* crayon);
    void NudgeCrayons();
};
