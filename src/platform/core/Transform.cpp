/*
 * Places objects in a tree by combining each local position, rotation and scale with the parent's,
 * and lays out rectangles against the parent rectangle. Transform's setters store local values and
 * mark the transform and its descendants dirty; the world matrix is rebuilt on the next read,
 * parents first. The tree itself belongs to GameObject, so hierarchy calls go through it.
 * RectTransform derives its local position from anchors, so ResolveLocal has to run before
 * localPosition_ is used.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"

namespace engine {

Transform::Transform() = default;

// The cached matrix is not copied: the copy starts dirty and computes its own on first read.
Transform::Transform(const Transform& other)
    : Component(other), localPosition_(other.localPosition_), localRotation_(other.localRotation_),
      localScale_(other.localScale_) {
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(Quaternion q) {
    localRotation_ = q.Normalized();
    MarkDirty();
}

void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    MarkDirty();
}

void Transform::SetPosition(Vector3 p) {
    Transform* up = parent();
    // SetLocalPosition is virtual, so a RectTransform turns the converted point into an anchored
    // position.
    SetLocalPosition(up ? up->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    for (Transform* t = parent(); t; t = t->parent()) q = t->localRotation_ * q;
    return q;
}

void Transform::SetRotation(Quaternion q) {
    Transform* up = parent();
    SetLocalRotation(up ? up->rotation().Inverse() * q : q);
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        ResolveLocal();
        Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        // The recursion clears the ancestors' flags first, so a clean transform has clean
        // ancestors. MarkDirty relies on this when it stops early.
        Transform* up = parent();
        world_ = up ? up->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

void Transform::MarkDirty() {
    if (dirty_) return;  // descendants of a dirty transform are dirty already
    dirty_ = true;
    if (GameObject* go = gameObject())
        for (GameObject* child : go->children()) child->transform()->MarkDirty();
}

Transform* Transform::parent() const {
    GameObject* go = gameObject();
    return go && go->parent() ? go->parent()->transform() : nullptr;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    gameObject()->SetParent(p ? p->gameObject() : nullptr, worldPositionStays);
}

int Transform::childCount() const { return gameObject()->childCount(); }

Transform* Transform::GetChild(int index) const { return gameObject()->GetChild(index)->transform(); }

int Transform::GetSiblingIndex() const { return gameObject()->GetSiblingIndex(); }

void Transform::SetSiblingIndex(int index) { gameObject()->SetSiblingIndex(index); }

void Transform::SetAsLastSibling() { gameObject()->SetSiblingIndex(1 << 30); }

// Takes one name per step: "a/b" looks for child a, then for b under it. The first child with a
// matching name is final; a later sibling of the same name is not tried. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const GameObject* at = gameObject();
    while (at && !path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* child : at->children())
            if (child->name() == part) { next = child; break; }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at && at != gameObject() ? at->transform() : nullptr;
}

// A transform counts as its own child here; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::root() const {
    Transform* t = const_cast<Transform*>(this);
    while (Transform* up = t->parent()) t = up;
    return t;
}

// --- RectTransform -------------------------------------------------------------------------

Vector2 RectTransform::ParentSize() const {
    if (isRoot_) return rootSize_;
    auto* up = dynamic_cast<RectTransform*>(parent());
    return up ? up->rect().size() : Vector2{};
}

Rect RectTransform::rect() const {
    Vector2 ps = ParentSize();
    // Parent width 200, anchors 0 and 1 and sizeDelta -20 give width 180; pivot 0.5 then puts x at
    // -90.
    Vector2 size = isRoot_ ? rootSize_
                           : Vector2{ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                                     ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::ResolveLocal() const {
    if (isRoot_) return;  // the canvas places its root itself
    auto* up = dynamic_cast<RectTransform*>(parent());
    if (!up) {
        localPosition_ = anchoredPosition_;
        return;
    }
    Rect pr = up->rect();
    // The anchor reference point: where this rect's pivot sits when the anchored position is 0.
    Vector2 lo{pr.x + pr.width * anchorMin_.x, pr.y + pr.height * anchorMin_.y};
    Vector2 hi{pr.x + pr.width * anchorMax_.x, pr.y + pr.height * anchorMax_.y};
    // With pr.x -100, width 200, anchors 0 and 1 and pivot 0.25, ref.x is -100 + 200 * 0.25 = -50.
    Vector2 ref = lo + Vector2{(hi.x - lo.x) * pivot_.x, (hi.y - lo.y) * pivot_.y};
    localPosition_ = {ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, anchoredPosition_.z};
}

void RectTransform::SetLocalPosition(Vector3 p) {
    Vector3 now = localPosition();
    // Moves the anchored position by the same delta, since ResolveLocal would overwrite a value
    // written only to localPosition_. The root skips that step, so it stores p directly.
    anchoredPosition_ += p - now;
    if (isRoot_) localPosition_ = p;
    Changed();
}

}  // namespace engine
