/*
 * Turns palette taps into a colour in hand, and finger movement into strokes on the mesh given to
 * PaintOn. UpdatePaint does nothing until a garage, a mesh and a colour are all present. The last
 * finger position links one frame to the next; a palette event or a lifted finger clears it.
 */
#include "minigames/garage/GaragePaintJob.h"

#include "input/InputManager.h"
#include "minigames/garage/GarageController.h"
#include "platform/core/Time.h"
#include "services/audio/AudioHelpers.h"

using namespace engine;
using EHelp = GarageController::EHelp;

void GaragePaintJob::Setup(GarageController& garage) {
    garage_ = &garage;
    InputSelector<ColorSelect>::OnSelect.Add(this, [this](ColorSelect* color) { OnPaintSelect(color); });
}

// Removed under the same owner that Setup passed to Add, because the listener holds this pointer.
void GaragePaintJob::Teardown() { InputSelector<ColorSelect>::OnSelect.Remove(this); }

void GaragePaintJob::OnPaintSelect(ColorSelect* color) {
    if (!garage_ || !garage_->bay().activeBody()) return;
    garage_->tools().SendWrenchHome();
    AudioHelpers::PlayIfSet(garage_->audios.paintSelect);
    CompleteHint(*garage_, EHelp::PaintSelect);
    if (color == activeColor_.get())
        DeselectPaint();
    else
        activeColor_ = color;
    lastPaintPosition_.reset();
}

void GaragePaintJob::DeselectPaint() {
    if (!garage_) return;
    if (activeColor_) CompleteHint(*garage_, EHelp::PaintApply);
    activeColor_ = nullptr;
    if (garage_->colorSelectGroup) garage_->colorSelectGroup->DeselectAll();
    if (garage_->audios.paintApply) garage_->audios.paintApply->Stop();
}

void GaragePaintJob::UpdatePaint() {
    if (!garage_ || !meshPainter_ || !activeColor_) return;
    // Strokes join the points of one touch only: a new touch starts a new stroke.
    if (!InputManager::TouchDown() && !InputManager::TouchHold()) {
        lastPaintPosition_.reset();
        isPainting_ = false;
        return;
    }
    const Vector3 position = InputManager::GetWorldPosition();
    // The first frame of a touch only records its point; a stroke needs two.
    if (lastPaintPosition_) {
        isPainting_ = meshPainter_->ApplyColor(*lastPaintPosition_, position, garage_->paintRadius,
                                               activeColor_->GetColor(), true);
        if (isPainting_) {
            const Ref<AudioSource>& sound = garage_->audios.paintApply;
            if (sound && !sound->isPlaying()) {
                // The sound fades out once strokes stop changing the body; it runs on the garage,
                // so it ends with the scene.
                Ref<GarageController> self = garage_;
                garage_->StartRoutine(AudioHelpers::FadeRoutine(
                    sound.get(), garage_->paintSoundAliveTime, [self] { return self && self->paint().isPainting(); }, false));
            }
            // Reached only when ApplyColor returned true, so other frames earn no reaction and
            // finish no hint.
            hasPainted_ = true;
            garage_->onlooker().StepAdmire(Time::deltaTime());
            CompleteHint(*garage_, EHelp::PaintApply);
        }
    }
    // Kept even after a stroke that returned false, so the next one starts here and not at an
    // older point.
    lastPaintPosition_ = position;
}
