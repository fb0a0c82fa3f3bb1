#pragma once
// Draggable<T>: an object that follows the finger while held and flies back to where it was
// picked up. T is the derived type; the callbacks get it, so a tool's owner can veto each phase
// (pick-up, every drag frame, the drop) or hear that the tool is home again.
//
// The object sits under a parent: drag positions, the return point and the offset to the finger
// are local positions in the parent's space. Derived classes that override Awake, Start, Update
// or OnDestroy call the base version.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "input/InputManager.h"
#include "input/OwnedTween.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tweens.h"

template <class T>
class Draggable : public engine::Component {
public:
    // Asked at touch-down; false refuses the pick-up.
    std::function<bool(T*)> OnSelect;
    // Asked every drag frame; false holds the object where it is.
    std::function<bool(T*)> OnRefresh;
    // Asked at release; false leaves the object where it was dropped.
    std::function<bool(T*)> OnDrop;
    // Told when the object is back at its return point.
    std::function<void(T*)> OnReturned;

    // Tuned: start already picked up.
    bool startSelected = false;
    // Fly back on release.
    bool autoReturn = true;
    // Speed of the flight back, local units per second.
    float returnSpeed = 100;
    // Tuned: keep the first return point instead of taking a new one at every pick-up.
    bool refreshReturnPointOnce = false;
    // Tuned: sorting layer while held; empty keeps the renderer's layer.
    std::string dragLayer;

    engine::Collider2D* collider2D() const { return collider2D_.get(); }
    bool isSelected() const { return isSelected_; }
    bool isReturning() const { return isReturning_; }

    // Picks the object up from code and puts it right under the finger (no offset).
    // ignoreRefreshPoint keeps the return point as it is.
    void ForceStartSelect(bool ignoreRefreshPoint) {
        StartSelect(ignoreRefreshPoint);
        offset = engine::Vector3{};
    }

    // Sends the object back to its return point (at once when it is within one unit), then
    // re-enables its collider; with disableOnDone this component is disabled when it arrives.
    // Does nothing with autoReturn off or before the first pick-up.
    virtual void Return(bool disableOnDone) {
        if (!autoReturn || !returnPoint) return;
        isSelected_ = false;
        isReturning_ = true;
        // No new pick-up while flying.
        if (collider2D_) collider2D_->SetEnabled(false);
        KillReturn();
        engine::Transform* t = transform();
        const engine::Vector3 target = *returnPoint;
        const float d = engine::Vector3::Distance(t->localPosition(), target);
        if (d > 1 && returnSpeed > 0) {
            const float seconds = d / returnSpeed;
            returnMove_ = engine::tween::MoveLocal(t, target, seconds)
                              ->SetEase(engine::Ease::InOutQuad)
                              ->OnComplete([this, disableOnDone] { Arrive(disableOnDone); });
            returnTurn_ = engine::tween::RotateLocal(t, engine::Vector3{}, seconds)->SetEase(engine::Ease::InOutQuad);
            return;
        }
        if (d > 1)
            engine::Log::Warning("Draggable return speed is not positive, returning at once: " + name());
        t->SetLocalRotation(engine::Quaternion::identity());
        t->SetLocalPosition(target);
        Arrive(disableOnDone);
    }

    void Awake() override {
        spriteRenderer = GetComponentInChildren<engine::SpriteRenderer>();
        collider2D_ = GetComponent<engine::Collider2D>();
        if (spriteRenderer) layerNormalId = spriteRenderer->sortingLayerID();
    }

    void Start() override {
        if (startSelected) StartSelect(false);
    }

    void Update() override {
        if (InputManager::TouchDown(gameObject())) {
            OnTouchDown();
            return;
        }
        if (!isSelected_) return;
        if (InputManager::TouchUp()) {
            OnTouchUp();
            return;
        }
        // A finger going down somewhere else drops what is held.
        if (InputManager::TouchDown() && InputManager::lastHitObject() != gameObject()) {
            OnTouchUp();
            return;
        }
        if (InputManager::TouchHold()) OnTouchDrag();
    }

    // A return in flight ends with its owner.
    void OnDestroy() override { KillReturn(); }

    void DumpState(nlohmann::json& out) const override {
        out["isSelected"] = isSelected_;
        out["isReturning"] = isReturning_;
    }

protected:
    Draggable() = default;

    virtual T* GetObject() = 0;
    // Vetoes of the derived class, asked before the callbacks.
    virtual bool Select() { return true; }
    virtual bool Refresh() { return true; }
    virtual bool Drop() { return true; }
    // The local position the object is about to take while dragged; derived tools clamp it.
    virtual engine::Vector3 FilterDragPosition(engine::Vector3 position) { return position; }
    // The finger's world position (z 0).
    virtual engine::Vector3 GetWorldPosition() { return InputManager::GetWorldPosition(); }

    // The first sprite renderer on the object or its children, found on creation.
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    // The renderer's sorting layer at creation.
    int layerNormalId = 0;
    // Local position to return to; none before the first pick-up.
    std::optional<engine::Vector3> returnPoint;
    // Local offset between the object and the finger, kept while dragging.
    engine::Vector3 offset;

private:
    void StartSelect(bool ignoreRefreshPoint) {
        // Picked up again in flight (from code): the flight is over, the collider comes back.
        if (isReturning_) {
            KillReturn();
            Reset(false);
        }
        isSelected_ = true;
        if (!dragLayer.empty() && spriteRenderer) spriteRenderer->SetSortingLayerName(dragLayer);
        const engine::Vector3 here = transform()->localPosition();
        if (!ignoreRefreshPoint && (!returnPoint || !refreshReturnPointOnce)) returnPoint = here;
        offset = here - GetDragPosition();
    }

    void OnTouchDown() {
        if (!enabled() || !Select()) return;
        if (OnSelect && !OnSelect(GetObject())) return;
        StartSelect(false);
    }

    void OnTouchDrag() {
        if (!isSelected_ || !Refresh()) return;
        if (OnRefresh && !OnRefresh(GetObject())) return;
        transform()->SetLocalPosition(FilterDragPosition(GetDragPosition() + offset));
    }

    void OnTouchUp() {
        isSelected_ = false;
        if (!Drop()) return;
        if (OnDrop && !OnDrop(GetObject())) return;
        Return(false);
    }

    // The finger's position in the parent's local space.
    engine::Vector3 GetDragPosition() {
        const engine::Vector3 world = GetWorldPosition();
        engine::Transform* parent = transform()->parent();
        return parent ? parent->InverseTransformPoint(world) : world;
    }

    void Arrive(bool disableOnDone) {
        Reset(disableOnDone);
        if (OnReturned) OnReturned(GetObject());
    }

    void Reset(bool disable) {
        if (disable) SetEnabled(false);
        isReturning_ = false;
        if (collider2D_) collider2D_->SetEnabled(true);
        if (spriteRenderer) spriteRenderer->SetSortingLayerID(layerNormalId);
    }

    void KillReturn() {
        returnMove_.Kill();
        returnTurn_.Kill();
    }

    engine::Ref<engine::Collider2D> collider2D_;
    bool isSelected_ = false;
    bool isReturning_ = false;
    OwnedTween returnMove_, returnTurn_;
};
