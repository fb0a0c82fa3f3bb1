#pragma once
// HouseController: the colouring page. The child picks a colour from the pots and a tool (brush,
// stamps, eraser) and paints the house with a finger; a puppy admires the work now and then.
// When the game ends the painted picture goes to the world, whose house then shows it.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/core/Routine.h"
#include "services/audio/AudioGroupPlayer.h"
#include "services/painting/BrushSelect.h"
#include "services/characters/CharacterAnimator.h"
#include "services/painting/ColorSelect.h"
#include "services/painting/ColorSelectGroup.h"
#include "services/queues/FloatRange.h"
#include "services/painting/SpritePainter.h"
#include "shell/flow/GameController.h"

class CharacterNormal;

class HouseController : public GameController {
public:
    enum class EHelp { SelectColor = 0, PaintBrush = 1, PaintStamp = 2 };
    friend constexpr auto EnumNames(EHelp) {
        return std::array{EnumName<EHelp>{"SelectColor", EHelp::SelectColor},
                          EnumName<EHelp>{"PaintBrush", EHelp::PaintBrush},
                          EnumName<EHelp>{"PaintStamp", EHelp::PaintStamp}};
    }

    // A brush stroke waits until the finger has moved this share of the brush's step.
    static constexpr float kStrokeStepShare = 0.75f;
    // Every touch on the house brings the admiration this many painting seconds nearer.
    static constexpr float kAdmirePerTouch = 0.15f;
    // Seconds after the start before the default tool is chosen.
    static constexpr float kDefaultToolDelay = 2;

    // Tuned values.
    engine::Ref<engine::BoxCollider2D> houseCollider;
    engine::Ref<SpritePainter> painter;
    std::shared_ptr<engine::Texture> eraserBrushTexture;
    engine::Ref<ColorSelectGroup> colorGroup;
    engine::Ref<BrushSelect> defaultTool;
    engine::Ref<CharacterAnimator> animAdmire;
    engine::Ref<AudioGroupPlayer> audioAdmire;
    FloatRange admireTimeRange{1, 1};
    engine::Ref<engine::Transform> helpBrushTransform;  // kept for the scene, not used
    engine::Ref<engine::Transform> helpStampTransform;
    engine::Ref<engine::Transform> helpTargetTransform;
    // Pixels per unit of the picture handed to the world (0: the picture's own).
    float storedPixelsPerUnit = 0;
    // The admirer itself: a tap on it admires at once.
    engine::Ref<CharacterNormal> admirer;
    // Hearts over the admirer; twinkles in the paint's colour where a stamp lands. Optional.
    engine::Ref<engine::ParticleSystem> admireEffect;
    engine::Ref<engine::ParticleSystem> stampEffect;
    // Tool pictures that show the paint in hand: tinted with the chosen colour, else their own.
    struct ToolTint {
        engine::Ref<engine::SpriteRenderer> renderer;
        engine::Color idle = engine::Color::white();
    };
    std::vector<ToolTint> toolTints;

    // State.
    std::optional<engine::Vector3> lastPaintPosition;
    std::optional<engine::Color> selectedColor;
    float nextAdmireTimer = 0;
    bool isEraserSelected = false;
    engine::Ref<ColorSelect> lastSelectedColor;
    // Colour landed on the picture during this visit; only then does the world get it.
    bool hasPainted = false;

    void Awake() override;
    void OnDestroy() override;
    std::string HelpKeyName(int key) const override { return NameOfKey<EHelp>(key); }
    bool CanRunHelp(int key) override;
    bool StartHelp(int key) override;

    void OnColorSelect(ColorSelect* colorSelect);
    void OnBrushSelect(engine::Texture* brushTexture);
    void SelectBrush(const std::string& brushName, bool isEraser);
    void ResetAdmireTimer();
    void Admire();
    void RefreshToolTints();

    // The name a painter's brush has for this image: its own, else its file name.
    static std::string BrushName(const engine::Texture* texture);

    void DumpState(nlohmann::json& out) const override;

    using engine::Component::StartRoutine;
    // Waits, then chooses the default tool without its button sound.
    engine::Routine StartRoutine();

protected:
    void OnGameStart() override;
    bool RunGame() override;
    void OnEnd() override;
    std::vector<int> GetHelpKeys() override {
        return HelpKeys({EHelp::SelectColor, EHelp::PaintBrush, EHelp::PaintStamp});
    }

private:
    void Paint();
    void NotePaint(bool landed);
    void NudgePots();
    void OnCharacterSelect(CharacterNormal* character);
    bool IsErasing() const;

    // The pot whose announcement is being handled (only during that call).
    const ColorSelect* announcing_ = nullptr;
};
