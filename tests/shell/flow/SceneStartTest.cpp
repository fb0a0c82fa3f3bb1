// `hayloft --scene NAME` with a mini-game's name: "Main" is built and the mini-game starts at
// once; the home button then leads to the world. Other names keep their old meaning.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/app/App.h"
#include "platform/render/Texture.h"
#include "shell/DumpReading.h"
#include "shell/FixtureMiniGame.h"
#include "shell/flow/GameManager.h"
#include "shell/main/MainScene.h"
#include "support/Harness.h"

namespace hayloft::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> SceneNames(const nlohmann::json& dump) {
    std::vector<std::string> names;
    for (const auto& scene : dump["scenes"])
        if (scene["name"] != "DontDestroyOnLoad") names.push_back(scene["name"]);
    return names;
}

TEST(SceneStart, AMiniGameByNameStartsAtOnceAndTheHomeButtonLeadsHome) {
    const std::string game = RegisterFixtureMiniGame();
    fs::path dir = TempDir("scene_start");
    // 640 x 480: 0.3125 pixels per canvas unit; the home button's centre is 149 units from the
    // top-left corner.
    std::ofstream(dir / "replay.txt") << "at 2 screenshot " << (dir / "game.png").string() << "\n"
                                      << "at 2 dump " << (dir / "game.json").string() << "\n"
                                      << "at 2.5 down 0 47 433\n"
                                      << "at 2.55 up 0 47 433\n"
                                      << "at 3.5 screenshot " << (dir / "world.png").string() << "\n"
                                      << "at 3.5 dump " << (dir / "world.json").string() << "\n"
                                      << "at 3.5 quit\n";
    engine::CommandLine options;
    options.headless = true;
    options.width = 640;
    options.height = 480;
    options.scene = game;
    options.replayFile = (dir / "replay.txt").string();
    options.seed = 3;
    options.dataDir = dir.string();
    ASSERT_EQ(engine::App::Run(options), 0);

    auto during = ReadJson(dir / "game.json");
    EXPECT_EQ(SceneNames(during), (std::vector<std::string>{MainScene::kName, game}));
    auto manager = StateOf(during, "GameManager", "GameManager");
    ASSERT_FALSE(manager.is_null()) << during.dump(1);
    EXPECT_EQ(manager["isGameStarted"], true);
    EXPECT_EQ(manager["content"], kFixtureRoot);
    // The opening move ends at once on such a start; the parents' page stays hidden all the same.
    int pages = 0;
    for (const auto& scene : during["scenes"])
        for (const auto& o : scene["objects"])
            if (o["name"] == "ParentInfo") {
                ++pages;
                EXPECT_EQ(o["activeInHierarchy"], false);
            }
    EXPECT_EQ(pages, 1);

    auto after = ReadJson(dir / "world.json");
    EXPECT_EQ(SceneNames(after), std::vector<std::string>{MainScene::kName});
    EXPECT_EQ(StateOf(after, "GameManager", "GameManager")["isGameStarted"], false);

    // The mini-game's colour behind the barn, the world (not that colour) afterwards.
    auto shot = engine::Texture::LoadImage((dir / "game.png").string());
    auto home = engine::Texture::LoadImage((dir / "world.png").string());
    ASSERT_TRUE(shot && home);
    EXPECT_EQ(shot->GetPixel32(600, 300), (engine::Color32{250, 237, 191, 255}));
    EXPECT_NE(home->GetPixel32(600, 300), (engine::Color32{250, 237, 191, 255}));
    if (!std::getenv("HAYLOFT_KEEP_SHOTS")) fs::remove_all(dir);
}

TEST(SceneStart, OtherNamesKeepTheirMeaning) {
    Harness h;
    EXPECT_FALSE(MainScene::Start("NoSuchSceneAnywhere"));
    EXPECT_TRUE(h.HasLog(engine::LogLevel::Error, "Unknown scene: NoSuchSceneAnywhere"));

    engine::SceneManager::RegisterBuilder("SceneStartProbe", [](engine::Scene&) { engine::GameObject::Create("Probe"); });
    ASSERT_TRUE(MainScene::Start("SceneStartProbe"));
    ASSERT_EQ(engine::SceneManager::sceneCount(), 1);
    EXPECT_EQ(engine::SceneManager::GetSceneAt(0)->name(), "SceneStartProbe");

    // No name: the greeting first, and it leads into the world.
    ASSERT_TRUE(MainScene::Start(""));
    EXPECT_EQ(engine::SceneManager::GetSceneAt(0)->name(), "Intro");
    ASSERT_TRUE(h.RunUntil([] { return engine::SceneManager::GetActiveScene()->name() == MainScene::kName; }, 900));
    EXPECT_EQ(engine::SceneManager::sceneCount(), 1);
    EXPECT_FALSE(GameManager::IsGameStarting());
}

}  // namespace
}  // namespace hayloft::test
