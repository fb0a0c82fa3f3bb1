#pragma once
// IngameHUD: the overlay above a running mini-game (the home button), faded in when the game is
// shown and out when it ends. Static operations act on the one instance and do nothing without.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SingleInstance.h"

class IngameHUD : public engine::Component {
public:
    static inline const std::string kHomeButtonArt = "art/hud/home.svg";

    // Tuned.
    engine::Ref<engine::GameObject> content;     // the visible group; carries a canvas group to fade
    engine::Ref<engine::GameObject> homeButton;
    float fadeInSpeed = 1;   // alpha per second when showing
    float fadeOutSpeed = 3;  // alpha per second when hiding

    static inline engine::SingleInstance<IngameHUD> instance;  // the newest HUD
    // A mini-game speed change; the running controller listens.
    static engine::Event<float>& OnSpeedChange();

    // Activates content and fades it in.
    static void Show();
    // Fades content out, then deactivates it.
    static void Hide();
    static void ShowHomeButton(bool show);
    // Stops the HUD's fades.
    static void OnGameEnd();
    // The home button: ends the mini-game.
    static void GoToMainMenu();

    // The same on this HUD, for whoever was handed it (the GameManager); nothing without content.
    void FadeIn();
    void FadeOut();
    void StopFades();

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void DumpState(nlohmann::json& out) const override;

private:
    engine::Routine Fade(float start, float target, float speed);
};
