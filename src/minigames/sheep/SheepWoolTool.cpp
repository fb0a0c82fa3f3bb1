/*
 * Turns the position of a dragged item into work on the sheep's coat. On each position update the
 * shared scan keeps or replaces the held tuft, then calls OnWoolInteraction or
 * OnNoWoolInteraction, which the dryer, scissors and dye fill in. The decoration uses the same
 * held tuft but acts on release, through OnCanUse and OnUse. Start must have found the controller
 * before the scan does anything.
 */
#include "minigames/sheep/SheepWoolTool.h"

#include <exception>

#include "platform/anim/AnimationClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"
#include "utilities/Binder.h"

using namespace engine;
using Pelkin::Core::Binder;

// --- common scan -----------------------------------------------------------------------------

void SheepWoolTool::Start() {
    if (!scanTransform) scanTransform = transform();
    try {
        controller = Binder::GetInstance<SheepWoolController>();
    } catch (const std::exception&) {
        controller = nullptr;  // no coat in this scene: the tool only follows the finger
    }
    // A tuft can vanish through water or another tool, so the held one is let go as soon as it is
    // reported gone.
    SheepWool::OnGone.Add(this, [this](SheepWool* gone) {
        if (wool.get() == gone) wool = nullptr;
    });
}

void SheepWoolTool::OnDestroy() { SheepWool::OnGone.Remove(this); }

Vector3 SheepWoolTool::ScanPoint() const { return scanTransform ? scanTransform->position() : transform()->position(); }

void SheepWoolTool::OnPositionUpdate() {
    if (!controller) return;
    const Vector3 scan = ScanPoint();
    SheepWool* held = CurrentWool();
    // A held tuft is kept while it lies within stickDistance, which avoids flicker between
    // neighbours. stickDistance is a plain distance, but scanDistance is squared: 0.25 reaches 0.5
    // units.
    if (!held || (held->transform()->position() - scan).magnitude() > stickDistance) {
        wool = controller->FindWool(scan, scanDistance, [this](SheepWool* w) { return OnFindWoolCheck(w); });
    }
    if (CurrentWool())
        OnWoolInteraction();
    else
        OnNoWoolInteraction();
}

// --- hair dryer ------------------------------------------------------------------------------

void SheepDryer::OnSelect() {
    if (!dryerAudio) return;
    // Starts almost silent and fades up to full volume over one second.
    dryerAudio->volume = 0.01f;
    dryerAudio->Play();
    tween::Float(dryerAudio.get(), "volume", 1, 1)->SetEase(Ease::OutSine);
}

// Passes over full-grown tufts with no growth point left, so the scan can settle on one the dryer
// can still work on.
bool SheepDryer::OnFindWoolCheck(SheepWool* candidate) { return !candidate->IsMaxSize() || candidate->HasNodes(); }

void SheepDryer::OnWoolInteraction() {
    SheepWool* target = CurrentWool();
    if (!target->IsMaxSize()) {
        target->Increase(woolIncreaseSpeed * Time::deltaTime());
        return;
    }
    if (target->HasNodes() && controller) {
        // A range of 0 lifts the limit, so the nearest growth point is found however far it is
        // from the scan point.
        if (std::optional<Vector3> node = target->GetClosestNodePosition(ScanPoint(), 0)) {
            // The new tuft becomes the held one and grows on the next update. At the tuft limit
            // this is null and the next update scans again.
            wool = controller->AddWool(*node);
            return;
        }
    }
    OnNoWoolInteraction();
}

void SheepDryer::OnNoWoolInteraction() {
    if (!controller) return;
    // Lets a bald sheep regrow: with no tuft in reach, a root place near the scan point is filled.
    if (std::optional<Vector3> root = controller->FindClosestFreeRootNode(ScanPoint(), scanDistance))
        controller->AddWool(*root);
}

// --- scissors --------------------------------------------------------------------------------

void SheepScissor::Awake() {
    if (!animator) animator = GetComponent<Animator>();
}

bool SheepScissor::HandleMessage(std::string_view name, const MessageArg& arg) {
    if (name != "PlayCut") return InventoryItem::HandleMessage(name, arg);
    if (audioSource) audioSource->Play();
    return true;
}

void SheepScissor::OnWoolInteraction() {
    // One routine serves the whole run of cuts and follows the held tuft itself, so a second must
    // not start beside it.
    if (isCutting) return;
    StartRoutine(CutRoutine(wool));
}

Routine SheepScissor::CutRoutine(Ref<SheepWool> target) {
    isCutting = true;
    while (true) {
        float length = 0;
        if (animator) {
            if (animator->controller) {
                auto clips = animator->controller->clips();
                if (!clips.empty() && clips.front()) length = clips.front()->length;
            }
            animator->Play(animationHash, 0, 0);
        }
        // The cut lands partway through the animation. With a 0.6 second clip and a delta of 0.5
        // it comes at 0.3, then the cooldown of 0.25 and the remaining 0.3 follow.
        co_await Wait::Seconds(length * cutVisualsDelta);
        // The tuft may have gone during the wait; then nothing is cut and no cooldown is spent.
        if (target && !target->isRemoved()) {
            SheepWool* cut = target.get();
            // With the default step, a full tuft goes 1, 0.75, 0.5, and the third cut asks for
            // 0.25, below the default minimum of 0.3.
            cut->Set(cut->scale() - cutScale);
            OnWoolCut.Raise(cut);
            co_await Wait::Seconds(cutCooldown + length * (1 - cutVisualsDelta));
        }
        if (!CurrentWool()) {
            isCutting = false;
            co_return;
        }
        // The scan may have moved to another tuft, so the next cut takes whatever is held now.
        target = wool;
    }
}

// --- dye -------------------------------------------------------------------------------------

void SheepDye::Colorize(SheepWool* target) {
    if (target->SetColor(color, false)) OnColorChanged.Raise(target);
}

void SheepDye::OnWoolInteraction() {
    SheepWool* target = CurrentWool();
    // Wool that already has this colour lets the dye through to the skin beneath the scan point.
    if (target->GetColor() == color) {
        OnNoWoolInteraction();
        return;
    }
    Colorize(target);
}

void SheepDye::OnNoWoolInteraction() {
    if (!controller) return;
    if (SheepWool* skin = controller->GetBodyWoolIfInRange(ScanPoint())) Colorize(skin);
}

// --- decoration ------------------------------------------------------------------------------

bool SheepDecoration::OnCanUse() {
    // Accepts the same three places that OnUse can hang the decoration on: tuft, head or skin.
    if (CurrentWool()) return true;
    return controller && (controller->GetHeadIfInRange(ScanPoint()) || controller->GetBodyWoolIfInRange(ScanPoint()));
}

void SheepDecoration::OnUse() {
    InventoryItem::OnUse();
    Vector3 p = transform()->position();
    transform()->SetPosition({p.x, p.y, 2});
    if (!controller) return;
    const Vector3 scan = ScanPoint();
    // The head is drawn in front of the coat and counts as skin: what lands on it hangs on the
    // skin and rides along with the head's nods.
    if (Transform* head = controller->GetHeadIfInRange(scan)) {
        if (SheepWool* skin = controller->bodyWool.get()) {
            transform()->SetParent(head);
            skin->Attach(this);
        }
        // The head takes precedence, so a tuft held at the same moment gets nothing.
        return;
    }
    SheepWool* target = CurrentWool();
    // Wool comes before skin, since the skin's area also lies under the coat.
    if (!target) target = controller->GetBodyWoolIfInRange(scan);
    if (target) target->Attach(this);
}
