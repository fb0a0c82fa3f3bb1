#pragma once
// ChickenController: the coop. Tapping a hen makes her react, dragging down from her lays an egg
// into her nest, and the play button switches the beat, the hens' dances and the wolf's dance.
#include <array>
#include <map>
#include <vector>

#include "minigames/chicken/CharacterChicken.h"
#include "minigames/chicken/ChickenRandom.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/Routine.h"
#include "platform/tween/Ease.h"
#include "services/characters/CharacterNormal.h"
#include "shell/flow/GameController.h"

class ChickenController : public GameController {
public:
    enum class EHelp { Chicken = 0, PlayButton = 1, Egg = 2 };
    friend constexpr auto EnumNames(EHelp) {
        return std::array{EnumName<EHelp>{"Chicken", EHelp::Chicken}, EnumName<EHelp>{"PlayButton", EHelp::PlayButton},
                          EnumName<EHelp>{"Egg", EHelp::Egg}};
    }
    using EChickenEffect = ::EChickenEffect;

    // Downward drag, in world units, that lays an egg.
    static constexpr float kEggDragDistance = 1.5f;

    engine::Ref<CharacterNormal> wolf;
    engine::Ref<engine::AudioSource> audioMainBeat;
    engine::Ref<engine::GameObject> playButton;
    engine::Ref<engine::GameObject> playVisuals;
    engine::Ref<engine::GameObject> stopVisuals;
    ChickenRandomGroup randomSource;
    std::vector<engine::Ref<CharacterChicken>> chickens;
    engine::Ref<engine::Transform> eggTemplate;
    float eggFallSpeed = 5;
    engine::Ease eggFallEaseType = engine::Ease::Linear;
    engine::Ref<engine::AudioSource> eggFallAudio;
    float eggFallAudioDelay = 0.15f;
    engine::Ref<engine::Transform> helpPlayButton;
    // Hens whose egg is falling right now.
    std::map<const CharacterChicken*, bool> chickenIsEgging;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    std::string HelpKeyName(int key) const override { return NameOfKey<EHelp>(key); }
    bool StartHelp(int key) override;

    void OnChickenClick(CharacterNormal* chicken);
    engine::Routine ChickenInteractRoutine(engine::Ref<CharacterNormal> character);
    void DoEffect(CharacterChicken* chicken, EChickenEffect effect);
    void DoEffectEgg(CharacterChicken* chicken);
    void ToggleMusic();

    void DumpState(nlohmann::json& out) const override;

protected:
    bool RunGame() override;
    std::vector<int> GetHelpKeys() override {
        return HelpKeys({EHelp::PlayButton, EHelp::Chicken, EHelp::Egg});
    }

private:
    CharacterChicken* RandomChicken();
};
