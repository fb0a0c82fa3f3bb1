#pragma once
// MainCamera: the world camera. When created it runs the opening move (zoomed out over the
// world, then zooming in to its right end); afterwards a held finger scrolls the world by moving
// followTarget, which the follow camera follows, within followConfineBox. During a mini-game the
// camera is parked at the origin and comes back to where it was.
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/services/VirtualCamera.h"
#include "shell/adapt/AdaptBase.h"
#include "shell/flow/MiniGameCamera.h"

class MainCamera : public AdaptBase, public MiniGameCamera {
public:
    static constexpr float kDesignHalfHeight = 7.68f;
    static constexpr float kDesignWidth = 20.48f;
    static constexpr float kDesignHeight = 15.36f;

    // Tuned.
    engine::Ref<engine::VirtualCamera> virtualCamera;
    engine::Ref<engine::Transform> followTarget;
    float moveSpeed = 5;      // units per second of the first opening move
    float moveSpeedZoom = 5;  // units per second of the second, zooming move
    engine::Ref<engine::CameraConfiner> confiner;
    // The world's box; after the opening move its bounds are where followTarget may go. Keep it
    // off the layers the input manager hit-tests.
    engine::Ref<engine::BoxCollider2D> followConfineBox;

    // State.
    bool isAnimating = true;
    engine::Vector3 lastPosition;

    // Orthographic size of the follow camera (also the named property "orthoSize").
    float orthoSize() const;
    void SetOrthoSize(float size);

    void Awake() override;
    // Unlike other adapters the camera stays.
    void Start() override {}
    void Update() override;

    void PrepareCameraForMiniGame() override;
    // A mini-game is laid out on the design screen: on a screen narrower than 4:3 its view grows
    // taller, so the whole design width stays in sight; elsewhere it is the design height.
    static float MiniGameOrthoSize(float screenAspect);
    void ResetCameraForMainMenu() override;

    bool GetNamedProperty(std::string_view name, engine::PropertyValue& out) const override;
    bool SetNamedProperty(std::string_view name, const engine::PropertyValue& value) override;
    void DumpState(nlohmann::json& out) const override;

    // followConfineBox in world units, from its size and offset (no physics rounding).
    engine::Bounds BoxBounds() const;
    // Width of the world the screen shows at design height: 20.48 x GetScale() on a landscape
    // screen; a portrait screen shows its own, narrower width (GetScale() measures its landscape
    // turn).
    float ViewWidth() const;

private:
    void MoveZoom();
    void OpeningDone();
    void FinishOpeningNow();
    // After the opening: followConfineBox = the world less the width of the view, so every part
    // of the world can be scrolled into sight; again when the view's width changes (a window
    // resized or turned).
    void FitRangeToView();
    float rememberedDamping_ = 0;
    // While a mini-game runs: the screen aspect its view was sized for (a resized window sizes
    // it again); 0 in the world.
    float miniGameAspect_ = 0;
    float worldWidth_ = 0;       // followConfineBox's width before the opening move
    float rangeViewWidth_ = 0;   // the view width followConfineBox was last fitted to
};
