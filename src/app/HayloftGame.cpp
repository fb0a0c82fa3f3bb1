// Hayloft, composed: read this file to see every part of the game and where it comes from.
#include "app/HayloftGame.h"

#include "minigames/chicken/ChickenCoopScene.h"
#include "minigames/common/BackdropEdge.h"
#include "minigames/disco/DiscoScene.h"
#include "minigames/flower/FlowerGardenScene.h"
#include "minigames/garage/GarageScene.h"
#include "minigames/house/HouseScene.h"
#include "minigames/scarecrow/ScarecrowScene.h"
#include "minigames/sheep/SheepPenScene.h"
#include "minigames/stable/StableScene.h"
#include "platform/services/Localization.h"
#include "services/audio/AudioManager.h"
#include "shell/flow/GameFlowServices.h"
#include "shell/flow/GameTexts.h"
#include "shell/front/IntroScene.h"
#include "shell/parents/ParentSettings.h"
#include "shell/main/MainScene.h"

namespace hayloft {

std::vector<MiniGame> MiniGameList() {
    // Each one's name, the camera's background while it plays, its scene, what it adds to its
    // place in the world, and the art of both, rasterised ahead of them (but for the backdrop
    // edges only a tall view shows, made at that view's size when it first does).
    const auto game = [](const std::string& name, engine::Color background, engine::SceneManager::Builder build,
                         const std::string& art, WorldPiece worldPiece = {}, std::vector<std::string> worldArt = {}) {
        return MiniGame{.name = name,
                        .background = background,
                        .build = std::move(build),
                        .worldPiece = std::move(worldPiece),
                        .art = art,
                        .artDrawnLate = BackdropEdge::kDrawnLate,
                        .worldArt = std::move(worldArt)};
    };
    return {
        game(house::kSceneName, {1.0f, 0.95f, 0.86f, 1}, house::BuildHouse, house::kArtFolder),
        game(garage::kSceneName, {0.96f, 0.86f, 0.66f, 1}, garage::BuildGarage, garage::kArtFolder),
        game(flower::kSceneName, {0.75f, 0.89f, 0.97f, 1}, flower::BuildFlowerGarden, flower::kArtFolder),
        game(chicken::kSceneName, {0.99f, 0.89f, 0.62f, 1}, chicken::BuildChickenCoop, chicken::kArtFolder),
        game(disco::kSceneName, {0.36f, 0.22f, 0.52f, 1}, disco::BuildDisco, disco::kArtFolder, disco::BuildDanceParty,
             disco::DancePartyArt()),
        game(sheep::kSceneName, {0.75f, 0.89f, 0.97f, 1}, sheep::BuildSheepPen, sheep::kArtFolder),
        game(scarecrow::kSceneName, {0.75f, 0.89f, 0.97f, 1}, scarecrow::BuildScarecrow, scarecrow::kArtFolder),
        game(stable::kSceneName, {0.96f, 0.86f, 0.66f, 1}, stable::BuildStable, stable::kArtFolder),
    };
}

engine::App::Game HayloftGame(std::string version, std::vector<MiniGame> miniGames) {
    engine::App::Game game;
    game.version = std::move(version);
    // The greeting, then the farm world with the game flow; the mini-games load next to "Main".
    game.scenes = {{IntroScene::kName, IntroScene::Build}, {MainScene::kName, MainScene::Build}};
    game.setUp = [miniGames = std::move(miniGames)] {
        // The English texts every catalogue translates.
        engine::Localization::SetSourceTexts(GameTexts::All());
        for (const MiniGame& miniGame : miniGames) MiniGames::Add(miniGame);
        // The game flow reaches the music through the audio manager of "Main", and the stored
        // sound volume through the parents' sound switch.
        GameFlowServices::handlers() = {
            .applyStoredSoundVolume = [] { SoundOnOff::Initialize(); },
            .setMusicVolumeScale = [](float scale, bool now) { AudioManager::SetMusicVolumeScale(scale, now); },
            .fadeOutCurrentMusic = [] { AudioManager::FadeOutCurrentMusic(); },
            .playMainTheme = [] { AudioManager::PlayMusic(AudioManager::EMusic::MainTheme, false, true); },
        };
    };
    game.start = MainScene::Start;
    return game;
}

}  // namespace hayloft
