#pragma once
// A small mini-game for the game-flow tests and the memory benchmark: a Content root with a
// barn picture and a controller with two hint keys that writes down when each step of its life
// happened.
#include <array>
#include <filesystem>
#include <map>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Assets.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/core/Routine.h"
#include "shell/flow/Content.h"
#include "shell/flow/GameController.h"
#include "shell/flow/MiniGames.h"
#include "utilities/EnumEx.h"
#include "utilities/RoutineRunner.h"

namespace hayloft::test {

// What the fixture's controller saw, by frame number (-1: not yet). Reset by each test.
struct FixtureRecord {
    int awakeFrame = -1;
    int enabledFrame = -1;
    int gameStartFrame = -1;
    int firstRunFrame = -1;
    int runs = 0;
    int ends = 0;
    engine::RoutineHandle sharedRoutine;  // a routine the mini-game left on the shared runner
};
inline FixtureRecord& Fixture() {
    static FixtureRecord record;
    return record;
}

class FixtureController : public GameController {
public:
    enum class EHelp { FeedHen = 0, OpenDoor = 1 };
    friend constexpr auto EnumNames(EHelp) {
        return std::array{EnumName<EHelp>{"FeedHen", EHelp::FeedHen}, EnumName<EHelp>{"OpenDoor", EHelp::OpenDoor}};
    }

    void Awake() override {
        GameController::Awake();
        Fixture().awakeFrame = engine::Time::frameCount();
    }
    std::string HelpKeyName(int key) const override { return NameOfKey<EHelp>(key); }

protected:
    std::vector<int> GetHelpKeys() override { return HelpKeys({EHelp::FeedHen, EHelp::OpenDoor}); }
    void OnReset() override { Fixture().enabledFrame = engine::Time::frameCount(); }
    void OnGameStart() override {
        Fixture().gameStartFrame = engine::Time::frameCount();
        Fixture().sharedRoutine = Pelkin::Utilities::RoutineRunner::StartRoutine(Linger());
    }
    bool RunGame() override {
        if (Fixture().firstRunFrame < 0) Fixture().firstRunFrame = engine::Time::frameCount();
        ++Fixture().runs;
        return GameController::RunGame();
    }
    void OnEnd() override { ++Fixture().ends; }

private:
    static engine::Routine Linger() { co_await engine::Wait::Seconds(1e6f); }
};

inline std::string FixtureArt() {
    return (std::filesystem::path(__FILE__).parent_path() / ".." / "fixtures" / "shell" / "barn.svg").lexically_normal();
}

// The root's name forms the settings keys ("timesplayed_FixtureGame").
inline const std::string kFixtureRoot = "FixtureGame";

inline void BuildFixtureMiniGame(engine::Scene&) {
    engine::GameObject* root = engine::GameObject::Create(kFixtureRoot);
    auto* content = root->AddComponent<Content>();
    engine::GameObject* props = engine::GameObject::Create("Props", root);
    content->contentGroup = props;
    engine::GameObject* barn = engine::GameObject::Create("Barn", props);
    barn->AddComponent<engine::SpriteRenderer>()->SetSprite(engine::Assets::LoadSprite(FixtureArt()));
    // A picture of its own per play, so that an unload that forgot to free would show in memory.
    engine::GameObject* ground = engine::GameObject::Create("Ground", root);
    ground->transform()->SetPosition({0, -5.5f, 0});
    auto texture = engine::Texture::Create(512, 128);
    texture->Fill({0.48f, 0.79f, 0.31f, 1});
    texture->Apply();
    ground->AddComponent<engine::SpriteRenderer>()->SetSprite(engine::Sprite::FromTexture(texture, {0.5f, 0.5f}, 25));
    content->controller = engine::GameObject::Create("Controller", root)->AddComponent<FixtureController>();
}

// Registers the fixture under name (once per name) and returns it.
inline std::string RegisterFixtureMiniGame(const std::string& name = "FixtureMiniGame") {
    static std::map<std::string, bool> done;
    if (!done[name]) {
        MiniGames::Add({name, {0.98f, 0.93f, 0.75f, 1}, BuildFixtureMiniGame, {}, {}, {}, {}});
        done[name] = true;
    }
    return name;
}

}  // namespace hayloft::test
