#pragma once
// FlowerCutting: the scissors and the cut flower. The character's scissors, picked up once a
// flower is complete, cut its stem when the child holds their blades inside the flower; the
// flower then sticks to the finger and is given to the character it is released over, or fades
// when left untouched. The scissors stay unusable until the next flower is complete.
#include "minigames/flower/Flower.h"
#include "minigames/flower/FlowerCharacter.h"
#include "minigames/flower/FlowerScissor.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "services/characters/CharacterAnimator.h"

class FlowerController;

class FlowerCutting {
public:
    // Seconds a carried flower waits untouched before it fades.
    static constexpr float kFloatTime = 1.5f;

    // Binds the cutting to its garden and listens to the scissors' checks.
    void Setup(FlowerController& garden);

    // Waits, frame after frame, for the scissors held inside the complete flower, cuts it and
    // lets the child carry it; ends once the scissors are on their way home.
    engine::Routine CutRoutine(engine::Ref<Flower> flower);
    // A new flower starts growing: it is not cut yet.
    void NewFlower() { isFlowerCut_ = false; }

    // The complete flower waiting to be cut or carried; none otherwise.
    Flower* finishedFlower() const { return finishedFlower_.get(); }
    bool isFlowerCut() const { return isFlowerCut_; }
    bool isScissorSelected() const { return isScissorSelected_; }

private:
    bool OnScissorSelect(FlowerScissor* scissors);
    bool OnScissorDrop(FlowerScissor* scissors);
    void HandleScissorDrop();
    void OnScissorReturned(FlowerScissor* scissors);
    engine::Routine SwitchParentRoutine();
    engine::Routine MoveFlowerRoutine(engine::Ref<Flower> flower);
    void PlayCharacter(CharacterAnimator::EAnimation animation);

    FlowerController* garden_ = nullptr;
    bool isScissorSelected_ = false;
    bool isFlowerCut_ = false;
    engine::Ref<engine::Transform> scissorParent_;
    engine::Ref<Flower> finishedFlower_;
    engine::Bounds cutArea_;
};
