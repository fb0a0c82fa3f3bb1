/*
 * Routes static hint requests to one of two hand objects, and builds those hands. A request takes
 * the hand Choose picks from whether the first one's object is active, so that flag is what tells
 * a busy hand from a free one. Stopping goes to the hands through the claimed instance and drops
 * their callbacks.
 */
#include "services/hints/Helper.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Assets.h"
#include "platform/render/SpriteRenderer.h"

#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics2D.h"

void Helper::Awake() {
    if (!instance.Claim(this)) engine::Destroy(gameObject());
}

void Helper::OnDestroy() { instance.Release(this); }

// Runs alike on pause and on resume, since the flag is ignored; a hint cut off here never reaches
// its onExpire.
void Helper::OnApplicationPause(bool /*paused*/) {
    HideIndicator();
    CleanUp();
}

TapIndicator* Helper::Choose() {
    Helper* helper = instance.get();
    if (!helper) {
        engine::Log::Error("No Helper to show a hint with!");
        return nullptr;
    }
    TapIndicator* first = helper->tapIndicator.get();
    // With both hands showing, the second is handed out again and its earlier hint is dropped
    // without callback: three requests in a row go to first, second, second.
    if (first && first->gameObject()->activeSelf()) return helper->tapIndicator2.get();
    return first;
}

void Helper::DisplayIndicator(const Hint& hint) {
    // When there is no hand to use, onExpire is never called.
    if (TapIndicator* indicator = Choose())
        indicator->Show(hint.type, engine::Color::white(), hint.at, hint.to, hint.speed, hint.text, hint.iterations,
                        hint.onExpire, false);
}

void Helper::DisplayIndicatorRotate(engine::Vector3 center, engine::Vector3 startAt, float degrees, float speed,
                                    int iterations, std::function<void(bool)> onExpire) {
    // The count is taken literally: 0 or less ends the hint as run out without a circle, where a
    // tap or drag falls back to the hand's own count.
    if (TapIndicator* indicator = Choose()) indicator->ShowRotate(center, startAt, degrees, speed, std::move(onExpire), iterations);
}

void Helper::HideIndicator() {
    Helper* helper = instance.get();
    if (!helper) return;
    if (helper->tapIndicator) helper->tapIndicator->Stop(false, false);
    if (helper->tapIndicator2) helper->tapIndicator2->Stop(false, false);
}

void Helper::CleanUp() {
    if (instance) instance->HideShowingHands();
}

void Helper::HideShowingHands() {
    for (TapIndicator* indicator : {tapIndicator.get(), tapIndicator2.get()})
        if (indicator && indicator->gameObject()->activeSelf()) indicator->Stop(false, false);
}

void Helper::StopHelping() {
    if (!instance) return;
    HideIndicator();
    CleanUp();
}

namespace {
// The hand art: the fingertip is the point the hint shows.
constexpr const char* kHandArt = "art/hints/hand.svg";
constexpr const char* kShadowArt = "art/hints/hand_shadow.svg";
// Shared by hand and shadow so they line up; scaling works around the pivot, so a press keeps the
// fingertip on its point.
const engine::Vector2 kFingertipPivot{0.30f, 0.96f};

TapIndicator* BuildHand(const std::string& name, engine::GameObject* parent, int order) {
    engine::GameObject* hand = engine::GameObject::Create(name, parent);
    // Hidden until a hint shows; the indicator wakes at its first showing, so tuned values set
    // after building still count.
    hand->SetActive(false);
    // Never the object under a touch: the child must reach what the hand points at.
    hand->SetLayer(2);  // "Ignore Raycast"

    engine::GameObject* shadow = engine::GameObject::Create("Shadow", hand);
    // As a child, the shadow hides, moves and scales with the hand: at scale 0.75 this offset
    // shrinks to 0.06, -0.075.
    shadow->transform()->SetLocalPosition({0.08f, -0.1f, 0});
    auto* shadowRenderer = shadow->AddComponent<engine::SpriteRenderer>();
    shadowRenderer->SetSprite(engine::Assets::LoadSprite(kShadowArt, kFingertipPivot));
    shadowRenderer->SetSortingLayerName("UI Overlay");
    shadowRenderer->SetSortingOrder(order);

    auto* renderer = hand->AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(engine::Assets::LoadSprite(kHandArt, kFingertipPivot));
    renderer->SetSortingLayerName("UI Overlay");
    renderer->SetSortingOrder(order + 1);

    // The touch area: the whole hand, a little generous for small fingers.
    auto* area = hand->AddComponent<engine::BoxCollider2D>();
    area->SetIsTrigger(true);
    if (const auto& sprite = renderer->sprite()) {
        const engine::Bounds local = sprite->bounds();  // around the pivot, in the hand's own units
        area->SetSize({local.size().x * 1.1f, local.size().y * 1.1f});
        // The pivot is off centre, so the box must be shifted: a sprite 2 wide spans -0.6 to 1.4,
        // its centre is 0.4, and the 2.2 wide box covers -0.7 to 1.5.
        area->SetOffset({local.center.x, local.center.y});
    }
    return hand->AddComponent<TapIndicator>();
}
}  // namespace

Helper* BuildHelper(engine::GameObject* parent) {
    engine::GameObject* root = engine::GameObject::Create("Helper", parent);
    auto* helper = root->AddComponent<Helper>();
    helper->tapIndicator = BuildHand("TapIndicator", root, 100);
    // Each hand uses two sorting orders, shadow then hand: 100 and 101, then 102 and 103, so the
    // second hand draws wholly above the first.
    helper->tapIndicator2 = BuildHand("TapIndicator2", root, 102);
    return helper;
}
