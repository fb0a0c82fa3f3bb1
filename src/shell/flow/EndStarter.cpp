/*
 * Starts the Dance animation on each listed character, skipping empty references and characters
 * without an animator.
 */
#include "shell/flow/EndStarter.h"

void EndStarter::Start() {
    for (auto& character : characters)
        if (CharacterNormal* c = character.get())
            if (CharacterAnimator* animator = c->Animator()) animator->PlayAnimation(CharacterAnimator::EAnimation::Dance, 1);
}
