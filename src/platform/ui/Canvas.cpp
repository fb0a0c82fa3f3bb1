/*
 * Fits each root canvas to the screen, draws its subtree and finds the graphic under a screen
 * point. OnEnable enters the canvas in a shared list and with the render system, and OnDisable or
 * the destructor takes it out of both. Draw runs UpdateCanvas before DrawTree, so the picture
 * follows the camera and layout of that moment. DrawTree and HitTree walk the hierarchy in the
 * same order, so of the graphics hit, the one drawn last wins.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/RectTransform.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SortingLayer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/ScreenView.h"

namespace engine {

namespace {

std::vector<Canvas*>& Listed() {
    static std::vector<Canvas*> list;
    return list;
}

const RectMask* EnabledMask(const GameObject* go) {
    const RectMask* mask = go->GetComponent<RectMask>();
    return mask && mask->enabled() ? mask : nullptr;
}

// The canvas groups on one object, applied to the running alpha and raycast-blocking state.
void ApplyGroups(const GameObject* go, float& alpha, bool& blocks) {
    // Component order counts: a group that ignores its parents replaces the running values, and
    // later groups combine with them. An incoming alpha of 0.5 and a group of 0.8 give 0.4, or 0.8
    // if the group ignores its parents.
    for (const auto& c : go->components()) {
        auto* g = dynamic_cast<const CanvasGroup*>(c.get());
        if (!g || !g->enabled()) continue;
        if (g->ignoreParentGroups()) {
            alpha = g->alpha();
            blocks = g->blocksRaycasts();
        } else {
            alpha *= g->alpha();
            blocks = blocks && g->blocksRaycasts();
        }
    }
}

Rect ScreenBox(const RenderContext& context, const RectTransform& rect) {
    Vector3 corners[4];
    RectTransformUtility::GetWorldCorners(rect, corners);
    Vector3 s = context.WorldToScreen(corners[0]);
    Vector2 lo{s.x, s.y}, hi = lo;
    for (int i = 1; i < 4; ++i) {
        s = context.WorldToScreen(corners[i]);
        lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
        hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
    }
    return Rect::MinMax(lo, hi);
}

// alpha is passed by value, so a group affects its own object and descendants but not siblings.
void DrawTree(GameObject* go, RenderContext& context, float alpha) {
    if (!go->activeInHierarchy()) return;
    bool blocks = true;
    ApplyGroups(go, alpha, blocks);
    const RectMask* mask = EnabledMask(go);
    auto* rect = dynamic_cast<RectTransform*>(go->transform());
    if (mask && rect) context.PushClip(ScreenBox(context, *rect));
    // Drawing changes nothing in the tree, so the walk needs no copies (no allocations per frame).
    for (const auto& c : go->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled())
            Engine::Guard(go->name(), [&] { g->Draw(context, alpha); });
    for (GameObject* child : go->children()) DrawTree(child, context, alpha);
    // Same condition as the push, so that siblings drawn next do not inherit this clip.
    if (mask && rect) context.PopClip();
}

void HitTree(const GameObject* go, Vector2 screen, const Camera* camera, bool blocks, Graphic*& top) {
    if (!go->activeInHierarchy()) return;
    float alpha = 1;
    ApplyGroups(go, alpha, blocks);
    if (EnabledMask(go)) {
        auto* rect = dynamic_cast<const RectTransform*>(go->transform());
        if (rect && !RectTransformUtility::RectangleContainsScreenPoint(*rect, screen, camera)) return;
    }
    // Only this object's graphics are skipped when blocks is false; the children are still walked,
    // since a group below that ignores its parents can turn blocking on again.
    if (blocks)
        for (const auto& c : go->components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled() && g->raycastTarget() && g->Raycast(screen, camera))
                top = g;  // later is on top
    for (const GameObject* child : go->children()) HitTree(child, screen, camera, blocks, top);
}

}  // namespace

Canvas::Canvas() : sortingLayerID_(SortingLayer::NameToID("UI")) {}

// listed_ is not copied: the copy starts unlisted, and its own OnEnable has to register it.
Canvas::Canvas(const Canvas& other)
    : Component(other),
      RenderDrawer(other),
      sortingLayerID_(other.sortingLayerID_),
      sortingOrder_(other.sortingOrder_),
      referenceResolution_(other.referenceResolution_),
      match_(other.match_),
      planeDistance_(other.planeDistance_),
      scaleFactor_(other.scaleFactor_),
      size_(other.size_) {}

Canvas::~Canvas() {
    if (listed_) {
        std::erase(Listed(), this);
        RenderSystem::RemoveDrawer(this);
    }
}

std::string Canvas::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID_); }

void Canvas::SetSortingLayerName(std::string_view name) {
    int id = SortingLayer::NameToID(name);
    if (id < 0) {
        Log::Warning("Unknown sorting layer: " + std::string(name));
        return;
    }
    sortingLayerID_ = id;
}

// The floor of 1 keeps UpdateCanvas from dividing by zero.
void Canvas::SetReferenceResolution(Vector2 size) { referenceResolution_ = {std::max(1.0f, size.x), std::max(1.0f, size.y)}; }

bool Canvas::isRootCanvas() const {
    for (const GameObject* at = gameObject()->parent(); at; at = at->parent())
        if (at->GetComponent<Canvas>()) return false;
    return true;
}

const std::vector<Canvas*>& Canvas::allCanvases() { return Listed(); }

void Canvas::OnEnable() {
    if (!dynamic_cast<RectTransform*>(transform()))
        Log::Error("Canvas needs a UI object (made with GameObject::CreateUI): " + name());
    if (!listed_) {
        Listed().push_back(this);
        RenderSystem::AddDrawer(this);
    }
    listed_ = true;
    EventSystem::Get();  // pointer events and the per-frame canvas update
    UpdateCanvas();
}

void Canvas::OnDisable() {
    if (listed_) {
        std::erase(Listed(), this);
        RenderSystem::RemoveDrawer(this);
    }
    listed_ = false;
}

void Canvas::UpdateCanvas() {
    auto* root = dynamic_cast<RectTransform*>(transform());
    if (!root || !isRootCanvas()) return;
    ScreenView view = ScreenView::Of(Camera::main());
    Vector2 screen = view.screenSize;
    float byWidth = screen.x / referenceResolution_.x, byHeight = screen.y / referenceResolution_.y;
    // On a 1920 x 1080 screen with the default reference, byWidth is 0.9375 and byHeight 0.703125;
    // Expand takes the smaller, which gives a size of about 2730.7 x 1536 units.
    switch (match_) {
        case EMatch::Expand: scaleFactor_ = std::min(byWidth, byHeight); break;
        case EMatch::Height: scaleFactor_ = byHeight; break;
        case EMatch::Width: scaleFactor_ = byWidth; break;
    }
    size_ = screen / scaleFactor_;

    // From here on each transform setter runs only on a difference, so an unchanged canvas leaves
    // its transform untouched.
    if (!root->isRoot() || !(root->rect().size() == size_)) root->SetRootSize(size_);
    if (!(root->pivot() == Vector2{0.5f, 0.5f})) root->SetPivot({0.5f, 0.5f});
    // The plane: centred on the view, turned with it, one canvas unit = this many world units.
    float unit = view.viewSize().y / size_.y;
    Vector3 position = view.position + view.forward() * planeDistance_;
    if (!(root->position() == position)) root->SetPosition(position);
    // q and -q are the same rotation, hence the absolute value; a dot product near 1 means the two
    // already agree.
    if (std::abs(Quaternion::Dot(root->rotation(), view.rotation)) < 1 - 1e-6f) root->SetRotation(view.rotation);
    Vector3 scale{unit, unit, unit};
    // The local scale is divided by the parent's, so the world scale comes out as unit: 0.01 under
    // a parent scaled by 2 is stored as 0.005. The 1e-6 floor avoids division by zero.
    if (Transform* parent = root->parent()) {
        Vector3 p = parent->lossyScale();
        scale = {unit / std::max(1e-6f, p.x), unit / std::max(1e-6f, p.y), unit / std::max(1e-6f, p.z)};
    }
    if (!(root->localScale() == scale)) root->SetLocalScale(scale);

    // Last, because the layout works from the root size set above.
    LayoutRebuilder::Rebuild(*root);
}

void Canvas::ForceUpdateCanvases() {
    // Walks a copy, as a canvas enabled or disabled during an update changes the list.
    for (Canvas* c : std::vector<Canvas*>(Listed())) c->UpdateCanvas();
}

Graphic* Canvas::Raycast(Vector2 screen, const Camera* camera) const {
    if (!isRootCanvas() || !isActiveAndEnabled()) return nullptr;
    Graphic* top = nullptr;
    // The walk starts at the canvas itself, so groups and masks on objects above it have no say.
    HitTree(gameObject(), screen, camera, true, top);
    return top;
}

std::optional<SortKey> Canvas::sortKey() const { return SortKey{sortingLayerID_, sortingOrder_}; }

void Canvas::Draw(RenderContext& context) {
    // Nested canvases are registered as drawers too, but return here; the outer canvas's DrawTree
    // paints their graphics.
    if (!isRootCanvas() || !isActiveAndEnabled()) return;
    UpdateCanvas();
    DrawTree(gameObject(), context, 1);
}

void Canvas::DumpState(nlohmann::json& out) const {
    out["sortingLayer"] = sortingLayerName();
    out["sortingOrder"] = sortingOrder_;
    out["match"] = kMatchNames[static_cast<size_t>(match_)];
    out["size"] = {size_.x, size_.y};
    out["scaleFactor"] = scaleFactor_;
}

}  // namespace engine
