#pragma once
// GameController: the base of every mini-game controller. It gives each mini-game the same
// frame: start after an optional delay, a per-frame game step (RunGame), an end, freezing, the
// play counters in the settings store, and the idle-hint scheduler (HelpController), which calls
// back through the help hooks below.
//
// The controller sits under its scene's root object; that parent's name N forms the settings
// keys "timesplayed_" + N and "gamespeed_" + N. It listens to IngameHUD::OnSpeedChange() while
// enabled.
//
// Hint keys: each mini-game declares `enum class EHelp` and hands its values over as int
// (HelpKeys({EHelp::A, EHelp::B})); override HelpKeyName with NameOfKey<EHelp> so that messages
// print the member's name.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "services/hints/HelpController.h"
#include "services/hints/HelpHooks.h"
#include "shell/flow/PhysicSettings.h"
#include "utilities/EnumEx.h"

class GameController : public engine::Component, public HelpHooks {
public:
    // Tuned: seconds after enabling before the game starts (0: at the first frame).
    float initialDelay = 0;
    // Tuned: the physics solver settings applied on creation.
    PhysicSettings physicSettings;


    // Raised (with the controller) when a game starts and when it is ended.
    static engine::Event<GameController*>& OnGameControllerStart();
    static engine::Event<GameController*>& OnGameControllerEnd();

    // Lifecycle steps. Overrides call the base step inside theirs.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    // The frame step: counts the start delay down, or runs the game unless ended or frozen.
    void Update() final;

    // Ends the game: hints hidden, OnEnd(), OnGameControllerEnd. The frame step stops working.
    void End();
    // Freezes (no game step, no hints) or unfreezes, then OnFreeze() / OnUnfreeze().
    void Freeze(bool freeze);
    int GetRound() const { return round; }

    // True when input is not locked and no touch is down, going down or lifting this frame.
    virtual bool CanFreeze();

    // Help hooks (the scheduler's questions; see HelpHooks).
    bool IsHelpImportant(int key) override;
    // Base: true unless frozen.
    bool CanRunHelp(int key) override;
    // Base: triggerHelpInSeconds for count 0, else triggerHelpInSeconds x (1 + 0.25 x min(count, 5)).
    float PreStartHelp(int key, int count) override;
    // Base: logs "Unhandled help key: " + the key's name and returns false.
    bool StartHelp(int key) override;
    void RunHelp() override;
    void StopHelp() override;
    // Base: the key's number.
    std::string HelpKeyName(int key) const override;

    // Read-only views of the state, for the game flow, dumps and tests.
    HelpController& GetHelpController() { return helpController; }
    const HelpController& GetHelpController() const { return helpController; }
    bool IsFrozen() const { return isFrozen; }
    bool HasEnded() const { return hasEnded; }
    float GetGameTimer() const { return gameTimer; }
    float GetSpeedDelta() const { return speedDelta; }
    int GetNumTimesPlayed() const { return numTimesPlayed; }
    float GetTriggerHelpInSeconds() const { return triggerHelpInSeconds; }
    // Seconds since the game started (scaled time since the scene load).
    float playTime() const;

    // "timesplayed_" + N and "gamespeed_" + N; N empty when the controller has no parent.
    std::string TimesPlayedKey() const;
    std::string GameSpeedKey() const;

    void DumpState(nlohmann::json& out) const override;

protected:
    virtual void OnGameStart() {}
    virtual void OnReset() {}
    virtual void OnEnd() {}
    // One frame of game work; overrides do theirs and call the base, which runs the hints.
    virtual bool RunGame();
    virtual void OnFreeze() {}
    virtual void OnUnfreeze() {}
    // The hint keys in offering order; asked once, on creation. Base: none.
    virtual std::vector<int> GetHelpKeys();
    // Completion callback of a hint indicator: ends the current hint through the scheduler.
    virtual void ExpireHelp(bool fromUserInput);
    // ExpireHelp as an indicator callback; safe to call after this controller is gone.
    std::function<void(bool)> ExpireHelpCallback();

    template <class E>
    static std::vector<int> HelpKeys(std::initializer_list<E> keys) {
        std::vector<int> out;
        for (E k : keys) out.push_back(static_cast<int>(k));
        return out;
    }
    template <NamedEnum E>
    static std::string NameOfKey(int key) {
        return EnumEx::ToString(static_cast<E>(key));
    }

    float triggerHelpInSeconds = 6;
    HelpController helpController;
    bool isFrozen = false;
    float speedDelta = 0.5f;
    int round = 0;
    float gameTimer = 0;
    bool hasEnded = false;
    int numTimesPlayed = 0;
    float startedPlayingTime = 0;

private:
    void GameStart();
    void StorePlayCount();
    void OnGameSpeedChange(float delta);
    std::string ParentName() const;

    int startFrame_ = -1;  // frame of the first-frame step
    bool playCounted_ = false;  // "timesplayed_" + N already holds numTimesPlayed + 1
};
