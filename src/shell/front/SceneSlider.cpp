/*
 * Moves full-screen slides and a foreground picture with timed routines. Awake parks the slides
 * where they will come in from, and FirstFrame shows the first of the list and goes on to Main.
 * Each TransitionTo moves the old slide out, waits, moves the new one in and records it in
 * currentSlide. ShowFront and DropFront move the picture between one screen below and
 * frontStartPosition, which FirstFrame records, so that routine has to run before either is used.
 */
#include "shell/front/SceneSlider.h"

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "utilities/RoutineRunner.h"

using engine::Vector3;
using engine::Wait;

namespace {
// Where the foreground picture waits, one screen below.
const Vector3 kFrontHidden{0, -ContentSlider::kScreenHeight, 0};

void SetSlideActive(const SceneSlider::Slide& slide, bool active) {
    if (slide.transform) slide.transform->gameObject()->SetActive(active);
}
}  // namespace

// A negative value ends up as "Unknown" too: the cast to size_t makes it huge, so it fails the
// range check.
std::string_view SceneSlider::SlideName(ESlide slide) {
    const auto index = static_cast<size_t>(slide);
    return index < kSlideNames.size() ? kSlideNames[index] : std::string_view("Unknown");
}

void SceneSlider::Awake() {
    // The logo is on screen from the start; every other slide waits where it will come in from.
    for (const Slide& slide : slides)
        if (slide.type != ESlide::Logo && slide.transform) SetToSlideInPosition(slide.transform.get(), slide.inDirection);
}

void SceneSlider::Start() { StartRoutine(FirstFrame()); }

engine::Routine SceneSlider::FirstFrame() {
    if (frontVisuals) frontStartPosition = frontVisuals->localPosition();
    if (curtain) curtain->SetActive(false);
    for (const Slide& slide : slides) SetSlideActive(slide, false);
    if (!slides.empty()) {
        currentSlide = slides.front();
        SetSlideActive(*currentSlide, true);
    }
    // Two whole frames on the first slide, so it is drawn before anything moves.
    co_await Wait::EndOfFrame();
    co_await Wait::EndOfFrame();
    TransitionTo(ESlide::Main);
}

void SceneSlider::TransitionTo(ESlide slideType) { StartRoutine(TransitionRoutine(slideType)); }

engine::Routine SceneSlider::TransitionRoutine(ESlide slideType) {
    auto found = std::find_if(slides.begin(), slides.end(), [&](const Slide& s) { return s.type == slideType; });
    if (found == slides.end()) {
        engine::Log::Error("Failed to find slide of type: " + std::string(SlideName(slideType)));
        co_return;
    }
    // A copy, as is previous below: the routine sleeps before using them, and a change to slides
    // or currentSlide meanwhile would leave an iterator or reference stale.
    const Slide next = *found;
    OnSlideStart.Raise(slideType);

    const std::optional<Slide> previous = currentSlide;
    if (previous && curtain) curtain->SetActive(true);
    engine::Ref<engine::GameObject> drawn = curtain;
    // Holds the curtain by Ref and not this, so it can run after the slider is gone. The curtain
    // goes off first, so listeners of OnSlideDone find it already hidden.
    auto arrived = [slideType, drawn] {
        if (drawn) drawn->SetActive(false);
        OnSlideDone.Raise(slideType);
    };
    if (previous && previous->transform) DoSlide(previous->transform.get(), false, previous->outDirection, duration);
    // The old slide gets its whole movement before the new one is switched on, so a transition
    // takes twice duration: 2 seconds with the default of 1.
    if (duration > 0) co_await Wait::Seconds(duration);

    SetSlideActive(next, true);
    if (engine::Camera* camera = engine::Camera::main()) camera->transform()->SetPosition({0, 0, -10});
    if (next.transform) {
        next.transform->SetLocalPosition({0, 0, 0});
        DoSlide(next.transform.get(), true, next.inDirection, duration, arrived);
    } else {
        arrived();
    }
    // A transition to the slide already on screen keeps it shown.
    if (previous && previous->transform != next.transform) SetSlideActive(*previous, false);
    currentSlide = next;
}

float SceneSlider::ShowFront(std::optional<ESlide> andSlide) {
    StartRoutine(ShowFrontRoutine(andSlide));
    // With the defaults, a picture and a slide this is 1 + 1 = 2 seconds: the old slide leaves in
    // the first, and the picture rises in the second while the new slide comes in.
    return (frontVisuals ? dropDuration : 0) + (andSlide ? duration : 0);
}

engine::Routine SceneSlider::ShowFrontRoutine(std::optional<ESlide> andSlide) {
    if (andSlide) {
        TransitionTo(*andSlide);
        co_await Wait::Seconds(duration);
    }
    if (!frontVisuals) co_return;
    frontVisuals->gameObject()->SetActive(true);
    frontVisuals->SetLocalPosition(kFrontHidden);
    engine::tween::MoveLocal(frontVisuals.get(), frontStartPosition, dropDuration);
    co_await Wait::Seconds(dropDuration);
}

float SceneSlider::DropFront() {
    if (!frontVisuals) return 0;
    Pelkin::Utilities::RoutineRunner::StartRoutine(DropFrontRoutine(engine::Ref<SceneSlider>(this)));
    // Covers just the slide's leaving. With the defaults the picture starts to fall at 1 + 2 = 3
    // seconds and is switched off at 4.
    return duration;
}

engine::Routine SceneSlider::DropFrontRoutine(engine::Ref<SceneSlider> self) {
    // The shared runner outlives the slider: look again after every wait.
    if (!self) co_return;
    if (self->currentSlide && self->currentSlide->transform)
        self->DoSlide(self->currentSlide->transform.get(), false, self->currentSlide->outDirection, self->duration);
    co_await Wait::Seconds(self->duration);
    if (!self) co_return;
    if (self->currentSlide) SetSlideActive(*self->currentSlide, false);
    // With no current slide, the next TransitionTo moves nothing out and leaves the curtain alone,
    // though it still waits out duration.
    self->currentSlide.reset();
    co_await Wait::Seconds(self->dropFrontWait);
    if (!self || !self->frontVisuals) co_return;
    engine::Transform* front = self->frontVisuals.get();
    front->SetLocalPosition(self->frontStartPosition);
    engine::tween::MoveLocal(front, kFrontHidden, self->dropDuration);
    co_await Wait::Seconds(self->dropDuration);
    if (self && self->frontVisuals) self->frontVisuals->gameObject()->SetActive(false);
}

void SceneSlider::DumpState(nlohmann::json& out) const {
    out["currentSlide"] = currentSlide ? std::string(SlideName(currentSlide->type)) : std::string("None");
}
