#pragma once
// InputSelector<T>: reports a tap (or, with selectOnDown, a press) on its own object to one static
// event shared by every selector of type T. T is the derived type handed to the listeners.
//
//   InputSelector<CharacterNormal>::OnSelect.Add(this, [](CharacterNormal* c) { ... });
//
// Listeners are process-wide: remove them (by owner) when the listener dies.
#include "input/InputManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

template <class T>
class InputSelector : public engine::Component {
public:
    // Raised with the selected object; one list of callbacks per T.
    static inline engine::Event<T*> OnSelect;

    // Tuned: report at touch-down instead of at a release over the object.
    bool selectOnDown = false;
    // Optional sound of a selection.
    engine::Ref<engine::AudioSource> audio;
    // A finger went down on this object and has not lifted yet.
    bool isDown = false;

    void Update() override {
        if (!isDown) {
            if (!InputManager::TouchDown(gameObject())) return;
            if (selectOnDown) InvokeSelect(false);
            else isDown = true;
            return;
        }
        if (InputManager::TouchUp()) {
            // Reported only when the finger lifts over this object: sliding off cancels.
            if (InputManager::lastHitObject() == gameObject()) InvokeSelect(false);
            isDown = false;
        }
    }

    // Raises OnSelect with GetObject() when HandleSelect() agrees; plays audio unless silent.
    void InvokeSelect(bool silent) {
        if (!HandleSelect()) return;
        if (!silent && audio) audio->Play();
        OnSelect.Raise(GetObject());
    }

protected:
    virtual bool HandleSelect() { return true; }
    virtual T* GetObject() = 0;
};
