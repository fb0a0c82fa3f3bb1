#include "services/hints/HelpController.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/services/Settings.h"
#include "services/hints/Helper.h"

HelpController::HelpController(const HelpController& other)
    : helpKeys(other.helpKeys),
      nextHelpStartTime(other.nextHelpStartTime),
      armedKey_(other.armedKey_),
      hasFinishedSession_(other.hasFinishedSession_),
      isHelping_(other.isHelping_),
      currentKey_(other.currentKey_),
      runCount(other.runCount) {}

HelpController& HelpController::operator=(const HelpController& other) {
    if (this != &other) {
        helpKeys = other.helpKeys;
        nextHelpStartTime = other.nextHelpStartTime;
        armedKey_ = other.armedKey_;
        hasFinishedSession_ = other.hasFinishedSession_;
        isHelping_ = other.isHelping_;
        currentKey_ = other.currentKey_;
        runCount = other.runCount;
        // The owner stays: this object still belongs to the same controller.
    }
    return *this;
}

float HelpController::Now() { return engine::Time::timeSinceLevelLoad(); }

void HelpController::Initialize(HelpHooks* owner, std::vector<int> keys) {
    controller = owner;
    helpKeys = std::move(keys);
    runCount.clear();
    for (int key : helpKeys) runCount[key] = 0;
    nextHelpStartTime = -1;
    armedKey_.reset();
    hasFinishedSession_ = false;
    isHelping_ = false;
    currentKey_.reset();
}

void HelpController::Run(float /*deltaTime: the clock is the game clock, read directly*/) {
    if (!controller) return;

    if (isHelping_) {
        if (!currentKey_ || controller->CanRunHelp(*currentKey_))
            controller->RunHelp();
        else
            EndHelp();
        return;
    }

    // The first key, in offering order, that can be shown now: a key waiting for something the
    // child has not done yet must not keep the others from being shown.
    const std::optional<int> key = FirstKeyThatCanRun();
    if (!key) return;

    // The clock is armed for one key at a time, with that key's own delay: a key that becomes the
    // one to show starts its own idle time.
    if (nextHelpStartTime < 0 || armedKey_ != *key) {
        armedKey_ = *key;
        nextHelpStartTime = Now() + controller->PreStartHelp(*key, std::max(0, RunCount(*key)));
    } else if (nextHelpStartTime <= Now()) {
        currentKey_ = *key;
        isHelping_ = controller->StartHelp(*key);
        // A refused start shows nothing, so nothing may later be counted as shown for it; the
        // deadline stays passed and the next frame asks again.
        if (!isHelping_) currentKey_.reset();
    }
}

std::optional<int> HelpController::FirstKeyThatCanRun() const {
    for (int key : helpKeys)
        if (controller->CanRunHelp(key)) return key;
    return std::nullopt;
}

void HelpController::Complete(int key, bool onlyIfNotCompleted) {
    if (onlyIfNotCompleted && !HasKey(key)) return;
    if (currentKey_) {
        if (*currentKey_ == key) EndHelp();
        // A hint for another key keeps showing but counts as shown.
        UpdateUsage();
    } else {
        nextHelpStartTime = -1;
    }
    RemoveKey(key);
}

void HelpController::Uncomplete(int key, bool insertFirst) {
    if (HasKey(key)) return;
    if (insertFirst) {
        // The showing hint ends without being counted, so this call does not drop its key.
        EndHelp();
        nextHelpStartTime = -1;
        helpKeys.insert(helpKeys.begin(), key);
    } else {
        helpKeys.push_back(key);
    }
}

void HelpController::StopHelp() {
    if (!isHelping_) return;
    UpdateUsage();
    EndHelp();
}

void HelpController::ResetTime() { nextHelpStartTime = -1; }

bool HelpController::HasKey(int key) const {
    return std::find(helpKeys.begin(), helpKeys.end(), key) != helpKeys.end();
}

int HelpController::RunCount(int key) const {
    auto it = runCount.find(key);
    return it == runCount.end() ? -1 : it->second;
}

void HelpController::EndHelp() {
    // Cleared before the owner is called, so a StopHelp on this object from inside that call
    // returns at once.
    isHelping_ = false;
    if (controller) controller->StopHelp();
    Helper::StopHelping();
}

void HelpController::UpdateUsage() {
    if (!currentKey_) return;
    const int key = *currentKey_;
    auto it = runCount.find(key);
    // Keys added later by Uncomplete have no count: they stay where they are, uncounted.
    if (it != runCount.end() && controller) {
        const int shown = it->second + 1;
        it->second = shown;
        if (controller->IsHelpImportant(key)) {
            // An important hint keeps its place and comes back after a growing delay.
            armedKey_ = key;
            nextHelpStartTime = Now() + controller->PreStartHelp(key, shown);
        } else {
            // Any other gives way: it goes behind the other waiting keys and comes back after
            // them, so an idle child keeps being shown something, and different things.
            MoveToBack(key);
            nextHelpStartTime = -1;
        }
    }
    currentKey_.reset();
}

void HelpController::MoveToBack(int key) {
    auto it = std::find(helpKeys.begin(), helpKeys.end(), key);
    if (it == helpKeys.end()) return;
    helpKeys.erase(it);
    helpKeys.push_back(key);
}

void HelpController::RemoveKey(int key) {
    auto it = std::find(helpKeys.begin(), helpKeys.end(), key);
    if (it != helpKeys.end()) helpKeys.erase(it);
    if (helpKeys.empty()) FinishSession();
}

void HelpController::FinishSession() {
    if (hasFinishedSession_) return;
    // This can throw; the flag is set last, so a later removal tries again.
    const std::string key = GetSessionKey();
    const int plays = engine::Settings::GetInt(key, 0);
    // Saturates: a stored maximum must not wrap round to a negative count.
    if (plays < std::numeric_limits<int>::max()) engine::Settings::SetInt(key, plays + 1);
    hasFinishedSession_ = true;
}

std::string HelpController::GetSessionKey() {
    const int count = engine::SceneManager::sceneCount();
    for (int i = 0; i < count; ++i) {
        engine::Scene* scene = engine::SceneManager::GetSceneAt(i);
        if (scene && scene->name() != "Main") return fmt::format("{0}_help", scene->name());
    }
    throw std::runtime_error("Failed to get scene name!");
}
