/*
 * Runs the world camera through its opening move, dragging by finger, and the still view of a
 * mini-game. Awake starts a zoomed-out move, MoveZoom brings it to the right end of the world at
 * design size, and OpeningDone hands control to Update. The confine box changes meaning there:
 * first it is the whole world, afterwards the range followTarget may move in.
 * PrepareCameraForMiniGame saves the target's position and detaches the camera;
 * ResetCameraForMainMenu undoes both.
 */
#include "shell/world/MainCamera.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "input/InputManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/tween/Tweens.h"

using engine::Bounds;
using engine::Ease;
using engine::Vector3;

namespace {
float Distance(Vector3 a, Vector3 b) {
    Vector3 d = b - a;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}
}  // namespace

float MainCamera::orthoSize() const { return virtualCamera ? virtualCamera->orthographicSize : kDesignHalfHeight; }

void MainCamera::SetOrthoSize(float size) {
    if (virtualCamera) virtualCamera->orthographicSize = size;
}

// World-space rectangle of the confine box. Absolute sizes keep min below max under a mirrored
// scale; without a box the result is a default Bounds.
Bounds MainCamera::BoxBounds() const {
    engine::BoxCollider2D* box = followConfineBox.get();
    if (!box) return {};
    engine::Transform* t = box->transform();
    Vector3 scale = t->lossyScale();
    engine::Vector2 size = box->size();
    Vector3 center = t->TransformPoint({box->offset().x, box->offset().y, 0});
    return Bounds(center, {std::abs(size.x * scale.x), std::abs(size.y * scale.y), 0});
}

float MainCamera::ViewWidth() const {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // On an upright screen the height is fixed and the width follows: 600 by 1200 pixels shows
    // half of kDesignHeight across.
    if (w > 0 && h > w) return kDesignHeight * w / h;
    return kDesignWidth * GetScale();
}

void MainCamera::Awake() {
    if (!virtualCamera || !followTarget || !followConfineBox) {
        engine::Log::Error("MainCamera needs its follow camera, follow target and confine box!");
        isAnimating = false;
        return;
    }
    // The confiner would otherwise limit the camera during the zoomed-out move; OpeningDone
    // switches it on again.
    if (confiner) confiner->SetEnabled(false);
    rememberedDamping_ = virtualCamera->damping.x;
    // Must be read before FitRangeToView shrinks the box, since the world's full width is kept
    // nowhere else.
    worldWidth_ = followConfineBox->size().x;
    // Without damping the camera keeps to the tweened target instead of trailing it.
    virtualCamera->damping = {0, 0};

    // Zoomed out: the world's height shown across the screen's width.
    const float a = kDesignHeight / GetScale();
    SetOrthoSize(a);
    Vector3 p = followTarget->position();
    // Raised by the extra half height, so the lower edge of the view stays where it would be at
    // design size.
    p.y += a - kDesignHalfHeight;
    followTarget->SetPosition(p);
    engine::Transform* cam = virtualCamera->transform();
    cam->SetPosition({p.x, p.y, cam->position().z});

    const Bounds box = BoxBounds();
    Vector3 to{p.x, box.min().y + a, p.z};
    // The tween belongs to followTarget, not to this component, so the callback checks that the
    // component still exists.
    engine::Ref<MainCamera> self(this);
    engine::tween::Move(followTarget.get(), to, Distance(p, to) / moveSpeed)
        ->SetEase(Ease::OutQuad)
        ->OnComplete([self] {
            if (self) self->MoveZoom();
        });
}

void MainCamera::MoveZoom() {
    const Bounds box = BoxBounds();
    Vector3 from = followTarget->position();
    // Puts the view's right and lower edges on those of the world: a right edge at 40 and a view
    // 16 wide give x = 32.
    Vector3 to{box.max().x - 0.5f * ViewWidth(), box.min().y + kDesignHalfHeight, from.z};
    float duration = Distance(from, to) / moveSpeedZoom;
    engine::Ref<MainCamera> self(this);
    engine::tween::Move(followTarget.get(), to, duration)
        ->SetEase(Ease::InOutSine)
        ->OnComplete([self] {
            if (self) self->OpeningDone();
        });
    // Set by name through SetNamedProperty, with the same duration as the move so that both end
    // together.
    engine::tween::Float(this, "orthoSize", kDesignHalfHeight, duration)->SetEase(Ease::InOutSine);
}

void MainCamera::FinishOpeningNow() {
    // The move runs on followTarget and the zoom on this component, so both are stopped; a move
    // left running would call OpeningDone a second time.
    engine::tween::KillTweensOf(followTarget.get());
    engine::tween::KillTweensOf(this);
    const Bounds box = BoxBounds();
    Vector3 p = followTarget->position();
    followTarget->SetPosition({box.max().x - 0.5f * ViewWidth(), box.min().y + kDesignHalfHeight, p.z});
    SetOrthoSize(kDesignHalfHeight);
    OpeningDone();
}

void MainCamera::OpeningDone() {
    if (confiner) confiner->SetEnabled(true);
    if (virtualCamera) virtualCamera->damping = {rememberedDamping_, rememberedDamping_};
    if (followTarget) lastPosition = followTarget->position();
    FitRangeToView();
    // Cleared before the callback, so its receiver already finds the opening finished.
    isAnimating = false;
    if (OnAnimationDone) OnAnimationDone();
}

void MainCamera::FitRangeToView() {
    // From now on the box is the range of followTarget: the world less one view.
    if (!followConfineBox) return;
    rangeViewWidth_ = ViewWidth();
    // A world 60 wide seen through a view of 16 leaves a range of 44; a view wider than the world
    // leaves 0, which pins the target.
    followConfineBox->SetSize({std::max(0.0f, worldWidth_ - rangeViewWidth_), kDesignHeight});
}

void MainCamera::Update() {
    // A positive aspect marks mini-game mode: only the zoom follows the screen's shape, and drags
    // are not read.
    if (miniGameAspect_ > 0) {
        engine::Camera* view = engine::Camera::main();
        if (view && view->aspect() != miniGameAspect_) {
            miniGameAspect_ = view->aspect();
            SetOrthoSize(MiniGameOrthoSize(miniGameAspect_));
        }
        return;
    }
    if (isAnimating || !followTarget) return;
    // A changed screen shape changes the range, so the target is brought back inside even when no
    // finger is down.
    if (followConfineBox && ViewWidth() != rangeViewWidth_) {
        FitRangeToView();
        const Bounds box = BoxBounds();
        Vector3 p = followTarget->position();
        p.x = std::clamp(p.x, box.min().x, box.max().x);
        followTarget->SetPosition(p);
    }
    if (!InputManager::TouchHold()) return;
    const Bounds box = BoxBounds();
    // Subtracted so that the world goes with the finger: a drag to the right moves the view left.
    Vector3 p = followTarget->position() - InputManager::GetInputDelta() * engine::Time::deltaTime();
    p.x = std::clamp(p.x, box.min().x, box.max().x);
    p.y = std::clamp(p.y, box.min().y, box.max().y);
    followTarget->SetPosition(p);
}

void MainCamera::PrepareCameraForMiniGame() {
    // A mini-game started during the opening move (from the command line) gets a still camera
    // at design size; the world comes back where the move would have ended.
    if (isAnimating && followTarget && followConfineBox) FinishOpeningNow();
    if (followTarget) lastPosition = followTarget->position();
    if (!virtualCamera) return;
    virtualCamera->follow = nullptr;
    // A mini-game owns the whole view around the origin; the world's bounds must not pull the
    // camera back into the world.
    if (confiner) confiner->SetEnabled(false);
    engine::Transform* cam = virtualCamera->transform();
    cam->SetPosition({0, 0, cam->position().z});
    if (engine::Camera* view = engine::Camera::main()) {
        miniGameAspect_ = view->aspect();
        SetOrthoSize(MiniGameOrthoSize(miniGameAspect_));
    }
}

float MainCamera::MiniGameOrthoSize(float screenAspect) {
    if (!(screenAspect > 0)) return kDesignHalfHeight;
    // A screen narrower than the design is zoomed out until the full design width fits: half the
    // design aspect doubles the half height. Wider screens keep the design height.
    return kDesignHalfHeight * std::max(1.0f, (kDesignWidth / kDesignHeight) / screenAspect);
}

void MainCamera::ResetCameraForMainMenu() {
    // Gives Update back to the world; if the screen changed shape meanwhile, its next run refits
    // the range.
    miniGameAspect_ = 0;
    if (followTarget) followTarget->SetPosition(lastPosition);
    if (!virtualCamera) return;
    engine::Transform* cam = virtualCamera->transform();
    // The camera is placed on the target before following resumes, so damping has no distance to
    // sweep from the origin.
    cam->SetPosition({lastPosition.x, lastPosition.y, cam->position().z});
    virtualCamera->follow = followTarget;
    // During the opening the size belongs to the running zoom and the confiner must stay off, so
    // both are left alone.
    if (!isAnimating) SetOrthoSize(kDesignHalfHeight);
    if (confiner && !isAnimating) confiner->SetEnabled(true);
}

bool MainCamera::GetNamedProperty(std::string_view name, engine::PropertyValue& out) const {
    if (name != "orthoSize") return false;
    out = orthoSize();
    return true;
}

bool MainCamera::SetNamedProperty(std::string_view name, const engine::PropertyValue& value) {
    // An unknown name or a value that is not a float is refused and changes nothing.
    if (name != "orthoSize" || !std::holds_alternative<float>(value)) return false;
    SetOrthoSize(std::get<float>(value));
    return true;
}

void MainCamera::DumpState(nlohmann::json& out) const {
    out["isAnimating"] = isAnimating;
    out["orthoSize"] = orthoSize();
    out["lastPosition"] = {lastPosition.x, lastPosition.y, lastPosition.z};
    if (followTarget) {
        Vector3 p = followTarget->position();
        out["followTarget"] = {p.x, p.y, p.z};
    }
}
