#pragma once
// InputSelector<T>: reports a tap on its object (or, with selectOnDown, the press) to OnSelect,
// one process-wide event per T shared by every selector of that type and of its subclasses.
// A finger that slides off before lifting selects nothing.
//
// Listeners subscribe with an owner token and must remove it before they die:
//   InputSelector<ColorSelect>::OnSelect.Add(this, [this](ColorSelect* c) { ... });
//   InputSelector<ColorSelect>::OnSelect.Remove(this);
#include "input/InputManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

template <class T>
class InputSelector : public engine::Component {
public:
    // Raised with the selected object.
    static inline engine::Event<T*> OnSelect;

    // Tuned: select when the finger goes down instead of when it lifts over the object.
    bool selectOnDown = false;
    // Played on every selection that is not silent; optional.
    engine::Ref<engine::AudioSource> audio;
    // A finger went down on the object and has not lifted yet.
    bool isDown = false;

    void Update() override {
        if (!isDown) {
            if (InputManager::TouchDown(gameObject())) {
                if (selectOnDown)
                    InvokeSelect(false);
                else
                    isDown = true;
            }
            return;
        }
        if (InputManager::TouchUp()) {
            if (InputManager::lastHitObject() == gameObject()) InvokeSelect(false);
            isDown = false;
        }
    }

    // Selects from code, as a tap would; silent plays no sound. Nothing happens when the derived
    // class refuses (HandleSelect).
    void InvokeSelect(bool silent) {
        if (!HandleSelect()) return;
        if (!silent && audio) audio->Play();
        OnSelect.Raise(GetObject());
    }

protected:
    InputSelector() = default;

    virtual bool HandleSelect() { return true; }
    virtual T* GetObject() = 0;
};
