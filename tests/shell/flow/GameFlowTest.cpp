// The game flow end to end in "Main": the start road frame by frame, the home button's end road,
// refused requests, failed loads, and the play counter over several plays.
#include <gtest/gtest.h>

#include <stdexcept>

#include "input/InputManager.h"
#include "platform/core/Time.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/services/Settings.h"
#include "platform/tween/Tweens.h"
#include "services/hints/Helper.h"
#include "shell/flow/Content.h"
#include "shell/flow/ContentLoader.h"
#include "shell/FlowFixture.h"

using namespace engine;

namespace hayloft::test {
namespace {

// Plays mini-games through GameManager's static StartGame and EndGame and checks scenes, camera,
// HUD, music and play counter on the way. A request changes part of the state inside the call; the
// rest follows as the harness steps frames. A loaded scene's Content registers in
// ContentLoader::waitingForContent, the manager takes it over one frame later, shows it, and
// switches its controller on when the slide ends. The manager, loader, HUD, hint hands and
// settings are reached through static state, so the tests clear logs and recorded calls before
// counting and remove the event handlers they add.
Content* LoadedContent() { return ContentLoader::waitingForContent.get(); }

// Each single Step is one frame, and the checks after it pin what has and has not happened by
// then. Moving work a frame earlier or later fails here even when the end state is right.
TEST_F(FlowTest, StartRoadFrameByFrame) {
    GameManager* gm = LoadMain();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(Count("sound volume"), 1);
    EXPECT_EQ(Time::targetFrameRate(), 60);
    ASSERT_TRUE(World()->activeSelf());
    EXPECT_FALSE(ParentInfo()->activeSelf()) << "hidden during the opening camera move";
    // The opening move has to be over first. ParentInfo is hidden while it runs, so the later
    // check that StartGame hides the page would otherwise prove nothing.
    ASSERT_TRUE(h.RunUntil([this] { return ParentInfo()->activeSelf(); }, 1200));

    std::vector<std::string> started;
    // The handler writes to a local vector, so it has to be removed before the test ends. It is
    // removed right after StartGame, before any frame is stepped, which shows that the event is
    // raised inside the call.
    GameManager::OnGameStart().Add(this, [&](const std::string& name) { started.push_back(name); });
    const Color bg{0.98f, 0.93f, 0.75f, 1};
    GameManager::StartGame(game, bg);
    GameManager::OnGameStart().Remove(this);

    // At once: the world is hidden, the camera takes the mini-game's colour, the load is asked for.
    EXPECT_EQ(started, std::vector<std::string>{game});
    EXPECT_TRUE(GameManager::IsGameStarting());
    EXPECT_FALSE(GameManager::IsGameStarted());
    EXPECT_FALSE(World()->activeSelf());
    EXPECT_FALSE(ParentInfo()->activeSelf());
    EXPECT_EQ(Camera::main()->backgroundColor(), bg);
    // The load has been asked for, but the scene is not built until the next step.
    EXPECT_EQ(GameScene(), nullptr);

    // Frame 1: the scene is built next to "Main"; its Content registers and hides itself.
    h.Step();
    ASSERT_NE(GameScene(), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByName(MainScene::kName)->isLoaded(), true);
    ASSERT_TRUE(ContentLoader::HasContentLoaded());
    Content* content = LoadedContent();
    EXPECT_FALSE(content->gameObject()->activeSelf());
    EXPECT_FALSE(content->contentGroup->activeSelf());
    EXPECT_FALSE(content->controller->enabled());
    // A frame number of -1 means that the event has not happened yet.
    EXPECT_EQ(Fixture().awakeFrame, -1) << "the controller waits inside the hidden content";
    // The loader already has the content while the manager does not: registering and handing over
    // are two separate frames.
    EXPECT_EQ(gm->content.get(), nullptr);

    // Frame 2: the loader hands the content over.
    h.Step();
    EXPECT_EQ(gm->content.get(), content);
    EXPECT_EQ(ContentLoader::lastLoadedLevel, game);
    EXPECT_FALSE(content->gameObject()->activeSelf());

    // Frame 3: shown, sliding up from below the screen; the music fades out (volume 0).
    h.Step();
    // These two values are the reference for the checks on Awake, on the length of the slide and
    // on the number of frames it takes.
    const int shownFrame = Time::frameCount();
    const float shownAt = Time::time();
    EXPECT_TRUE(content->gameObject()->activeSelf());
    EXPECT_TRUE(content->contentGroup->activeSelf());
    // Awake runs in the very frame that shows the content, although the controller itself stays
    // disabled until the slide is over.
    EXPECT_EQ(Fixture().awakeFrame, shownFrame);
    EXPECT_NEAR(content->transform()->position().y, -15.36f, 1e-4f);
    EXPECT_EQ(Count("music fade out"), 1);
    EXPECT_FALSE(content->controller->enabled());
    EXPECT_FALSE(IngameHUD::instance->content->activeSelf());

    // After showDuration (1 s): in place, controller on, HUD fading in, the road is done.
    auto enabled = h.RunUntil([&] { return content->controller->enabled(); }, 120);
    ASSERT_TRUE(enabled);
    EXPECT_EQ(Fixture().enabledFrame, Time::frameCount());
    // The slide must end in the first frame at or past showDuration. For 1 s that means at least 1
    // s and less than 1 s plus one frame; the 1e-4 absorbs rounding in the summed frame times.
    EXPECT_GE(Time::time() - shownAt, content->showDuration - 1e-4f);
    EXPECT_LT(Time::time() - shownAt, content->showDuration + Time::deltaTime());
    // More than 50 frames have to pass, so the slide really ran frame by frame and was not jumped
    // over by one long step.
    EXPECT_GT(Time::frameCount(), shownFrame + 50);
    EXPECT_NEAR(content->transform()->position().y, 0, 1e-4f);
    EXPECT_FALSE(GameManager::IsGameStarting());
    EXPECT_TRUE(GameManager::IsGameStarted());
    EXPECT_TRUE(IngameHUD::instance->content->activeSelf());
    // The controller is on, but the mini-game has not been told yet; that comes with the next
    // step.
    EXPECT_EQ(Fixture().gameStartFrame, -1);

    // OnGameStart in the next frame, the first RunGame in the frame after.
    h.Step();
    EXPECT_EQ(Fixture().gameStartFrame, Fixture().enabledFrame + 1);
    EXPECT_EQ(Fixture().firstRunFrame, -1);
    h.Step();
    EXPECT_EQ(Fixture().firstRunFrame, Fixture().gameStartFrame + 1);
    EXPECT_FALSE(h.HasLog(LogLevel::Error, "Can't load new content without unloading old!"));
}

TEST_F(FlowTest, HomeButtonEndsTheGameOnceAndMorePressesOnlyWarn) {
    GameManager* gm = LoadMain();
    Play();
    Content* content = gm->content.get();
    ASSERT_NE(content, nullptr);
    h.StepSeconds(1.2);  // the HUD has faded in and takes touches
    // The shared runner and its routine must be alive now, or the later check that the end stopped
    // them would pass without any work done.
    ASSERT_TRUE(Pelkin::Utilities::RoutineRunner::Instance());
    ASSERT_TRUE(Engine::Get().routines().IsRunning(Fixture().sharedRoutine));
    // A mini-game may leave time slowed. The value 0.5 makes it visible that the end sets the
    // scale back to 1.
    Time::SetTimeScale(0.5f);
    // Clears what the start recorded, so that the single "main theme" below comes from the end.
    calls.clear();

    // Two fingers on the button, let go together: the second press meets the end under way.
    const Vector2 home = HomeButton();
    h.Down(home, 0);
    h.Down(home + Vector2{6, 6}, 1);
    // The step between pressing and letting go lets the HUD see both fingers down. Both releases
    // then come before one step, so the second click arrives while the first one's end is still
    // under way.
    h.Step();
    h.Up(home, 0);
    h.Up(home + Vector2{6, 6}, 1);
    h.Step();
    EXPECT_TRUE(GameManager::IsGameEnding());
    EXPECT_EQ(Fixture().ends, 1);
    EXPECT_TRUE(h.HasLog(LogLevel::Warning, "Already ending game..."));
    EXPECT_FALSE(Engine::Get().routines().IsRunning(Fixture().sharedRoutine)) << "the shared runner was stopped";

    // Unloading takes a few more frames after the click; the checks on the world and the loader
    // hold once the flow is idle.
    ASSERT_TRUE(h.RunUntil([&] { return Idle(); }, 10));
    EXPECT_EQ(Fixture().ends, 1) << "ended once";
    EXPECT_EQ(Camera::main()->backgroundColor(), gm->mainColor);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(Count("main theme"), 1);
    EXPECT_TRUE(World()->activeSelf());
    EXPECT_TRUE(ParentInfo()->activeSelf());
    EXPECT_EQ(GameScene(), nullptr);
    EXPECT_FALSE(ContentLoader::HasContentLoaded());
    EXPECT_EQ(ContentLoader::lastLoadedLevel, "");
    EXPECT_EQ(gm->content.get(), nullptr);
    EXPECT_EQ(Settings::GetInt("timesplayed_" + kFixtureRoot), 1);

    // Then the HUD is gone, its button whole again for the next show; one more end finds nothing.
    h.StepSeconds(0.5);
    EXPECT_FALSE(IngameHUD::instance->content->activeSelf());
    EXPECT_EQ(IngameHUD::instance->homeButton->transform()->localScale(), Vector3::one()) << "not left pressed in";
    GameManager::EndGame();
    EXPECT_TRUE(h.HasLog(LogLevel::Warning, "No game started!"));
    EXPECT_EQ(Fixture().ends, 1);
}

TEST_F(FlowTest, EndingHidesTheHintAndForgetsTheTouchesOfTheMainScene) {
    GameManager* gm = LoadMain();
    // The main scene hands its manager the HUD, hint hands and touch reader it built.
    EXPECT_EQ(gm->hud.get(), IngameHUD::instance.get());
    EXPECT_EQ(gm->helper.get(), Helper::instance.get());
    EXPECT_EQ(gm->input.get(), InputManager::instance.get());
    Play();

    // A hint and a held finger are set up, and each is asserted, so that their absence after
    // EndGame means something.
    Helper::DisplayIndicator({.at = {0, 0, 0}});
    ASSERT_TRUE(Helper::instance->tapIndicator->isShowing());
    const Vector2 finger{1500, 400};
    h.Down(finger);
    h.Step();
    ASSERT_TRUE(InputManager::currentInput().has_value());

    GameManager::EndGame();
    // No frame is stepped after EndGame: the hint is hidden and the touches are dropped inside the
    // call itself.
    EXPECT_FALSE(Helper::instance->tapIndicator->isShowing()) << "no hint hand over the world";
    EXPECT_FALSE(InputManager::currentInput().has_value()) << "no touch leaks into the world";
    EXPECT_TRUE(InputManager::instance->inputs.empty());
    // The finger is lifted after the input manager has forgotten it. This late release must not
    // disturb the end under way.
    h.Up(finger);
    EXPECT_TRUE(h.RunUntil([&] { return Idle(); }, 60));
}

TEST_F(FlowTest, ThreePlaysCountThreeAlsoAfterARestart) {
    LoadMain();
    for (int play = 0; play < 3; ++play) {
        Play();
        // Three frames are more than the two that OnGameStart and the first RunGame need after the
        // controller is switched on.
        h.Step(3);
        GameManager::EndGame();
        ASSERT_TRUE(h.RunUntil([&] { return Idle(); }, 10)) << "play " << play;
    }
    EXPECT_EQ(Settings::GetInt("timesplayed_" + kFixtureRoot), 3);
    ASSERT_TRUE(store.Restart());
    // Read again after the restart, the count has to come from what was stored.
    EXPECT_EQ(Settings::GetInt("timesplayed_" + kFixtureRoot), 3);
}

TEST_F(FlowTest, AStartDuringAStartIsRefused) {
    GameManager* gm = LoadMain();
    GameManager::StartGame(game, Color{0.2f, 0.4f, 0.6f, 1});
    // One frame in, the first scene has registered its Content but the manager has not taken it,
    // so the second request falls in the middle of the start.
    h.Step();
    Content* first = LoadedContent();
    GameManager::StartGame("Elsewhere", Color::black());
    EXPECT_TRUE(h.HasLog(LogLevel::Warning, "Already starting game..."));
    ASSERT_TRUE(h.RunUntil([] { return GameManager::IsGameStarted(); }, 300));
    EXPECT_EQ(gm->content.get(), first);
    EXPECT_EQ(Camera::main()->backgroundColor(), (Color{0.2f, 0.4f, 0.6f, 1}));
    // A load of an unregistered name would log "Unknown scene: Elsewhere". No log with that name
    // shows that the request was refused before it reached the loader.
    EXPECT_EQ(h.CountLogs("Elsewhere"), 0);
}

TEST_F(FlowTest, AStartWhileAGameRunsUnloadsItFirst) {
    GameManager* gm = LoadMain();
    const std::string other = RegisterFixtureMiniGame("FixtureMiniGameTwo");
    Play();
    // A Ref turns false when its object is destroyed, which the check below relies on. A raw
    // pointer could not tell.
    Ref<Content> first = gm->content;
    GameManager::StartGame(other, Color::white());
    // This wait depends on IsGameStarted being false during the change of games. If the first
    // game's state stayed, it would end too early and the checks would meet the old scene.
    ASSERT_TRUE(h.RunUntil([] { return GameManager::IsGameStarted(); }, 300));
    EXPECT_EQ(GameScene(), nullptr);
    ASSERT_NE(SceneManager::GetSceneByName(other), nullptr);
    EXPECT_FALSE(first) << "the first mini-game is gone";
    EXPECT_EQ(gm->content->gameObject()->scene()->name(), other);
    EXPECT_EQ(ContentLoader::lastLoadedLevel, other);
    // The loader logs this error when a load comes before the old content is unloaded, so its
    // absence confirms the order.
    EXPECT_FALSE(h.HasLog(LogLevel::Error, "Can't load new content without unloading old!"));
}

// A start whose scene never comes must not leave the child in front of an empty screen.
TEST_F(FlowTest, AFailedLoadBringsTheWorldBack) {
    // The static initialiser registers the builder once per process, also when the test is
    // repeated.
    static const bool registered = [] {
        SceneManager::RegisterBuilder("FlowSceneWithoutContent", [](Scene&) { GameObject::Create("Lonely"); });
        return true;
    }();
    ASSERT_TRUE(registered);
    struct Case {
        std::string scene;
        std::vector<std::string> errors;
    };
    // Two ways to fail: an unknown name never gives a scene, while the second scene loads properly
    // but holds no Content to hand over.
    for (const Case& c : {Case{"NoSuchMiniGame", {"Unknown scene: NoSuchMiniGame", "Failed to load scene: NoSuchMiniGame"}},
                          Case{"FlowSceneWithoutContent", {"No content in scene: FlowSceneWithoutContent"}}}) {
        SCOPED_TRACE(c.scene);
        // Without this, the second round could pass on errors logged in the first.
        h.ClearLogs();
        GameManager* gm = LoadMain();
        GameManager::StartGame(c.scene, Color::black());
        ASSERT_TRUE(h.RunUntil([&] { return Idle(); }, 10));
        h.Step();
        for (const std::string& e : c.errors) EXPECT_TRUE(h.HasLog(LogLevel::Error, e)) << e;
        EXPECT_TRUE(World()->activeSelf());
        EXPECT_TRUE(ParentInfo()->activeSelf());
        EXPECT_EQ(Camera::main()->backgroundColor(), gm->mainColor);
        // For the scene without Content this means that it was unloaded again after loading; the
        // one scene left is "Main".
        EXPECT_EQ(SceneManager::sceneCount(), 1) << "nothing stays loaded";
        EXPECT_FALSE(ContentLoader::HasContentLoaded());

        // And the world still works: the next start goes through.
        Play();
        GameManager::EndGame();
        ASSERT_TRUE(h.RunUntil([&] { return Idle(); }, 10));
    }
}

TEST_F(FlowTest, RequestsWithoutAGameManager) {
    h.BuildScene("Empty", [](Scene&) { GameObject::Create("Nothing"); });
    EXPECT_FALSE(GameManager::IsGameStarting());
    EXPECT_FALSE(GameManager::IsGameStarted());
    EXPECT_FALSE(GameManager::IsGameEnding());
    EXPECT_EQ(GameManager::GetInstance(), nullptr);
    // Caught by hand rather than with EXPECT_THROW so that the message can be compared too.
    // StartGame throws without a manager, whereas EndGame just logs an error.
    try {
        GameManager::StartGame(game, Color::white());
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "GameMananger instance null!");
    }
    GameManager::EndGame();
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "No GameManager instance!"));
    // The HUD's static operations do nothing without a HUD.
    IngameHUD::Show();
    IngameHUD::Hide();
    IngameHUD::ShowHomeButton(false);
    IngameHUD::OnGameEnd();
    h.Step();
}

TEST_F(FlowTest, LoaderGuards) {
    LoadMain();
    int unloaded = 0;
    // The callback must not run when there is nothing to unload; the later wait for unloaded == 1
    // counts on this.
    ContentLoader::Unload([&] { ++unloaded; });
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "No content to unload!"));

    Content* delivered = nullptr;
    ContentLoader::Load(game, [&](Content* c) { delivered = c; });
    ASSERT_TRUE(h.RunUntil([&] { return delivered != nullptr; }, 5));
    // Refused at once, and its callback must never run. The three steps below give a wrongly
    // accepted load time to show itself.
    ContentLoader::Load(game, [&](Content*) { ADD_FAILURE() << "loaded twice"; });
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "Can't load new content without unloading old!"));
    h.Step(3);
    EXPECT_EQ(SceneManager::sceneCount(), 2);

    int released = 0;
    // The counter's address serves as the handler's key, and the handler writes to that local, so
    // it is removed before the test ends.
    SceneManager::OnReleaseUnusedAssets().Add(&released, [&] { ++released; });
    ContentLoader::Unload([&] { ++unloaded; });
    ASSERT_TRUE(h.RunUntil([&] { return unloaded == 1; }, 5));
    SceneManager::OnReleaseUnusedAssets().Remove(&released);
    EXPECT_GE(released, 1);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(FlowTest, ShowSetsTheMusicAndAZeroDurationShowsInPlace) {
    struct Case {
        float musicVolume;
        float showDuration;
        std::string music;
    };
    for (const Case& c : {Case{0, 1, "music fade out"}, Case{0.5f, 0, "music scale 0.500000 now"}}) {
        SCOPED_TRACE(c.music);
        GameManager* gm = LoadMain();
        calls.clear();
        GameManager::StartGame(game, Color::white());
        // Stops in the frame where the manager has the content but has not shown it, the moment
        // when its volume and duration can still be changed for the show.
        ASSERT_TRUE(h.RunUntil([&] { return gm->content.get() != nullptr; }, 5));
        gm->content->musicVolume = c.musicVolume;
        gm->content->showDuration = c.showDuration;
        const Vector3 place = gm->content->transform()->position();
        h.Step();  // shown
        // The whole list is compared, so one extra sound call between the request and the show
        // fails as well. A volume of 0 asks for a fade out, and 0.5 for a scale instead.
        EXPECT_EQ(calls, std::vector<std::string>{c.music});
        if (c.showDuration <= 0) {
            EXPECT_EQ(gm->content->transform()->position(), place);
            EXPECT_FALSE(gm->content->controller->enabled());
            h.Step();
            EXPECT_TRUE(gm->content->controller->enabled()) << "switched on in the next frame";
        }
    }
}

// A mini-game may carry the camera into its own scene; ending must bring it back, unharmed.
TEST_F(FlowTest, EndingBringsTheCameraHomeAndStopsItsTweens) {
    LoadMain();
    Play();
    Camera* camera = Camera::main();
    GameObject* cameraObject = camera->gameObject();
    // The holder hangs under the content, so the camera would be destroyed with the mini-game's
    // scene if the end left it there.
    GameObject* holder = GameObject::Create("CameraHolder", GameManager::GetInstance()->content->gameObject());
    cameraObject->SetParent(holder);
    // The move lasts 10 s, far longer than the end, so a tween count of 0 means that it was
    // stopped rather than finished.
    engine::tween::Move(camera->transform(), {5, 5, -10}, 10);
    GameManager::EndGame();
    // Checked before any frame is stepped: the camera is detached inside EndGame, ahead of the
    // scene's unloading.
    EXPECT_EQ(cameraObject->parent(), nullptr);
    EXPECT_EQ(engine::tween::TweensOf(camera->transform()), 0);
    ASSERT_TRUE(h.RunUntil([&] { return Idle(); }, 10));
    ASSERT_EQ(Camera::main(), camera);
    EXPECT_EQ(cameraObject->scene(), SceneManager::GetSceneByName(MainScene::kName));
}

}  // namespace
}  // namespace hayloft::test
