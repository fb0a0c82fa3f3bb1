#pragma once
// SheepCharacter: the sheep. It answers every few changes of its coat (a tuft added or gone, a
// decoration hung on it) and every tap with its special animation and a bleat.
#include "platform/core/Ref.h"
#include "services/audio/AudioGroupPlayer.h"
#include "services/characters/CharacterNormal.h"
#include "services/queues/IntRange.h"

class SheepCharacter : public CharacterNormal {
public:
    // Events needed between two reactions, both ends included.
    IntRange reactionEventRange{1, 1};
    engine::Ref<AudioGroupPlayer> audioPlayer;
    int numEvents = 0;
    // 0 until the first reaction, so the first counted event always answers.
    int numEventsNeeded = 0;

    void Awake() override;
    void OnDestroy() override;

    // Counts steps events and reacts once enough have come.
    void StepEvent(int steps);
    void React();

    // Animation event "PlayAudio": the bleat.
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;
    void DumpState(nlohmann::json& out) const override;

protected:
    bool HandleSelect() override;
};
