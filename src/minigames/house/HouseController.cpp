#include "minigames/house/HouseController.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "input/InputManager.h"
#include "services/effects/InteractionFeedback.h"
#include "platform/core/Time.h"
#include "services/characters/CharacterNormal.h"
#include "services/hints/Helper.h"
#include "shell/ambience/GlobalSprite.h"
#include "utilities/ExtensionMethods.h"

using namespace engine;

namespace {
const Color kClear{0, 0, 0, 0};
constexpr float kHelpSpeed = 5;
}  // namespace

void HouseController::Awake() {
    GameController::Awake();
    InputSelector<Texture>::OnSelect.Add(this, [this](Texture* t) { OnBrushSelect(t); });
    InputSelector<ColorSelect>::OnSelect.Add(this, [this](ColorSelect* c) { OnColorSelect(c); });
    InputSelector<CharacterNormal>::OnSelect.Add(this, [this](CharacterNormal* c) { OnCharacterSelect(c); });
    ResetAdmireTimer();
}

void HouseController::OnDestroy() {
    GameController::OnDestroy();
    InputSelector<Texture>::OnSelect.Remove(this);
    InputSelector<ColorSelect>::OnSelect.Remove(this);
    InputSelector<CharacterNormal>::OnSelect.Remove(this);
}

void HouseController::OnGameStart() {
    StartRoutine(StartRoutine());
    GameController::OnGameStart();
}

Routine HouseController::StartRoutine() {
    co_await Wait::Seconds(kDefaultToolDelay);
    if (defaultTool) defaultTool->InvokeSelect(true);
}

void HouseController::ResetAdmireTimer() { nextAdmireTimer = admireTimeRange.Random(); }

void HouseController::OnColorSelect(ColorSelect* colorSelect) {
    // The palette announces "no colour" when its highlight is tapped away: the colour stays in use.
    if (!colorSelect) return;
    lastSelectedColor = colorSelect;
    selectedColor = colorSelect->GetColor();
    helpController.Complete(static_cast<int>(EHelp::SelectColor), true);
    if (isEraserSelected && defaultTool) {
        announcing_ = colorSelect;
        defaultTool->InvokeSelect(true);
        announcing_ = nullptr;
    }
}

std::string HouseController::BrushName(const Texture* texture) {
    if (!texture) return {};
    if (texture->name().empty() && !texture->sourcePath().empty())
        return std::filesystem::path(texture->sourcePath()).stem().string();
    return texture->name();
}

void HouseController::OnBrushSelect(Texture* brushTexture) {
    if (!brushTexture) return;
    SelectBrush(BrushName(brushTexture), brushTexture == eraserBrushTexture.get());
}

void HouseController::SelectBrush(const std::string& brushName, bool isEraser) {
    if (painter) painter->SetBrush(brushName);
    if (isEraser) {
        selectedColor = kClear;
        if (colorGroup) colorGroup->DeselectAll();
        isEraserSelected = true;
        return;
    }
    if (!isEraserSelected) return;
    isEraserSelected = false;
    if (!lastSelectedColor) return;  // never chose a colour: the new tool erases too
    // When a pot tap itself ends the erasing, announcing that pot once more would make the
    // palette take it for a second tap and put its highlight away; the colour is already set.
    if (lastSelectedColor.get() == announcing_)
        selectedColor = lastSelectedColor->GetColor();
    else
        lastSelectedColor->InvokeSelect(true);
}

bool HouseController::IsErasing() const { return isEraserSelected || (selectedColor && *selectedColor == kClear); }

bool HouseController::RunGame() {
    Paint();
    RefreshToolTints();
    GameController::RunGame();
    return true;
}

void HouseController::Paint() {
    if (!painter) return;
    Vector3 p = InputManager::GetWorldPosition();
    p.z = 0;
    const bool draggable = painter->GetIsBrushDraggable();
    const bool onHouse = houseCollider && houseCollider->OverlapPoint(p.xy());
    if (selectedColor && onHouse) {
        if (InputManager::TouchDown()) {
            lastPaintPosition = p;
            NotePaint(painter->Paint(p, *selectedColor, true));
            nextAdmireTimer -= kAdmirePerTouch;
            if (!draggable) {
                helpController.Complete(static_cast<int>(EHelp::PaintStamp), true);
                if (stampEffect && !IsErasing()) {
                    stampEffect->transform()->SetPosition(p);
                    stampEffect->main.startColor = MinMaxColor(*selectedColor, Color::Lerp(*selectedColor, Color::white(), 0.3f));
                    stampEffect->Play();
                }
            }
        } else if (draggable && InputManager::TouchHold()) {
            if (lastPaintPosition) {
                const float step = painter->GetBrushStepSize();
                const bool farEnough = Vector3::Distance(*lastPaintPosition, p) >= kStrokeStepShare * step;
                if (farEnough) NotePaint(painter->Paint(*lastPaintPosition, p, *selectedColor, true));
                if (!IsErasing()) nextAdmireTimer -= Time::deltaTime();
                helpController.Complete(static_cast<int>(EHelp::PaintBrush), true);
                if (farEnough) lastPaintPosition = p;
            } else {
                // Entered the house from outside: strokes start here, without a stamp.
                lastPaintPosition = p;
            }
        }
        if (nextAdmireTimer <= 0) Admire();
    } else if (!selectedColor && onHouse && InputManager::TouchDown()) {
        NudgePots();
    } else if (!onHouse && InputManager::TouchHold() && lastPaintPosition) {
        // The finger slid off the house: the stroke ends here, and one coming back starts anew
        // where it enters instead of streaking across from where it left.
        lastPaintPosition.reset();
        if (draggable) painter->StopAudio(true);
    }
    if (InputManager::TouchUp()) {
        if (draggable) painter->StopAudio(true);
        lastPaintPosition.reset();
    }
}

void HouseController::NudgePots() {
    // No colour yet: the pots hop and one pops, pointing at what comes first.
    if (!colorGroup) return;
    bool sounded = false;
    for (const Ref<ColorSelect>& pot : colorGroup->GetColorSelects()) {
        if (!pot) continue;
        if (auto* feedback = pot->GetComponent<InteractionFeedback>()) feedback->Interact();
        if (!sounded && pot->audio) pot->audio->Play();
        sounded = true;
    }
}

void HouseController::NotePaint(bool landed) {
    // Erasing a fresh page leaves it as it was: only colour makes it the child's picture.
    if (landed && !IsErasing()) hasPainted = true;
}

void HouseController::Admire() {
    if (audioAdmire) audioAdmire->Play();
    if (animAdmire) animAdmire->PlayAnimation(CharacterAnimator::EAnimation::Special, 1);
    if (admireEffect) admireEffect->Play();
    ResetAdmireTimer();
}

void HouseController::RefreshToolTints() {
    const bool showsPaint = selectedColor && !IsErasing();
    for (ToolTint& tint : toolTints)
        if (tint.renderer) tint.renderer->SetColor(showsPaint ? *selectedColor : tint.idle);
}

void HouseController::OnCharacterSelect(CharacterNormal* character) {
    if (!character || character != admirer.get() || hasEnded || isFrozen) return;
    Admire();
}

void HouseController::OnEnd() {
    if (painter) painter->StopAudio(false);
    // A visit without paint leaves the world's house as it was (its own bright picture, or the
    // one painted on an earlier visit), not the pale colouring page.
    if (!hasPainted) return;
    std::shared_ptr<Sprite> sprite = painter ? painter->GetSprite() : nullptr;
    if (!sprite) return;
    // The world's house stands on its feet: the same picture, pivoted at its bottom centre.
    const float ppu = storedPixelsPerUnit > 0 ? storedPixelsPerUnit : sprite->pixelsPerUnit();
    GlobalSprite::StoreSprite("house", Sprite::Create(sprite->texture(), sprite->rect(), {0.5f, 0}, ppu));
}

bool HouseController::CanRunHelp(int key) {
    if (!GameController::CanRunHelp(key)) return false;
    if (static_cast<EHelp>(key) == EHelp::PaintBrush)
        return !isEraserSelected && painter && painter->GetIsBrushDraggable();
    return true;
}

bool HouseController::StartHelp(int key) {
    switch (static_cast<EHelp>(key)) {
        case EHelp::SelectColor: {
            if (!colorGroup) return false;
            std::vector<Ref<ColorSelect>> pots = colorGroup->GetColorSelects();
            std::erase_if(pots, [](const Ref<ColorSelect>& c) { return !c; });
            Ref<ColorSelect> pot = ExtensionMethods::RandomElement(pots);
            if (!pot) return false;
            Helper::DisplayIndicator({.at = pot->transform()->position(),
                                      .onExpire = ExpireHelpCallback(),
                                      .speed = kHelpSpeed});
            return true;
        }
        case EHelp::PaintBrush: {
            if (!helpTargetTransform) return false;
            const Vector3 at = helpTargetTransform->position();
            Helper::DisplayIndicator({.type = TapIndicator::EType::Drag,
                                      .at = at,
                                      .to = at - Vector3{0, 2, 0},
                                      .onExpire = ExpireHelpCallback(),
                                      .speed = kHelpSpeed});
            return true;
        }
        case EHelp::PaintStamp: {
            if (!helpStampTransform) return false;
            Ref<HouseController> self = this;
            // Once the child has touched the stamp button, the hand shows where to stamp; a hand
            // that ran out untouched ends the hint, so the next one can come.
            auto then = [self](bool fromUserInput) {
                if (!self) return;
                if (!fromUserInput || !self->helpTargetTransform) {
                    self->ExpireHelp(fromUserInput);
                    return;
                }
                const Vector3 target = self->helpTargetTransform->position();
                Helper::DisplayIndicator({.at = target,
                                          .to = target,
                                          .onExpire = self->ExpireHelpCallback(),
                                          .speed = kHelpSpeed});
            };
            Helper::DisplayIndicator({.at = helpStampTransform->position(),
                                      .onExpire = then,
                                      .speed = kHelpSpeed,
                                      .iterations = 3});
            return true;
        }
    }
    return false;
}

void HouseController::DumpState(nlohmann::json& out) const {
    GameController::DumpState(out);
    out["isEraserSelected"] = isEraserSelected;
    out["hasPainted"] = hasPainted;
    out["nextAdmireTimer"] = nextAdmireTimer;
    if (selectedColor) out["selectedColor"] = {selectedColor->r, selectedColor->g, selectedColor->b, selectedColor->a};
    const SpritePainter::Brush* brush = painter ? painter->activeBrush() : nullptr;
    out["brush"] = brush ? brush->name() : "";
}
