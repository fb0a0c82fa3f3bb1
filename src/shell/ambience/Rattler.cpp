/*
 * Picks which start button shakes next and when. Awake drops the games named in the settings store
 * from rattlers and sorts the rest; Update then calls Shake each time nextRattleTime passes.
 * OnClick feeds back into this: a first click stores the game's name and takes its item out, so
 * the rotation shrinks until Shake falls back on allRattlers.
 */
#include "shell/ambience/Rattler.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/services/Settings.h"
#include "platform/tween/Tweens.h"
#include "services/hints/Helper.h"
#include "shell/world/InputTunnel.h"

namespace {
// Empty text gives an empty list, not one empty name; "a,b" gives "a" and "b", the last piece
// running to the end of the text.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    size_t from = 0;
    while (true) {
        const size_t comma = text.find(',', from);
        parts.push_back(text.substr(from, comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return parts;
}

std::string Join(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ",") + part;
    return text;
}
}  // namespace

void Rattler::Awake() {
    InputTunnel::OnClick().Add(this, [this](const std::string& value) { OnClick(value); });
    // Copied before the erase below, so played games can still be shaken once rattlers is empty.
    allRattlers = rattlers;
    playedGames = Split(engine::Settings::GetString(kPlayedGamesKey, ""));
    std::erase_if(rattlers, [this](const RattleItem& item) {
        return std::find(playedGames.begin(), playedGames.end(), item.key) != playedGames.end();
    });
    std::stable_sort(rattlers.begin(), rattlers.end());
}

void Rattler::OnEnable() {
    nextRattleTime = engine::Time::time() + delay + (rattlers.empty() ? kAllPlayedPause : 0);
}

// The listener captures this, so it must not outlive the component.
void Rattler::OnDestroy() { InputTunnel::OnClick().Remove(this); }

void Rattler::OnClick(const std::string& value) {
    if (std::find(playedGames.begin(), playedGames.end(), value) == playedGames.end()) {
        playedGames.push_back(value);
        engine::Settings::SetString(kPlayedGamesKey, Join(playedGames));
        auto it = std::find_if(rattlers.begin(), rattlers.end(), [&](const RattleItem& item) { return item.key == value; });
        if (it != rattlers.end()) rattlers.erase(it);
        // Replaces the time already set, so the long pause counts from this click.
        if (rattlers.empty()) nextRattleTime = engine::Time::time() + kAllPlayedPause;
    }
    Helper::CleanUp();
}

void Rattler::Update() {
    if (engine::Time::time() < nextRattleTime) return;
    Shake();
    // With the defaults, 0.25 * 6 legs + 5 gives 6.5 seconds, so the pause starts after the shake
    // ends.
    nextRattleTime = engine::Time::time() + duration * static_cast<float>(Legs()) + delay;
}

void Rattler::Shake() {
    RattleItem* item = nullptr;
    if (rattlers.empty()) {
        if (allRattlers.empty()) return;
        item = &allRattlers[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(allRattlers.size())))];
    } else {
        // Takes turns: A, B, C becomes B, C, A and A, now last, is shaken.
        std::rotate(rattlers.begin(), rattlers.begin() + 1, rattlers.end());
        item = &rattlers.back();
    }
    engine::Ref<engine::Transform> target = item->transforms.Fetch(true);
    if (!target) return;
    // With every game played the size is 0, so no hand appears.
    if ((rattlers.size() == 1 || rattlers.size() == 2) && item->key == helpKey) {
        const engine::Vector3 at = target->position() - engine::Vector3{0, kHintBelow, 0};
        Helper::DisplayIndicator({.at = at});
    }
    engine::tween::Scale(target.get(), scale, duration)
        ->SetEase(easeType)
        ->SetLoops(Legs(), engine::LoopType::Yoyo)
        ->SetUpdate(engine::UpdateType::Fixed);
}

void Rattler::DumpState(nlohmann::json& out) const {
    std::vector<std::string> keys;
    for (const RattleItem& item : rattlers) keys.push_back(item.key);
    out["rattlers"] = keys;
    out["playedGames"] = playedGames;
    out["nextRattleTime"] = nextRattleTime;
}
