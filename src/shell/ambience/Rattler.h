#pragma once
// Rattler: now and then shakes the start button of a mini-game never played (remembered in the
// settings store under "played_games"), the most important first; once only one or two are left,
// the one keyed helpKey also gets a pointing hand.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/tween/Ease.h"
#include "services/queues/QueueTransform.h"

class Rattler : public engine::Component {
public:
    static constexpr const char* kPlayedGamesKey = "played_games";
    // Extra pause (seconds) once every mini-game has been played.
    static constexpr float kAllPlayedPause = 30;
    // The hand's fingertip taps this far (units) below the shaken button's centre: on the lower
    // half of the sign, so the hinted tap lands on the button; the hand itself hangs below it.
    static constexpr float kHintBelow = 0.6f;

    struct RattleItem {
        std::string key;  // the mini-game's scene name
        float importance = 1;
        QueueTransform transforms;  // the buttons or visuals to shake
        // Higher importance first.
        bool operator<(const RattleItem& other) const { return importance > other.importance; }
    };

    std::vector<RattleItem> rattlers;     // tuned; after creation: the items not played yet, by importance
    std::vector<RattleItem> allRattlers;  // every item, taken on creation
    std::string helpKey;
    float delay = 5;
    float duration = 0.25f;
    int iterations = 5;  // legs out and back; an odd count gets one more leg, so a shake ends at rest
    float scale = 1.1f;
    engine::Ease easeType = engine::Ease::InOutSine;

    // State.
    float nextRattleTime = 0;
    std::vector<std::string> playedGames;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

    // A start button was pressed with its value (a scene name).
    void OnClick(const std::string& value);

    // Legs a shake really runs: iterations, made even.
    int Legs() const { return iterations + iterations % 2; }

private:
    void Shake();
};
