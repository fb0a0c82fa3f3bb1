#pragma once
// Flower: one flower of the garden, a template made of a stem sprite and part sprites (centre,
// petals, leaves, stamens) with a spline along the stem. In the pot it hides its parts and builds
// itself up through its growth animations; when complete it can be cut at any height of the stem,
// and the cut flower follows the finger by its cut end.
#include <functional>
#include <string_view>
#include <vector>

#include "minigames/flower/FlowerAnimation.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/core/Routine.h"
#include "platform/services/BezierSpline.h"

class Flower : public engine::Component {
public:
    // Allowed cut height as a share of the stem's height.
    engine::Vector2 cutRange{0.1f, 0.8f};
    engine::Ref<engine::SpriteRenderer> mainStem;
    std::vector<engine::Ref<FlowerAnimation>> animations;
    // Parts that stay with the stump when the flower is cut (low leaves).
    std::vector<engine::Ref<engine::Transform>> moveAfterCut;
    // The stem's centre line; found among the children when not set.
    engine::Ref<engine::BezierSpline> spline;

    // The collider on the stem's object; its bounds are the cut area.
    engine::Collider2D* collider2D() const { return collider2D_.get(); }
    // Where the flower was cut, in its local space, and in the world.
    engine::Vector3 cutPoint() const { return cutPoint_; }
    engine::Vector3 cutPointWorld() const { return transform()->TransformPoint(cutPoint_); }
    bool isShowing() const { return isShowing_; }

    // Hides every part, waits delay seconds, then plays the animations in list order. Throws
    // std::logic_error "Already showing flower!" while a show is running. onGrowingVisibly is told
    // once half a second of real growth has happened. Start the routine on this flower.
    engine::Routine ShowRoutine(float delay, std::function<void()> onGrowStart, std::function<void()> onGrowingVisibly,
                                std::function<void()> onGrowEnd);
    engine::Routine GrowShowing(std::function<void()> onGrowingVisibly);
    // Puts the flower so that its cut end lies at position (world).
    void SetPosition(engine::Vector3 position);
    // Splits the stem at the spline point nearest to position (world): the upper part stays, the
    // returned stump object ("FlowerLeftOver") keeps the part below and the moveAfterCut parts.
    engine::GameObject* Cut(engine::Vector3 position);
    // Every sprite under the flower onto the named sorting layer.
    void MoveToLayer(std::string_view layerName);

    void Awake() override;
    void DumpState(nlohmann::json& out) const override;

private:
    engine::Routine ShowBody(float delay, std::function<void()> onGrowStart, std::function<void()> onGrowingVisibly,
                             std::function<void()> onGrowEnd);

    engine::Ref<engine::Collider2D> collider2D_;
    engine::Vector3 cutPoint_;
    bool isShowing_ = false;
};
