/*
 * Kills tweens still running on the transform before rescaling it, so an interrupted pop starts
 * afresh.
 */
#include "minigames/scarecrow/PopIn.h"

#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"

using namespace engine;

void PopIn::OnEnable() {
    Transform* t = transform();
    tween::KillTweensOf(t);
    t->SetLocalScale(restScale * fromScale);
    tween::Scale(t, restScale, duration)->SetEase(Ease::OutBack);
}
