/*
 * Staggers one tween per child and tracks the whole run with a single routine. Show refuses a
 * repeat in the running direction and starts Transition, which settles any layout, records resting
 * places, orders the children, launches the tweens and then waits out their total time before the
 * callback and the closing steps. Resting scales and positions are stored once and reused, because
 * after a hide the children no longer stand at rest. The first enabling must record the scales
 * before any transition changes them.
 */
#include "services/effects/BounceShowChildren.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/RectTransform.h"
#include "platform/physics/Collider2D.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LayoutRebuilder.h"
#include "utilities/ExtensionMethods.h"

using engine::RectTransform;
using engine::Transform;
using engine::Vector3;

namespace {

// UI children move by their anchored position; plain children by their local position.
Vector3 Anchored(const Transform* t) {
    if (auto* r = dynamic_cast<const RectTransform*>(t)) return r->anchoredPosition3D();
    return t->localPosition();
}

void SetAnchored(Transform* t, Vector3 p) {
    if (auto* r = dynamic_cast<RectTransform*>(t)) r->SetAnchoredPosition3D(p);
    else t->SetLocalPosition(p);
}

engine::Tween* TweenAnchored(Transform* t, Vector3 to, float duration) {
    if (auto* r = dynamic_cast<RectTransform*>(t)) return engine::tween::Vector3(r, "anchoredPosition3D", to, duration);
    return engine::tween::MoveLocal(t, to, duration);
}

}  // namespace

void BounceShowChildren::OnEnable() {
    // Recorded even when the first show is skipped. A child whose index lies beyond this list
    // later keeps the scale it has.
    if (!scalesRecorded_) {
        scalesRecorded_ = true;
        childScales.clear();
        for (engine::GameObject* child : gameObject()->children()) childScales.push_back(child->transform()->localScale());
    }
    if (ingoreFirstEnble) {
        ingoreFirstEnble = false;
        return;
    }
    Show(true, firstDelay);
}

// A transition cut off by deactivation never clears the flag itself, and if it stayed set, the
// next Show in the same direction would be refused.
void BounceShowChildren::OnDisable() { isInTransition = false; }

void BounceShowChildren::Show(bool show, float waitTime, std::function<void()> onDone) {
    if (isInTransition && isShowing == show) {
        engine::Log::Error("Is in transition!");
        return;
    }
    isShowing = show;
    StartRoutine(Transition(show, waitTime, std::move(onDone)));
}

engine::Routine BounceShowChildren::Transition(bool show, float waitTime, std::function<void()> onDone) {
    isInTransition = true;
    std::vector<engine::Ref<Transform>> children;
    for (engine::GameObject* child : gameObject()->children()) children.emplace_back(child->transform());

    if (engine::Ref<engine::LayoutGroup> layout = GetComponent<engine::LayoutGroup>()) {
        // Scaled to zero so the children are not seen standing at their final places during the
        // frame the layout needs. The loop after this block gives them their recorded scales back.
        for (auto& child : children) child->SetLocalScale(Vector3::zero());
        if (auto* rect = dynamic_cast<RectTransform*>(transform())) engine::LayoutRebuilder::Rebuild(*rect);
        co_await engine::Wait::EndOfFrame();
        // The children keep the places the layout gave them; from now on they move freely.
        if (layout) engine::DestroyImmediate(layout.get());
        // Children may have died during the wait, and the code below uses each one without a
        // check.
        std::erase_if(children, [](const engine::Ref<Transform>& c) { return !c; });
    }

    for (size_t i = 0; i < children.size(); ++i) {
        Transform* child = children[i].get();
        // Scales are matched by sibling index, so the children must keep the order they had at the
        // first enabling; positions go by instance id and do not depend on it.
        const int index = child->GetSiblingIndex();
        if (index >= 0 && static_cast<size_t>(index) < childScales.size())
            child->SetLocalScale(childScales[static_cast<size_t>(index)]);
        // try_emplace keeps the first entry. A child resting at y 100 and hidden at y -500 is
        // still shown at 100 next time, not at the place where the hide left it.
        startPositions.try_emplace(child->GetInstanceID(), Anchored(child));
    }

    switch (show ? showType : hideType) {
        case EShowType::Normal: break;
        case EShowType::Reverse: std::reverse(children.begin(), children.end()); break;
        case EShowType::Random: ExtensionMethods::Shuffle(children); break;
        case EShowType::Height:
            // Highest in the world first; the stable sort leaves children of equal height in
            // sibling order.
            std::stable_sort(children.begin(), children.end(), [](const engine::Ref<Transform>& a, const engine::Ref<Transform>& b) {
                return a->position().y > b->position().y;
            });
            break;
    }

    if (type != EType::Vertical && type != EType::Horizontal && type != EType::Scale) throw std::runtime_error("Unknown type!");
    const float time = show ? duration : durationHide;
    const engine::Ease ease = show ? easeTypeShow : easeTypeHide;
    // Without a startNode the children slide from and to zero on the moving axis.
    const Vector3 node = startNode ? Anchored(startNode.get()) : Vector3::zero();
    for (size_t i = 0; i < children.size(); ++i) {
        Transform* child = children[i].get();
        // With a delay of 0.15 and no waitTime, the third child (i = 2) starts at 0.3 seconds.
        const float at = delay * static_cast<float>(i) + waitTime;
        engine::Tween* tween = nullptr;
        if (type == EType::Scale) {
            const int index = child->GetSiblingIndex();
            const Vector3 rest = index >= 0 && static_cast<size_t>(index) < childScales.size()
                                     ? childScales[static_cast<size_t>(index)] : child->localScale();
            // The start value is set now, so a child waiting for its turn is not seen at the other end.
            child->SetLocalScale(show ? Vector3::zero() : rest);
            tween = engine::tween::Scale(child, show ? rest : Vector3::zero(), time);
        } else {
            const Vector3 rest = startPositions[child->GetInstanceID()];
            // Only the sliding axis and z come from the node. For a rest of (30, 100) and a node
            // at (0, -500), Vertical gives (30, -500) and Horizontal gives (0, 100).
            const Vector3 away = type == EType::Vertical ? Vector3{rest.x, node.y, node.z} : Vector3{node.x, rest.y, node.z};
            SetAnchored(child, show ? away : rest);
            tween = TweenAnchored(child, show ? rest : away, time);
        }
        tween->SetDelay(at)->SetEase(ease)->SetUpdate(engine::UpdateType::Late);
        // The sound is scheduled one clip length after the child's start: a start at 0.3 with a
        // 0.4 second clip plays at 0.7.
        if (show && playChildAudio)
            if (auto* source = child->gameObject()->GetComponent<engine::AudioSource>(); source && source->clip)
                source->PlayDelayed(at + source->clip->length());
    }

    // One delay longer than the last tween needs: four children with duration 1 and delay 0.15
    // finish at 1.45, and the wait is 1.6.
    co_await engine::Wait::Seconds(waitTime + time + delay * static_cast<float>(children.size()));
    // Cleared before the callback, so onDone may call Show in the same direction without being
    // refused.
    isInTransition = false;
    if (onDone) onDone();
    if (renableCollidersOnDone)
        for (auto& child : children)
            if (child)
                if (auto* collider = child->gameObject()->GetComponent<engine::Collider2D>()) {
                    collider->SetEnabled(false);
                    collider->SetEnabled(true);
                }
    if (destroyOnDone) engine::Destroy(this);
}

void BounceShowChildren::DumpState(nlohmann::json& out) const {
    out["isShowing"] = isShowing;
    out["isInTransition"] = isInTransition;
}
