#pragma once
// Content: the root component of every mini-game scene. On creation it registers itself with
// ContentLoader, keeps its controller switched off and hides itself; the game flow then shows
// it (a slide onto the screen) and activates the controller.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "shell/flow/ContentSlider.h"

class GameController;

class Content : public engine::Component {
public:
    // Tuned. The controller defaults to the first GameController below this object.
    engine::Ref<GameController> controller;
    engine::Ref<engine::GameObject> contentGroup;  // optional, kept inactive until shown
    ContentSlider::EDirection showDirection = ContentSlider::EDirection::Up;
    float showDuration = 1;  // seconds of the slide, and of the wait before the controller runs
    float musicVolume = 0;   // music volume scale while this mini-game runs; 0 fades the music out
    engine::Ref<ContentSlider> slider;

    void Awake() override;

    // Sets the music, slides this object in and activates it; returns the seconds the slide takes.
    virtual float Show();
    // Switches the controller on.
    virtual void Activate();
    // Seconds the unload waits before destroying the scene (no hide animation: 0).
    virtual float Hide();
    // Ends the controller's game.
    void End();

    void DumpState(nlohmann::json& out) const override;
};
