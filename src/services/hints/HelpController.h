#pragma once
// HelpController: the idle-hint scheduler every mini-game controller owns. It keeps the pending
// hint keys in offering order (the first one that can run now is the one offered), an idle clock
// on the game clock (scaled seconds since the scene load) and how often each key was shown. Every
// frame it decides whether a hint is due and asks its owner to show it. A key leaves the list only
// when the child has done it: a hint that ends undone comes back, an important one in its place
// after a growing delay, any other behind the other waiting keys, so the hints never stall.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/hints/HelpHooks.h"

class HelpController {
public:
    HelpController() = default;
    // A copy belongs to no controller until its owner initialises it (its creation step does).
    HelpController(const HelpController& other);
    HelpController& operator=(const HelpController& other);

    // Stores the owner and the keys; every key's shown count starts at 0. The owner outlives
    // this object (it owns it). Called once, by the owner's creation step.
    void Initialize(HelpHooks* controller, std::vector<int> helpKeys);

    // The scheduler's step for one frame of a running, unfrozen game.
    void Run(float deltaTime);

    // The child has done what key shows. With onlyIfNotCompleted, a key that is not pending is
    // left alone. A hint showing for key ends; a hint showing for another key is counted as shown
    // and keeps showing.
    void Complete(int key, bool onlyIfNotCompleted = true);
    // Offers key again (nothing when it is pending): at the front, ending any showing hint and
    // restarting the idle clock, or at the end.
    void Uncomplete(int key, bool insertFirst = false);
    // Counts and ends a showing hint (the key comes back as when it ran out).
    void StopHelp();
    // Restarts the idle clock from the next frame in which a key can run.
    void ResetTime();

    bool HasKey(int key) const;
    bool IsCompleted(int key) const { return !HasKey(key); }
    bool HasAnyKeys() const { return !helpKeys.empty(); }

    bool isHelping() const { return isHelping_; }
    const std::optional<int>& currentKey() const { return currentKey_; }
    const std::vector<int>& pendingKeys() const { return helpKeys; }
    float nextHelpStart() const { return nextHelpStartTime; }
    // Times key was shown; -1 for a key that was not in the initial list.
    int RunCount(int key) const;
    bool hasFinishedSession() const { return hasFinishedSession_; }

    // "{0}_help" with the first loaded scene not named "Main"; throws std::runtime_error
    // "Failed to get scene name!" when there is none.
    static std::string GetSessionKey();

private:
    void EndHelp();
    void UpdateUsage();
    void MoveToBack(int key);
    void RemoveKey(int key);
    std::optional<int> FirstKeyThatCanRun() const;
    void FinishSession();
    static float Now();

    HelpHooks* controller = nullptr;
    std::vector<int> helpKeys;
    float nextHelpStartTime = -1;
    std::optional<int> armedKey_;  // the key the idle clock was armed for
    bool hasFinishedSession_ = false;
    bool isHelping_ = false;
    std::optional<int> currentKey_;
    std::map<int, int> runCount;
};
