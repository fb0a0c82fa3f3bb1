// The disco played through the game flow on its real scene: the start order, the move buttons
// and the beat layers they switch, the dancers' part states, the speed slider, the ball's light
// show, the lamps, the hints, the resume and leaving by the home button.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "minigames/disco/DiscoController.h"
#include "minigames/disco/DiscoLight.h"
#include "minigames/disco/DiscoScene.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/audio/AudioEvent.h"
#include "platform/core/RectTransform.h"
#include "platform/render/Camera.h"
#include "platform/services/Settings.h"
#include "services/audio/AudioGroupPlayer.h"
#include "services/audio/AudioManager.h"
#include "services/hints/Helper.h"
#include "services/TempStore.h"
#include "shell/flow/GameManager.h"
#include "shell/flow/IngameHUD.h"
#include "shell/main/MainScene.h"
#include "support/Harness.h"
#include "support/TouchProbe.h"

using namespace engine;
using hayloft::test::Harness;
using hayloft::test::TapAndWatch;
using hayloft::test::TouchAnswer;
using EHelp = DiscoController::EHelp;

namespace {

// Brings the game into the disco the way a player gets there: the main scene is loaded, the game
// is started through GameManager, and the controller is looked up once the start has finished. At
// that point the disco's own opening is still ahead, so most tests call StartDisco first, while
// the test of the opening watches it unfold. The tests then act through simulated touches and read
// the results from the beat's parameters, the animators' state names and the hint controller. The
// first dancer stands for the others except where a test loops over them all.
class Disco : public ::testing::Test {
protected:
    void SetUp() override {
        h.LoadScene(MainScene::kName);
        h.Step();
        GameManager::StartGame(disco::kSceneName, Color::white());
        // A failed ASSERT in SetUp keeps the test body from running, so the tests may use
        // controller and dancer without checking them.
        ASSERT_TRUE(h.RunUntil([] { return GameManager::IsGameStarted(); }, 400));
        GameObject* root = GameObject::Find(disco::kRootName);
        ASSERT_NE(root, nullptr);
        controller = root->GetComponentInChildren<DiscoController>();
        ASSERT_NE(controller, nullptr);
        ASSERT_EQ(controller->characters.size(), 4u);
        dancer = controller->characters[0].get();
    }
    // ASSERT needs a function that returns void, and on failure it leaves only this helper; the
    // calling test goes on to its next line with the failure recorded.
    void StartDisco() { ASSERT_TRUE(h.RunUntil([&] { return controller->hasDiscoStarted(); }, 400)); }

    Vector2 Screen(Vector3 world) const { return Camera::main()->WorldToScreenPoint(world).xy(); }
    void TapObject(const std::string& name) {
        GameObject* go = GameObject::Find(name);
        ASSERT_NE(go, nullptr) << name;
        // The touch goes to the object's own position as the main camera sees it, so the object
        // must be on screen and not covered there.
        h.Tap(Screen(go->transform()->position()));
        h.StepSeconds(0.3);  // buttons answer after their bounce
    }
    // move1 .. move7 as 0/1 flags.
    std::vector<int> Moves() const {
        std::vector<int> out;
        // The order follows the layers: Feet1 and Feet2 raise the first two flags, Hip the fourth,
        // Arms1 the fifth and Arms3 the seventh. The cast cuts off fractions, so a layer counts as
        // on only from 1 upwards.
        for (int i = 1; i <= 7; ++i) out.push_back(static_cast<int>(controller->beatEvent->GetParameter("move" + std::to_string(i))));
        return out;
    }
    // An empty reference gives "?", which matches no state, so a missing animator shows up as a
    // failed comparison and not as a crash.
    static std::string State(const Ref<Animator>& a) { return a ? a->currentStateName() : "?"; }
    // Looks a body part up by the name of its object. The callers use the result at once without a
    // null check, so the name must exist on the dancer.
    Animator* Part(const std::string& name) const {
        for (auto& a : dancer->allAnimators)
            if (a->gameObject()->name() == name) return a.get();
        return nullptr;
    }

    // The store comes before the harness because members are destroyed in reverse order: the
    // harness shuts down while the store still exists.
    TempStore store;
    Harness h;
    DiscoController* controller = nullptr;
    DiscoCharacter* dancer = nullptr;
};

TEST_F(Disco, TheBallDropsThenTheBeatDancersButtonsAndSliderStart) {
    // This test waits for the ball instead of calling StartDisco, since the state between the drop
    // and the start is what it examines.
    ASSERT_TRUE(h.RunUntil([&] { return controller->discoBall->gameObject()->activeSelf(); }, 60)) << "the ball comes first";
    EXPECT_FALSE(controller->beatEvent->isPlaying());
    EXPECT_EQ(controller->discoBall->items.size(), 18u * 16u) << "the tiles are built when the ball appears";
    // 1.6 seconds lies just before the 1.65 at which the drop and the wait end, and the next 0.1
    // carries the clock to 1.7, just past it. Longer steps would no longer show that everything
    // starts together at that moment.
    h.StepSeconds(1.6);
    EXPECT_FALSE(controller->buttons->activeSelf()) << "1.5 s drop and 0.15 s wait";
    EXPECT_FALSE(controller->speedScroll->gameObject()->activeSelf());
    EXPECT_FALSE(controller->discoBall->rotate);
    h.StepSeconds(0.1);
    EXPECT_TRUE(controller->buttons->activeSelf());
    EXPECT_TRUE(controller->speedScroll->gameObject()->activeSelf());
    EXPECT_TRUE(controller->beatEvent->isPlaying());
    EXPECT_TRUE(controller->discoBall->rotate);
    EXPECT_NEAR(controller->discoBall->transform()->localPosition().y, 0, 1e-4f);
    EXPECT_EQ(Moves(), (std::vector<int>{0, 0, 0, 1, 0, 0, 0})) << "the hip groove alone";
    for (auto& d : controller->characters) EXPECT_EQ(State(d->rootAnimator), "MoveHip");
    EXPECT_EQ(State(dancer->armsAnimator), "Arms_MoveHip");

    // The head bobs.
    const float y0 = dancer->headTransform->localPosition().y;
    // The head's position is compared with its own earlier value, so the check needs only some
    // movement and no particular height.
    h.StepSeconds(0.2);
    EXPECT_NE(dancer->headTransform->localPosition().y, y0);
}

TEST_F(Disco, ButtonsSwitchTheBeatLayersAndTheDancersParts) {
    StartDisco();
    // A feet move takes the place of the hip groove: move4 goes off, move2 comes on, and the root
    // animator falls back to Idle while legs and body dance.
    TapObject("Feet2");
    EXPECT_EQ(Moves(), (std::vector<int>{0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(State(dancer->rootAnimator), "Idle");
    EXPECT_EQ(Part("Legs")->currentStateName(), "Legs_Move2");
    EXPECT_EQ(Part("Body")->currentStateName(), "Body_Move2");
    EXPECT_EQ(State(dancer->armsAnimator), "Arms_MoveHip") << "the arms keep swaying";

    // An arms move is added on top, so the feet layer stays at 1 and only the arms animator
    // changes.
    TapObject("Arms1");
    EXPECT_EQ(Moves(), (std::vector<int>{0, 1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(State(dancer->armsAnimator), "Arms_Move1");
    EXPECT_EQ(Part("Legs")->currentStateName(), "Legs_Move2") << "the feet go on";

    // The hips clear both choices. The remembered arms move has to be forgotten too, or a later
    // feet move would bring it back.
    TapObject("Hip");
    EXPECT_EQ(Moves(), (std::vector<int>{0, 0, 0, 1, 0, 0, 0}));
    EXPECT_FALSE(dancer->isPlayingFeet);
    EXPECT_FALSE(dancer->lastArmsAnimation.has_value());
    EXPECT_EQ(Part("Legs")->currentStateName(), "Legs_MoveHip");
    EXPECT_EQ(State(dancer->rootAnimator), "MoveHip");

    // Arms while swaying: the hip version of the move; feet afterwards bring back the plain one.
    TapObject("Arms3");
    EXPECT_EQ(Moves(), (std::vector<int>{0, 0, 0, 1, 0, 0, 1}));
    // The same arms move has two versions, chosen by what the rest of the body does. Over the hip
    // groove the arms play ArmsHip_Move3 and the root joins in with Arms_Move3, while the legs
    // keep swaying.
    EXPECT_EQ(State(dancer->armsAnimator), "ArmsHip_Move3");
    EXPECT_EQ(State(dancer->rootAnimator), "Arms_Move3");
    EXPECT_EQ(Part("Legs")->currentStateName(), "Legs_MoveHip");
    // The arms move is carried over: move7 stays on and the arms change from the hip version to
    // the plain one without another tap on an arms button.
    TapObject("Feet1");
    EXPECT_EQ(Moves(), (std::vector<int>{1, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(State(dancer->armsAnimator), "Arms_Move3");
    EXPECT_EQ(State(dancer->rootAnimator), "Idle");
    for (auto& d : controller->characters) EXPECT_EQ(State(d->armsAnimator), "Arms_Move3") << "every dancer alike";

    // The move is given by name, and a name that matches none is refused with an exception instead
    // of being ignored.
    EXPECT_THROW(controller->PlayFeetAnimation("Move9"), std::invalid_argument);
}

TEST_F(Disco, ATappedDancerWhistlesAndHopsButKeepsItsMoveAndTheHints) {
    StartDisco();
    // Kept as a copy, so the comparison at the end shows whether the tap completed any hint in
    // between.
    const std::vector<int> pending = controller->GetHelpController().pendingKeys();
    auto* group = dancer->GetComponentInChildren<AudioGroupPlayer>();
    ASSERT_NE(group, nullptr);
    const Vector3 base = dancer->transform()->localScale();
    // The finger lands two units above the dancer's origin. Press and release are sent separately
    // so that the whistle and the hop can be seen while the finger is still down.
    h.Down(Screen(dancer->transform()->position() + Vector3{0, 2, 0}));
    h.StepSeconds(0.1);
    EXPECT_TRUE(group->IsPlaying());
    EXPECT_GT(dancer->transform()->localScale().x, base.x) << "the hop";
    h.Up(Screen(dancer->transform()->position() + Vector3{0, 2, 0}));
    h.StepSeconds(0.5);
    EXPECT_NEAR(dancer->transform()->localScale().x, base.x, 1e-4f);
    EXPECT_EQ(State(dancer->rootAnimator), "MoveHip");
    EXPECT_EQ(controller->GetHelpController().pendingKeys(), pending);
}

TEST_F(Disco, TheSliderSetsTheSpeedOfEverythingAndTheBeatValue) {
    StartDisco();
    // The slider's mapping, with the controller's own default range.
    const float tunedLow = controller->speedLowerMin, tunedHigh = controller->speedUpperMax;
    controller->speedLowerMin = 0.1f;
    controller->speedUpperMax = 2;
    // Around the middle the speed rests at exactly 1, as for 0.47 and 0.53. Outside that zone each
    // half runs straight from 1 to its end: 0.2 gives 0.1 + 0.9 * 0.4 = 0.46, and 0.75 gives 1 +
    // 0.5 = 1.5. The beat value grows with the distance from the middle, four times that distance
    // above and half of it below: 0.56 gives 0.24 and 0.2 gives 0.15.
    const struct {
        float v, speed, beat;
    } cases[] = {{0.47f, 1, 0}, {0.53f, 1, 0}, {0.5f, 1, 0}, {0.75f, 1.5f, 1}, {0.2f, 0.46f, 0.15f},
                 {0, 0.1f, 0.25f}, {1, 2, 2}, {0.56f, 1.12f, 0.24f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        controller->SetSpeedDelta(c.v);
        EXPECT_NEAR(controller->currentSpeed(), c.speed, 1e-5f);
        EXPECT_NEAR(controller->beatEvent->GetParameter("speed"), c.beat, 1e-5f);
        EXPECT_NEAR(controller->beatEvent->GetParameter("tempo"), c.speed, 1e-5f) << "the music's rate follows";
        EXPECT_NEAR(controller->lights->animator->speed, c.speed, 1e-5f);
        EXPECT_NEAR(controller->discoBall->speedScale, c.speed, 1e-5f);
        for (auto& d : controller->characters) {
            EXPECT_NEAR(d->rootAnimator->speed, c.speed, 1e-5f);
            for (auto& a : d->allAnimators) EXPECT_NEAR(a->speed, c.speed, 1e-5f);
        }
    }
    EXPECT_TRUE(controller->GetHelpController().IsCompleted(static_cast<int>(EHelp::Speed)));
    // Restored before the handle is dragged, since the remaining checks compare against the tuned
    // ends.
    controller->speedLowerMin = tunedLow;
    controller->speedUpperMax = tunedHigh;

    // The real slider: dragging the handle up speeds the disco up, down slows it.
    controller->SetSpeedDelta(0.5f);
    const Vector3 handle = controller->speedScroll->handle->position();
    h.Drag(Screen(handle), Screen(handle + Vector3{0, 1.7f, 0}), 0.3);
    h.Step(2);
    EXPECT_NEAR(controller->currentSpeed(), tunedHigh, 0.05f);
    EXPECT_GT(controller->speedScroll->handle->position().y, handle.y + 1.5f) << "the handle follows the finger";
    const Vector3 top = controller->speedScroll->handle->position();
    // Twice the first distance, so this drag runs from the upper end across the middle to the
    // lower one.
    h.Drag(Screen(top), Screen(top - Vector3{0, 3.4f, 0}), 0.3);
    h.Step(2);
    EXPECT_NEAR(controller->currentSpeed(), tunedLow, 0.05f);
}

TEST_F(Disco, MusicAndDancersKeepTheSameSpeedAcrossTheWholeSlider) {
    StartDisco();
    const Vector3 middle = controller->speedScroll->handle->position();
    // Start values outside the expected speeds, so the first tap replaces both.
    float slowest = 10, fastest = 0;
    // Taps along the track, from the snail at the foot to the rabbit at the top: the handle goes
    // where the finger touched, and the beat plays at the dancers' own speed every time.
    for (float dy : {-1.8f, -1.2f, -0.6f, 0.0f, 0.6f, 1.2f, 1.8f}) {
        SCOPED_TRACE(dy);
        h.Tap(Screen(middle + Vector3{0, dy, 0}));
        h.Step();
        EXPECT_NEAR(controller->speedScroll->handle->position().y, std::clamp(middle.y + dy, middle.y - 1.8f, middle.y + 1.8f), 0.05f)
            << "a tap on the track moves the handle there";
        const float dancers = controller->currentSpeed();
        // The rate is asked from the event itself with the tempo it was given, so this checks what
        // the beat makes of the parameter and not just that the parameter was set.
        const float music = controller->beatEvent->event->Rate(controller->beatEvent->GetParameter("tempo"));
        EXPECT_NEAR(music, dancers, 1e-4f) << "the beat keeps step with the dancers";
        EXPECT_NEAR(dancer->rootAnimator->speed, dancers, 1e-4f);
        slowest = std::min(slowest, dancers);
        fastest = std::max(fastest, dancers);
    }
    // Music and dancers would also agree if the slider did nothing, so the two ends have to differ
    // clearly from 1.
    EXPECT_LT(slowest, 0.7f) << "the snail end is clearly slower";
    EXPECT_GT(fastest, 1.3f) << "the rabbit end clearly faster";
}

TEST_F(Disco, AMoveButtonAnswersWhileTheFingerIsStillDownAndShowsTheMoveDanced) {
    StartDisco();
    // Collects the names of the lit buttons in sorted order, so the comparisons do not depend on
    // how moveButtons is arranged.
    auto active = [&] {
        std::vector<std::string> names;
        for (auto& b : controller->moveButtons)
            if (b->isActive()) names.push_back(b->gameObject()->name());
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(active(), (std::vector<std::string>{"Hip"})) << "the disco starts with the hips";
    GameObject* feet2 = GameObject::Find("Feet2");
    ASSERT_NE(feet2, nullptr);
    const Vector2 at = Screen(feet2->transform()->position());
    h.Down(at);
    // Two frames with the finger still down must be enough for the change; a button that waited
    // for the release would fail here.
    h.Step(2);
    EXPECT_EQ(Part("Legs")->currentStateName(), "Legs_Move2") << "the dancers change with the press";
    EXPECT_EQ(Moves(), (std::vector<int>{0, 1, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(feet2->GetComponent<AudioSource>()->isPlaying()) << "the pop";
    // The bounce is read from the child called Visual, not from the button's own transform.
    EXPECT_GT(feet2->transform()->Find("Visual")->localScale().x, 1.01f) << "the bounce";
    h.StepSeconds(0.1);
    h.Up(at);
    h.Step();
    EXPECT_EQ(active(), (std::vector<std::string>{"Feet2"}));
    TapObject("Arms1");
    EXPECT_EQ(active(), (std::vector<std::string>{"Arms1", "Feet2"}));
    // Only one feet button is lit at a time, so Feet3 puts out Feet2 while Arms1 stays lit.
    TapObject("Feet3");
    EXPECT_EQ(active(), (std::vector<std::string>{"Arms1", "Feet3"}));
    TapObject("Hip");
    EXPECT_EQ(active(), (std::vector<std::string>{"Hip"})) << "the hips clear the arms move too";
}

TEST_F(Disco, TheBallStartsDifferentShowsAndALampStopsThemAndSwitchesItsFlare) {
    StartDisco();
    Animator* lights = controller->lights->animator.get();
    const Vector3 ball = controller->discoBall->transform()->position();
    // A set keeps equal names once, so two taps that started the same show would leave only one
    // entry.
    std::set<std::string> shows;
    for (int i = 0; i < 2; ++i) {
        h.Tap(Screen(ball));
        h.Step(2);
        EXPECT_TRUE(lights->enabled());
        shows.insert(lights->currentStateName());
    }
    EXPECT_EQ(shows.size(), 2u) << "two taps, two different shows";
    EXPECT_EQ(shows.count("Lights_Idle"), 0u);
    EXPECT_TRUE(controller->ballAudio->isPlaying());
    EXPECT_TRUE(controller->GetHelpController().IsCompleted(static_cast<int>(EHelp::Disco)));

    DiscoLight* lamp = GameObject::Find("LampRed")->GetComponent<DiscoLight>();
    ASSERT_TRUE(lamp->flare->activeSelf());
    TapObject("LampRed");
    EXPECT_FALSE(lamp->flare->activeSelf());
    // Both are needed: the lights return to their idle state and their animator is switched off,
    // until the next tap on the ball enables it again.
    EXPECT_FALSE(lights->enabled()) << "the show stopped";
    EXPECT_EQ(lights->currentStateName(), "Lights_Idle");
    EXPECT_TRUE(controller->GetHelpController().IsCompleted(static_cast<int>(EHelp::Lamp)));

    // A later tap still switches the flare, and the Lamp hint stays done even when offered again.
    controller->GetHelpController().Uncomplete(static_cast<int>(EHelp::Lamp));
    h.Tap(Screen(ball));
    h.Step(2);
    ASSERT_TRUE(lights->enabled());
    TapObject("LampRed");
    EXPECT_TRUE(lamp->flare->activeSelf());
    EXPECT_FALSE(lights->enabled()) << "every lamp tap stops the show";
    // The hint was reopened above, so it would be complete again if the second lamp tap had
    // reported. The flare still changes back, which shows that the tap itself arrived.
    EXPECT_FALSE(controller->GetHelpController().IsCompleted(static_cast<int>(EHelp::Lamp)))
        << "only the first lamp tap reports";
}

TEST_F(Disco, HintsGoArmsFirstThenLegsAndAFeetMoveRestartsTheWaitForTheArms) {
    StartDisco();
    HelpController& help = controller->GetHelpController();
    EXPECT_EQ(help.pendingKeys(), (std::vector<int>{0, 1, 2, 3, 4}));
    // Nothing is touched during this wait, so the first hint comes from idling alone.
    ASSERT_TRUE(h.RunUntil([&] { return help.isHelping(); }, 1200));
    EXPECT_EQ(help.currentKey(), static_cast<int>(EHelp::Arm));
    ASSERT_TRUE(Helper::instance.get() && Helper::instance->tapIndicator);
    EXPECT_TRUE(Helper::instance->tapIndicator->isShowing());

    // The feet are tapped while the arms hint is showing. That completes the leg hint out of turn
    // and calls off the current one without completing it.
    TapObject("Feet3");
    EXPECT_TRUE(help.IsCompleted(static_cast<int>(EHelp::Leg)));
    EXPECT_EQ(help.nextHelpStart(), -1) << "the arms hint waits a fresh idle time";
    TapObject("Arms2");
    EXPECT_TRUE(help.IsCompleted(static_cast<int>(EHelp::Arm)));
    // With arms and legs both done, the next idle wait goes on to the speed hint and does not
    // return to the legs.
    ASSERT_TRUE(h.RunUntil([&] { return help.isHelping(); }, 1200));
    EXPECT_EQ(help.currentKey(), static_cast<int>(EHelp::Speed));
}

TEST_F(Disco, AResumeWithTheBeatPlayingRestartsItThroughTheAudioManager) {
    ASSERT_TRUE(AudioManager::instance);
    // Pauses and resumes the application, then counts the waiting restart requests at once. No
    // frame may run in between, as the queued restart is worked off during the following frames.
    auto resume = [] {
        Engine::Get().SendApplicationPause(true);
        Engine::Get().SendApplicationPause(false);
        return AudioManager::instance->onReinit.size();
    };
    // Measured before the beat plays. Other sounds may ask for a restart too, so the later counts
    // are compared with this one and not with zero.
    const size_t withoutBeat = resume();
    h.Step(10);
    StartDisco();
    EXPECT_EQ(resume(), withoutBeat + 1) << "the beat asks to be played again after the reset";
    h.Step(10);
    EXPECT_FALSE(AudioManager::instance->restartIsQueued);
    EXPECT_TRUE(controller->beatEvent->isPlaying()) << "playing again after the reset";
    controller->beatEvent->Stop();
    h.Step();
    EXPECT_EQ(resume(), withoutBeat) << "a stopped beat is left alone";
}

TEST_F(Disco, LeavingWithTheHomeButtonUnloadsTheDiscoWithoutComplaint) {
    StartDisco();
    TapObject("Feet1");
    // From here on the log holds only what leaving the disco writes, so the loop at the end does
    // not trip over earlier messages.
    h.ClearLogs();
    auto* rect = static_cast<RectTransform*>(IngameHUD::instance->homeButton->transform());
    // The middle of the button's rectangle is tapped instead of its position, which follows the
    // pivot and could lie at an edge.
    h.Tap(Camera::main()->WorldToScreenPoint(rect->TransformPoint(rect->rect().center())).xy());
    // Both conditions are needed, because a game that is ending may already count as no longer
    // started while its scene is still being unloaded.
    ASSERT_TRUE(h.RunUntil([] { return !GameManager::IsGameStarted() && !GameManager::IsGameEnding(); }, 600));
    h.Step(5);
    EXPECT_EQ(SceneManager::GetSceneByName(disco::kSceneName), nullptr);
    EXPECT_EQ(Settings::GetInt("timesplayed_" + disco::kRootName, 0), 1);
    for (const auto& line : h.logs()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST_F(Disco, EveryDancerLampButtonTheBallAndTheSliderAnswerATapWithSoundAndMotion) {
    StartDisco();
    GameObject* root = GameObject::Find(disco::kRootName);
    // Taps one object, prints what answered and expects a response. The pause at the end lets its
    // motion settle, so that it is not credited to the next object.
    auto probe = [&](const std::string& what, GameObject* thing, Vector3 at) {
        SCOPED_TRACE(what);
        const TouchAnswer a = TapAndWatch(h, root, thing, Screen(at));
        std::cout << "[answer] " << what << ": " << a.Describe() << "\n";
        EXPECT_TRUE(a.answered()) << a.Describe();
        h.StepSeconds(0.3);
    };
    for (auto& d : controller->characters) probe(d->gameObject()->name(), d->gameObject(), d->transform()->position() + Vector3{0, 2, 0});
    for (const char* lamp : {"LampRed", "LampYellow", "LampGreen", "LampBlue"}) {
        GameObject* go = GameObject::Find(lamp);
        ASSERT_NE(go, nullptr);
        probe(lamp, go, go->transform()->position());
    }
    for (auto& b : controller->moveButtons) probe(b->gameObject()->name(), b->gameObject(), b->transform()->position());
    probe("ball", controller->discoBall->gameObject(), controller->discoBall->transform()->position());
    const Vector3 handle = controller->speedScroll->handle->position();
    // The touch lands above the handle so that the handle has to travel; a tap right on it could
    // leave it where it is and show no motion.
    probe("slider track", controller->speedScroll->gameObject(), handle + Vector3{0, 1.2f, 0});
}

}  // namespace
