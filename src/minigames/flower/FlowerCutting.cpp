/*
 * Watches for the scissors to touch the finished flower, cuts it, and lets the finger carry it to
 * a character or fade away. Setup must come first, as the other methods use garden_ unchecked.
 * CutRoutine waits for the cut and then starts MoveFlowerRoutine on the garden, so the scissors go
 * home while the flower already follows the finger. MoveFlowerRoutine closes the cycle through
 * StartNewCycle. The scissors' callbacks maintain isScissorSelected_, which CutRoutine reads each
 * frame.
 */
#include "minigames/flower/FlowerCutting.h"

#include "input/InputManager.h"
#include "minigames/flower/FlowerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"
#include "services/audio/AudioHelpers.h"
#include "services/effects/AnimateAlpha.h"
#include "services/effects/BounceShowChildren.h"

using namespace engine;
using EHelp = FlowerController::EHelp;

void FlowerCutting::Setup(FlowerController& garden) {
    garden_ = &garden;
    if (FlowerScissor* scissor = garden.scissor.get()) {
        // The scissors' checks are single slots: a handle on the garden lets scissors that
        // outlive it go on as if nobody asked.
        Ref<FlowerController> self = &garden;
        scissor->OnSelect = [self](FlowerScissor* s) { return self ? self->cutting().OnScissorSelect(s) : true; };
        scissor->OnDrop = [self](FlowerScissor* s) { return self ? self->cutting().OnScissorDrop(s) : true; };
    }
}

Routine FlowerCutting::CutRoutine(Ref<Flower> flower) {
    if (!flower) co_return;
    finishedFlower_ = flower;
    // Measured once, so the flower has to stay where it is until the cut. Without a collider a
    // small box at its position serves instead.
    cutArea_ = flower->collider2D() ? flower->collider2D()->bounds() : Bounds{flower->transform()->position(), {1, 1, 0}};

    while (true) {
        co_await Wait::EndOfFrame();
        if (!flower) co_return;
        FlowerScissor* scissor = garden_->scissor.get();
        // The scissors are fetched anew each frame and count only while selected and held, so
        // lying over the stem does not cut.
        if (!InputManager::TouchHold() || !isScissorSelected_ || !scissor || !scissor->cutNode) continue;
        const Vector3 c = scissor->cutNode->position();
        // Depth is ignored; only x and y have to lie inside the area.
        if (c.x >= cutArea_.min().x && c.x <= cutArea_.max().x && c.y >= cutArea_.min().y && c.y <= cutArea_.max().y) break;
    }

    AudioHelpers::PlayIfSet(garden_->audioFlowerCut);
    // Together with finishedFlower_ this lets the garden offer the DragFlower hint.
    isFlowerCut_ = true;
    garden_->GetHelpController().Complete(static_cast<int>(EHelp::Scissors), true);
    if (GameObject* stump = flower->Cut(garden_->scissor->cutNode->position())) {
        stump->AddComponent<AnimateAlpha>()->Play(1, {1, 0});
        // Removed after the same second that its fade takes.
        Destroy(stump, 1);
    }
    isScissorSelected_ = false;
    // Started separately, not awaited, so the flower follows the finger during the quarter second
    // before the scissors leave.
    garden_->StartRoutine(MoveFlowerRoutine(flower));
    co_await Wait::Seconds(0.25f);
    if (!garden_->scissor) co_return;
    // Gives the scissors their old parent back before they are sent home.
    HandleScissorDrop();
    Ref<FlowerController> self = garden_;
    // Set before Return, so that even an immediate arrival is noticed.
    garden_->scissor->OnReturned = [self](FlowerScissor* s) {
        if (self) self->cutting().OnScissorReturned(s);
    };
    garden_->scissor->Return(true);
}

Routine FlowerCutting::MoveFlowerRoutine(Ref<Flower> flower) {
    if (flower) flower->MoveToLayer("UI Overlay");
    Ref<FlowerCharacter> receiver;
    // Counts down only while nothing touches the screen; each held frame refills it, so the flower
    // fades only after kFloatTime without a finger.
    float floatTimer = kFloatTime;
    while (flower) {
        co_await Wait::EndOfFrame();
        if (!flower) break;
        if (InputManager::TouchHold()) {
            floatTimer = kFloatTime;
            flower->SetPosition(InputManager::GetWorldPosition());
        } else if (InputManager::TouchUp()) {
            const Vector2 at = InputManager::GetWorldPosition().xy();
            // Tested only in the frame of release. Where characters overlap, the first in the list
            // receives the flower.
            for (auto& c : garden_->characters)
                if (c && c->collider2D() && c->collider2D()->OverlapPoint(at)) {
                    receiver = c;
                    break;
                }
        } else {
            floatTimer -= Time::deltaTime();
        }
        if (receiver || floatTimer < 0) break;
    }
    if (receiver && flower) {
        AudioHelpers::PlayIfSet(garden_->audioFlowerPlaced);
        receiver->Attach(flower.get());
        // The receiver is glad about the present.
        if (CharacterAnimator* a = receiver->Animator()) a->PlayAnimation(CharacterAnimator::EAnimation::Special, 1);
        garden_->GetHelpController().Complete(static_cast<int>(EHelp::DragFlower), true);
    } else if (flower) {
        flower->gameObject()->AddComponent<AnimateAlpha>()->Play(0.5f, {1, 0});
        Destroy(flower->gameObject(), 0.5f);
    }
    // From here the garden's Scissors and DragFlower hints are refused.
    finishedFlower_ = nullptr;
    // Covers the half-second fade before the tray returns. This point is also reached when the
    // flower vanished, so the cycle still goes on.
    co_await Wait::Seconds(0.5f);
    garden_->StartNewCycle();
}

Routine FlowerCutting::SwitchParentRoutine() {
    co_await Wait::EndOfFrame();
    FlowerScissor* scissor = garden_->scissor.get();
    if (!scissor) co_return;
    // Remembered for HandleScissorDrop, which puts the scissors back under it. The move itself
    // keeps their place in the world.
    scissorParent_ = scissor->transform()->parent();
    scissor->transform()->SetParent(garden_->transform(), true);
}

bool FlowerCutting::OnScissorSelect(FlowerScissor* scissors) {
    isScissorSelected_ = true;
    AudioHelpers::PlayIfSet(garden_->audioScissorsSelect);
    if (scissors) tween::RotateLocal(scissors->transform(), {0, 0, -90}, 0.25f);
    PlayCharacter(CharacterAnimator::EAnimation::Special);
    garden_->StartRoutine(SwitchParentRoutine());
    return true;
}

bool FlowerCutting::OnScissorDrop(FlowerScissor*) {
    HandleScissorDrop();
    return true;
}

void FlowerCutting::HandleScissorDrop() {
    AudioHelpers::PlayIfSet(garden_->audioScissorsDrop);
    if (FlowerScissor* scissor = garden_->scissor.get()) {
        // A drop within 0.25 s of picking up would otherwise leave the turn from OnScissorSelect
        // running.
        tween::KillTweensOf(scissor->transform());
        // Still empty if the first drop comes before SwitchParentRoutine has run; the scissors
        // then keep their present parent.
        if (scissorParent_) scissor->transform()->SetParent(scissorParent_.get(), true);
    }
    PlayCharacter(CharacterAnimator::EAnimation::Idle);
    isScissorSelected_ = false;
}

// Serves a single return: it clears its own slot, and CutRoutine fills it again at the next cut.
void FlowerCutting::OnScissorReturned(FlowerScissor* scissors) {
    PlayCharacter(CharacterAnimator::EAnimation::Idle);
    if (scissors) scissors->OnReturned = nullptr;
}

void FlowerCutting::PlayCharacter(CharacterAnimator::EAnimation animation) {
    if (!garden_->characterScissor) return;
    if (CharacterAnimator* a = garden_->characterScissor->Animator()) a->PlayAnimation(animation, 1);
}
