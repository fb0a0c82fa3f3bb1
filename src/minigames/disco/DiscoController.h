#pragma once
// DiscoController: the disco. The ball drops in, the beat starts and the dancers sway their
// hips; the move buttons switch the dancers' feet and arms moves together with the matching
// layers of the beat, the slider slows down or speeds up dancers, lights, ball and music, a tap
// on the ball starts a light show and a tap on a lamp switches its flare.
//
// Beat parameters (1 on, 0 off): "move4" is the hip groove, "move1".."move3" the feet layers,
// "move5".."move7" the arms layers; "speed" follows the slider.
#include <array>
#include <string>
#include <vector>

#include "minigames/disco/DiscoBall.h"
#include "minigames/disco/DiscoButton.h"
#include "minigames/disco/DiscoCharacter.h"
#include "minigames/disco/DiscoLights.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/EventEmitter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/Routine.h"
#include "services/hints/TapIndicator.h"
#include "shell/flow/GameController.h"
#include "shell/world/Scroll.h"

class DiscoController : public GameController {
public:
    enum class EHelp { Arm = 0, Leg = 1, Speed = 2, Disco = 3, Lamp = 4 };
    friend constexpr auto EnumNames(EHelp) {
        return std::array{EnumName<EHelp>{"Arm", EHelp::Arm}, EnumName<EHelp>{"Leg", EHelp::Leg},
                          EnumName<EHelp>{"Speed", EHelp::Speed}, EnumName<EHelp>{"Disco", EHelp::Disco},
                          EnumName<EHelp>{"Lamp", EHelp::Lamp}};
    }
    using EAnimation = DiscoCharacter::EAnimation;

    // Tuned.
    std::vector<engine::Ref<DiscoCharacter>> characters;
    engine::Ref<DiscoLights> lights;
    engine::Ref<DiscoBall> discoBall;
    engine::Ref<engine::GameObject> buttons;  // hidden until the disco has started
    engine::Ref<Scroll> speedScroll;          // 0 at the bottom, 1 at the top
    float speedUpperMax = 2;
    float speedLowerMin = 0.1f;
    engine::Ref<engine::EventEmitter> beatEvent;
    float pitchUpperMax = 2;
    float pitchLowerMin = 0.25f;
    // Played when the ball is tapped; optional.
    engine::Ref<engine::AudioSource> ballAudio;
    // Seconds the ball takes to drop in.
    float ballDropSeconds = 1.5f;
    engine::Ref<engine::Transform> helpArm, helpLeg, helpSpeed, helpDisco, helpLamp;
    // The move buttons; the ones of the moves danced now show their ring.
    std::vector<engine::Ref<DiscoButton>> moveButtons;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    std::string HelpKeyName(int key) const override { return NameOfKey<EHelp>(key); }
    bool StartHelp(int key) override;
    // The buttons' commands ("PlayFeetAnimation" with "Move2", ...), delivered as named messages.
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

    void PlayMoveHipAnimation();
    // animationName: "Move1", "Move2" or "Move3"; another name throws std::invalid_argument.
    void PlayFeetAnimation(const std::string& animationName);
    void PlayArmsAnimation(const std::string& animationName);
    // The slider's value, 0 (slowest) to 1 (fastest); the middle band keeps speed 1.
    void SetSpeedDelta(float delta);

    // The speed factor the slider set last.
    float currentSpeed() const { return currentSpeed_; }
    bool hasDiscoStarted() const { return started_; }

    void DumpState(nlohmann::json& out) const override;

protected:
    void OnGameStart() override;
    bool RunGame() override;
    std::vector<int> GetHelpKeys() override {
        return HelpKeys({EHelp::Arm, EHelp::Leg, EHelp::Speed, EHelp::Disco, EHelp::Lamp});
    }

private:
    engine::Routine StartRoutine_();
    void ResetBeatParameters();
    void SetFeetParameters(int index);
    void SetArmsParameters(int index);
    void SetBeat(const std::string& name, float value);
    void OnLightToggle();
    void ShowIndicator(TapIndicator::EType type, engine::Transform* at, bool drag);

    void ShowActiveMoves();

    // The moves danced now: feet 1..3 or 0 for the hips, arms 1..3 or 0 for none.
    int activeFeet_ = 0;
    int activeArms_ = 0;
    float currentSpeed_ = 1;
    bool started_ = false;
};
