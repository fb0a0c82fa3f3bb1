#pragma once
// StableYarnAim: the tip of a ball of yarn. While the yarn is held, a coloured tuft pops out at
// the point that colours the hair; the tuft's colour is the yarn's colour.
#include "input/OwnedTween.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/SpriteRenderer.h"

class StableItem;

class StableYarnAim : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> visual;        // the tuft, hidden while the yarn rests
    engine::Ref<engine::Transform> aim;                // the point that colours
    engine::Ref<engine::Transform> visualTransform;    // the tuft's transform (visual's when none)
    engine::Ref<engine::SpriteRenderer> itemRenderer;  // the ball's own renderer, found on creation

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    engine::Vector3 GetWorldPosition() const;
    engine::Color GetColor() const;

private:
    void Show();
    void Hide();

    engine::Ref<StableItem> item_;
    OwnedTween pop_;
};
