// The world's ambience: which place the tracker switches on as the child scrolls, the help
// circle, the hens' and the disco's reactions, the rattled start buttons over a restart, the
// front bird's items and the kept pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/services/Settings.h"
#include "platform/tween/Tweens.h"
#include "services/AudioFixture.h"
#include "services/hints/Helper.h"
#include "services/SceneFixture.h"
#include "services/TempStore.h"
#include "shell/ambience/BirdFront.h"
#include "shell/flow/GameManager.h"
#include "shell/ambience/GlobalSprite.h"
#include "shell/world/InputTunnel.h"
#include "shell/ambience/Rattler.h"
#include "shell/ambience/SceneTracker.h"
#include "shell/ambience/SceneTrackerEntries.h"

using namespace engine;
using hayloft::test::Harness;
using services_test::Px;
using services_test::Stage;
using EAnimation = CharacterAnimator::EAnimation;

namespace {

// An entry of 1 x 1 units named after its mini-game at a world point.
template <class Entry = SceneTrackerEntry>
Entry* AddEntry(SceneTracker* tracker, const std::string& name, Vector2 at) {
    // The object's name doubles as the mini-game's key: the tests compare it in Showing and raise
    // GameManager::OnGameStart with the same string.
    GameObject* go = GameObject::Create(name, tracker->gameObject());
    go->transform()->SetPosition({at.x, at.y, 0});
    go->AddComponent<BoxCollider2D>()->SetSize({1, 1});
    auto* entry = go->AddComponent<Entry>();
    // The tracker is handed its entries through this list, so an entry made without AddEntry has
    // to be added by hand, as the disco test does.
    tracker->entries.emplace_back(entry);
    return entry;
}

// Plain pointers into the harness's scene; they must not be used after that scene or its Harness
// is gone.
struct TrackerWorld {
    SceneTracker* tracker = nullptr;
    GameObject* circle = nullptr;
};

// Builds a scene with one tracker and its places, then runs one frame. The tests rely on that
// frame having switched the entries off and left nothing showing.
TrackerWorld BuildTracker(Harness& h, const std::vector<std::pair<std::string, Vector2>>& places) {
    TrackerWorld w;
    h.BuildScene("Main", [&](Scene&) {
        Stage();
        GameObject* go = GameObject::Create("Tracker");
        w.tracker = go->AddComponent<SceneTracker>();
        w.circle = GameObject::Create("HelpCircle");
        // Starts hidden, so a visible circle later on is the tracker's doing.
        w.circle->SetActive(false);
        w.tracker->helpCircle = w.circle->transform();
        for (const auto& [name, at] : places) AddEntry(w.tracker, name, at);
    });
    h.Step();
    return w;
}

// A touch-down fixes where the scroll starts; the world camera then moves the camera by dx, dy.
void Scroll(Harness& h, float dx, float dy) {
    // Down and up fall in separate frames at the same pixel, so the touch itself drags nothing.
    // The camera is then moved by hand, which makes the scrolled distance exact, and the last step
    // lets the tracker compare the new position with the one at touch-down.
    h.Down(Px(0, 0));
    h.Step();
    h.Up(Px(0, 0));
    h.Step();
    Transform* cam = Camera::main()->transform();
    // Moves add up over several calls: scrolling by 0.5, -1 and 1.5 leaves the camera 0.5, -0.5
    // and then 1 unit from where it began.
    cam->SetPosition(cam->position() + Vector3{dx, dy, 0});
    h.Step();
}

// Gives an empty name when nothing shows, so a case can state "no place" as "" and be compared
// directly.
std::string Showing(const SceneTracker* tracker) {
    return tracker->showingEntry ? tracker->showingEntry->gameObject()->name() : "";
}

// Each case gets its own Harness and scrolls one unit to the right, so right is ahead and left is
// behind.
TEST(SceneTracker, PicksThePlaceAheadInTheScrollingDirection) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, Vector2>> places;  // relative to the camera after the scroll
        std::string shown;
    };
    // Each refused place breaks a single limit. Steep is about 4.3 units away, within reach, but
    // lies at atan(4.2 / 1), about 76.6 degrees. Far lies dead ahead at 0 degrees but 5.6 units
    // off. Side, at about 39.8 degrees and 3.9 units, passes both limits and loses only to a place
    // straighter ahead.
    const std::vector<Case> cases = {
        {"straight ahead beats the side, side listed first", {{"Side", {3, 2.5f}}, {"Ahead", {3, 0}}}, "Ahead"},
        {"straight ahead beats the side, ahead listed first", {{"Ahead", {3, 0}}, {"Side", {3, 2.5f}}}, "Ahead"},
        {"the side alone is near enough in angle", {{"Side", {3, 2.5f}}}, "Side"},
        {"behind never shows", {{"Behind", {-3, 0}}, {"BehindLow", {-2, -1}}}, ""},
        {"steeper than about 75.5 degrees does not show", {{"Steep", {1, 4.2f}}}, ""},
        {"beyond 5 units does not show", {{"Far", {5.6f, 0}}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        std::vector<std::pair<std::string, Vector2>> placed;
        // The scroll moves the camera by 1, so each place is shifted by the same amount: {3, 0} is
        // created at x = 4 and is 3 units ahead once the camera has moved.
        for (const auto& [name, at] : c.places) placed.push_back({name, at + Vector2{1, 0}});
        TrackerWorld w = BuildTracker(h, placed);
        EXPECT_EQ(Showing(w.tracker), "") << "all entries start switched off";
        for (const auto& entry : w.tracker->entries) EXPECT_FALSE(entry->enabled());

        Scroll(h, 1, 0);
        EXPECT_EQ(Showing(w.tracker), c.shown);
        // Checks the whole list and not just the winner: the shown entry is on, the others are
        // off, and with no winner all of them are off.
        for (const auto& entry : w.tracker->entries)
            EXPECT_EQ(entry->enabled(), entry->gameObject()->name() == c.shown) << entry->gameObject()->name();
        EXPECT_EQ(w.circle->activeSelf(), !c.shown.empty());
    }
}

// The places lie on opposite sides, so turning the scroll round puts the old one behind and the
// new one ahead.
TEST(SceneTracker, TheShowingEntryKeepsItsPlaceUntilABetterOneIsAhead) {
    Harness h;
    TrackerWorld w = BuildTracker(h, {{"Right", {3, 0}}, {"Left", {-3, 0}}});
    Scroll(h, 0.5f, 0);
    ASSERT_EQ(Showing(w.tracker), "Right");
    // The camera goes from 0.5 to -0.5, which leaves Left 2.5 units ahead in the new direction and
    // Right 3.5 units behind.
    Scroll(h, -1, 0);
    EXPECT_EQ(Showing(w.tracker), "Left");
    EXPECT_FALSE(w.tracker->entries[0]->enabled()) << "the entry left behind is switched off";
    EXPECT_TRUE(w.tracker->entries[1]->enabled());
    // The one circle is shared by the entries and moves to the world position of the one now
    // showing.
    const Vector3 circle = w.circle->transform()->position();
    EXPECT_NEAR(circle.x, -3, 1e-4);
    EXPECT_NEAR(circle.y, 0, 1e-4);
}

// Follows two places through three scrolls to tell apart three states: whether an entry is
// enabled, whether it is the showing one, and whether its game was started in this run.
TEST(SceneTracker, AStartedMiniGameLosesItsHelpCircleForTheRun) {
    Harness h;
    TrackerWorld w = BuildTracker(h, {{"Chicken", {3, 0}}, {"Sheep", {-3, 0}}});
    Scroll(h, 0.5f, 0);
    ASSERT_EQ(Showing(w.tracker), "Chicken");
    ASSERT_TRUE(w.circle->activeSelf());

    // The start clears the showing entry and hides the circle but leaves the entry enabled. The
    // tracker therefore cannot find what to switch off later from showingEntry alone.
    GameManager::OnGameStart().Raise("Chicken");
    EXPECT_FALSE(w.circle->activeSelf());
    EXPECT_EQ(Showing(w.tracker), "");
    EXPECT_TRUE(w.tracker->entries[0]->enabled()) << "the entry stays switched on";

    Scroll(h, -1, 0);
    ASSERT_EQ(Showing(w.tracker), "Sheep");
    EXPECT_FALSE(w.tracker->entries[0]->enabled()) << "the entry left on at the start goes off now";
    EXPECT_TRUE(w.circle->activeSelf()) << "the sheep were never started";
    GameManager::OnGameStart().Raise("Sheep");
    // The camera ends at x = 1, two units short of Chicken. The place is picked as usual, and only
    // its circle is held back.
    Scroll(h, 1.5f, 0);
    ASSERT_EQ(Showing(w.tracker), "Chicken");
    EXPECT_FALSE(w.circle->activeSelf()) << "the coop was started in this run";

    // A disabled tracker hears no starts.
    w.tracker->SetEnabled(false);
    // The name must stay out of lastPlayed, which shows that disabling the tracker ends its
    // subscription to the start event.
    GameManager::OnGameStart().Raise("Flower");
    EXPECT_FALSE(w.tracker->lastPlayed.contains("Flower"));
}

// The entry is switched by hand here; no scroll takes place, and the coop lies 20 units out, well
// beyond the tracker's reach of 5.
TEST(SceneTracker, AHenEntrySwitchedOnThreeTimesWithinHalfASecondReactsOnce) {
    Harness h;
    SceneTrackerEntryChicken* coop = nullptr;
    services_test::TestCharacter hen1, hen2;
    h.BuildScene("Main", [&](Scene&) {
        Stage();
        auto* tracker = GameObject::Create("Tracker")->AddComponent<SceneTracker>();
        hen1 = services_test::MakeCharacter("Hen1", {-5, -5, 0});
        hen2 = services_test::MakeCharacter("Hen2", {-7, -5, 0});
        coop = AddEntry<SceneTrackerEntryChicken>(tracker, "Chicken", {20, 0});
        coop->chicken1 = hen1.charAnimator;
        coop->chicken2 = hen2.charAnimator;
    });
    h.Step();
    ASSERT_FALSE(coop->enabled());
    // Three showings in six frames: the first sets off the reaction, and the other two come too
    // soon after it to count.
    for (int i = 0; i < 3; ++i) {
        coop->SetEnabled(true);
        h.Step();
        coop->SetEnabled(false);
        h.Step();
    }
    // The counter stays at 0 after the showing that triggers, so it counts the later showings that
    // have not triggered.
    EXPECT_EQ(coop->numShown, 0) << "the first showing triggered and no other one counted";
    EXPECT_FALSE(hen1.charAnimator->IsAnimationPlaying(EAnimation::Special));

    // The effect: hen 1 after `delay`, hen 2 `delayBetween` later.
    h.StepSeconds(1.05);
    EXPECT_TRUE(hen1.charAnimator->IsAnimationPlaying(EAnimation::Special));
    EXPECT_FALSE(hen2.charAnimator->IsAnimationPlaying(EAnimation::Special));
    h.StepSeconds(0.35);
    EXPECT_TRUE(hen2.charAnimator->IsAnimationPlaying(EAnimation::Special));

    // Once half a second has gone by, the next showing counts (and does not trigger yet).
    coop->SetEnabled(true);
    // Read without a frame in between: the count goes up in the very call that enables the entry.
    EXPECT_EQ(coop->numShown, 1);
}

// Runs one disco through on, far away and off, checking the music and the throbbing barn
// separately because they end at different times.
TEST(SceneTracker, TheDiscoPlaysWhileOnSofterFarAwayAndPausesWhenOff) {
    Harness h;
    SceneTrackerEntryDisco* disco = nullptr;
    AudioSource* music = nullptr;
    GameObject* barn = nullptr;
    h.BuildScene("Main", [&](Scene&) {
        Stage();
        auto* tracker = GameObject::Create("Tracker")->AddComponent<SceneTracker>();
        GameObject* go = GameObject::Create("Disco", tracker->gameObject());
        go->AddComponent<BoxCollider2D>()->SetSize({1, 1});
        music = go->AddComponent<AudioSource>();
        music->clip = audio_test::OneSide(0);
        // This becomes the entry's maxVolume, the level the later checks scale from, so it is set
        // before the entry is added.
        music->volume = 0.8f;
        barn = GameObject::Create("Barn", go);
        disco = go->AddComponent<SceneTrackerEntryDisco>();
        disco->bounceTarget = barn->transform();
        tracker->entries.emplace_back(disco);
    });
    h.Step();
    EXPECT_EQ(disco->maxVolume, 0.8f);
    EXPECT_FALSE(music->isPlaying());

    disco->SetEnabled(true);
    // Long enough for the music to have reached its full volume; a shorter wait could catch it
    // still rising.
    h.StepSeconds(0.6);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop);
    EXPECT_NEAR(music->volume, 0.8f, 1e-3) << "the camera is at the barn";
    EXPECT_GT(tween::TweensOf(barn->transform()), 0) << "the barn throbs";

    // Only x changes, so the camera is 10 units from the barn sideways. One frame is enough to
    // reach the quiet level, so distance acts without a slow fade.
    Camera::main()->transform()->SetPosition({10, 0, -10});
    h.Step();
    EXPECT_NEAR(music->volume, 0.8f * disco->quietShare, 1e-3);

    // Music and barn part ways here. After 0.3 s the throb is gone and the scale is back at one
    // while the sound still fades; after 0.7 s in all the source is paused at volume 0.
    disco->SetEnabled(false);
    h.StepSeconds(0.3);
    EXPECT_TRUE(music->isPlaying()) << "fading out";
    EXPECT_EQ(tween::TweensOf(barn->transform()), 0);
    EXPECT_EQ(barn->transform()->localScale(), Vector3::one());
    h.StepSeconds(0.4);
    // Paused and not stopped, so the source keeps its place in the clip.
    EXPECT_TRUE(music->isPaused());
    EXPECT_NEAR(music->volume, 0, 1e-3);
}

// --- Rattler -------------------------------------------------------------------------------

struct RattleWorld {
    // Set up by BuildRattler. The map leads from an item's key to the button it shakes, and the
    // tests tell a shake by the tweens running on that transform.
    Rattler* rattler = nullptr;
    std::map<std::string, Transform*> buttons;
};

// Builds three buttons under one rattler. The key passed in is the item for which the hand may be
// shown.
RattleWorld BuildRattler(Harness& h, const std::string& helpKey = "") {
    RattleWorld w;
    h.BuildScene("Main", [&](Scene&) {
        Stage();
        BuildHelper();
        GameObject* go = GameObject::Create("Rattler");
        // Kept inactive until the list is filled, so the component does not wake up with no items.
        go->SetActive(false);
        w.rattler = go->AddComponent<Rattler>();
        w.rattler->helpKey = helpKey;
        // Listed out of order of importance on purpose: the shakes must come as Chicken 3, Sheep
        // 2, Garage 1, which neither the list's order nor the alphabet gives.
        const std::vector<std::pair<std::string, float>> items = {{"Garage", 1}, {"Chicken", 3}, {"Sheep", 2}};
        for (const auto& [key, importance] : items) {
            Transform* button = GameObject::Create(key + "Button")->transform();
            Rattler::RattleItem item;
            item.key = key;
            item.importance = importance;
            item.transforms.SetupFrom({Ref<Transform>(button)});
            w.rattler->rattlers.push_back(item);
            w.buttons[key] = button;
        }
        go->SetActive(true);
    });
    h.Step();
    return w;
}

// The keys of the next shakes, one every duration x iterations + delay seconds.
std::vector<std::string> NextShakes(Harness& h, RattleWorld& w, int count) {
    // Watches the tweens instead of asking the rattler. For each shake it waits for a button to
    // move, notes its key, then waits until that button rests; without the second wait one shake
    // would be noted several times.
    std::vector<std::string> shaken;
    for (int i = 0; i < count; ++i) {
        std::string found;
        h.RunUntil([&] {
            for (const auto& [key, button] : w.buttons)
                if (tween::TweensOf(button) > 0) found = key;
            // The limit of 60 * 40 frames, 40 s at 60 frames a second, has to exceed the 30 s
            // pause that follows once everything is played.
            return !found.empty();
        }, 60 * 40);
        shaken.push_back(found);
        h.RunUntil([&] { return tween::TweensOf(w.buttons[found]) == 0; }, 60 * 10);
    }
    return shaken;
}

TEST(Rattler, ShakesUnplayedButtonsByImportanceAndForgetsPlayedOnesOverARestart) {
    // Lives outside both blocks, so the settings outlast the first Harness and are read again by
    // the second.
    TempStore store;
    {
        Harness h;
        RattleWorld w = BuildRattler(h, "Garage");
        // Falling importance, then round again from the top: the fourth shake is Chicken once
        // more.
        EXPECT_EQ(NextShakes(h, w, 4), (std::vector<std::string>{"Chicken", "Sheep", "Garage", "Chicken"}));

        // Garage is the help key and has just shaken, so the missing hand is due to the number of
        // unplayed games.
        EXPECT_FALSE(Helper::instance->tapIndicator->isShowing()) << "no hand while three are left";

        InputTunnel::OnClick().Raise("Chicken");
        InputTunnel::OnClick().Raise("Chicken");  // a second start adds nothing
        // The names are kept in the order of their first start, joined by commas.
        EXPECT_EQ(Settings::GetString("played_games"), "Chicken");
        InputTunnel::OnClick().Raise("Garage");
        EXPECT_EQ(Settings::GetString("played_games"), "Chicken,Garage");
    }
    ASSERT_TRUE(store.Restart());
    {
        Harness h;
        RattleWorld w = BuildRattler(h, "Sheep");
        // With Chicken and Garage stored as played, Sheep is the one candidate left, and it is the
        // help key too.
        ASSERT_TRUE(h.RunUntil([&] { return tween::TweensOf(w.buttons["Sheep"]) > 0; }, 60 * 6));
        TapIndicator* hand = Helper::instance->tapIndicator.get();
        EXPECT_TRUE(hand->isShowing()) << "the last one left gets the hand";
        EXPECT_NEAR(hand->transform()->position().y, w.buttons["Sheep"]->position().y - Rattler::kHintBelow, 0.5f)
            << "the fingertip on the button";
        EXPECT_EQ(NextShakes(h, w, 2), (std::vector<std::string>{"Sheep", "Sheep"}));
        // Played items drop out of the turns but stay in allRattlers, from which a random one can
        // still be drawn when none is left.
        EXPECT_EQ(w.rattler->allRattlers.size(), 3u);
        // NextShakes returns after its last shake has ended, so no button may be moving here, the
        // played ones included.
        for (const auto& [key, button] : w.buttons) EXPECT_EQ(tween::TweensOf(button), 0) << key;

        // Everything played: a random button now and then, after a longer pause.
        ASSERT_TRUE(h.RunUntil([&] { return hand->isShowing(); }, 60 * 8));
        InputTunnel::OnClick().Raise("Sheep");
        EXPECT_EQ(Settings::GetString("played_games"), "Chicken,Garage,Sheep");
        // The pause runs from the moment of the last start, so it is checked before another frame
        // passes.
        EXPECT_NEAR(w.rattler->nextRattleTime, Time::time() + 30, 1e-3);
        h.Step();
        EXPECT_FALSE(Helper::instance->tapIndicator->isShowing()) << "a start hides the hand";
        EXPECT_EQ(NextShakes(h, w, 1).front().empty(), false);
    }
}

// Guards against a button being left enlarged when the number of legs would end on the large side.
TEST(Rattler, EveryShakeEndsAtRest) {
    struct Case {
        int iterations;
        int legs;  // an odd count gets one more leg back to rest
    };
    // With legs of 0.25 s the shakes last 1.5 s for 5 iterations, 1 s for 4 and 0.5 s for 1.
    for (const Case& c : {Case{5, 6}, Case{4, 4}, Case{1, 2}}) {
        SCOPED_TRACE(c.iterations);
        TempStore store;
        Harness h;
        RattleWorld w = BuildRattler(h);
        // Set after the first frame but before the first shake, so it holds for all five rounds.
        w.rattler->iterations = c.iterations;
        // Round after round: each button grows during its shake and is back at 1 when it ends.
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE(round);
            Transform* shaken = nullptr;
            ASSERT_TRUE(h.RunUntil([&] {
                for (const auto& [key, button] : w.buttons)
                    if (tween::TweensOf(button) > 0) shaken = button;
                return shaken != nullptr;
            }, 60 * 10));
            // Taken in the frame the tweens are first seen, so it can trail the true start
            // slightly; the tolerance of 0.05 s is three frames at 60 a second.
            const float started = Time::time();
            float largest = 1;
            ASSERT_TRUE(h.RunUntil([&] {
                largest = std::max(largest, shaken->localScale().x);
                return tween::TweensOf(shaken) == 0;
            }, 60 * 5));
            EXPECT_NEAR(Time::time() - started, c.legs * w.rattler->duration, 0.05f) << "its legs of 0.25 s";
            EXPECT_GT(largest, 1.05f) << "it did shake";
            // Looks at all buttons, so a scale left over from an earlier round would show as well.
            for (const auto& [key, button] : w.buttons) EXPECT_FLOAT_EQ(button->localScale().x, 1) << key;
        }
    }
}

// --- BirdFront -----------------------------------------------------------------------------

TEST(BirdFront, FirstItemIsTheFirstOfItsListThenTheOthersTakeTurns) {
    // Several seeds, because the later items are drawn at random while the first must not depend
    // on the draw.
    for (uint32_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        Harness h;
        Random::InitState(seed);
        BirdFront* bird = nullptr;
        std::vector<GameObject*> items;
        GameObject* wing = nullptr;
        h.BuildScene("Main", [&](Scene&) {
            Stage();
            GameObject* go = GameObject::Create("Bird");
            go->SetActive(false);
            // An x other than 0 lets the last check show that hiding and showing change the height
            // and leave the rest alone.
            go->transform()->SetLocalPosition({4, 0, 0});
            bird = go->AddComponent<BirdFront>();
            for (const char* name : {"Flower", "Apple", "Egg"}) items.push_back(GameObject::Create(name, go));
            for (GameObject* item : items) bird->handItems.data.emplace_back(item);
            wing = GameObject::Create("Wing", go);
            bird->wing = wing;
            go->SetActive(true);
        });
        h.Step();
        EXPECT_EQ(bird->activeItem.get(), items[0]);
        EXPECT_TRUE(items[0]->activeSelf());
        EXPECT_FALSE(items[1]->activeSelf());
        EXPECT_FALSE(items[2]->activeSelf());
        EXPECT_TRUE(wing->activeSelf());

        // It sinks away after 2 s and comes back within 2 + 3 + 5 + 3 s with another item.
        h.StepSeconds(2 + 3.05);
        EXPECT_NEAR(bird->transform()->localPosition().y, bird->hideOffset, 1e-3);
        EXPECT_FALSE(wing->activeSelf());
        // At most 5 s of hiding remain, so 6 s suffice for the new item, which must differ from
        // the one just carried.
        ASSERT_TRUE(h.RunUntil([&] { return bird->activeItem.get() != items[0]; }, 60 * 6));
        EXPECT_FALSE(items[0]->activeSelf());
        EXPECT_TRUE(bird->activeItem->activeSelf());

        bird->SetEnabled(false);
        // Disabling puts the bird back at its shown height at once, with no frame in between.
        EXPECT_EQ(bird->transform()->localPosition(), (Vector3{4, bird->showOffset, 0}));
    }
}

// --- GlobalSprite --------------------------------------------------------------------------

TEST(GlobalSprite, AStoredPictureShowsOnTheConnectedRendererWhenEnabled) {
    Harness h;
    // An unknown name gives null and is no error.
    EXPECT_EQ(GlobalSprite::GetSprite("nothing"), nullptr);
    auto painted = Sprite::FromTexture(Texture::Create(4, 4));
    SpriteRenderer* house = nullptr;
    GlobalSpriteConnection* connection = nullptr;
    h.BuildScene("Main", [&](Scene&) {
        GameObject* go = GameObject::Create("House");
        house = go->AddComponent<SpriteRenderer>();
        connection = go->AddComponent<GlobalSpriteConnection>();
        connection->identifier = "house";
    });
    h.Step();
    EXPECT_EQ(house->sprite(), nullptr) << "nothing stored yet: the drawn house stays";
    GlobalSprite::StoreSprite("house", painted);
    // The connection takes the picture when it is enabled, so storing one is not enough; it has to
    // be switched off and on.
    connection->SetEnabled(false);
    connection->SetEnabled(true);
    EXPECT_EQ(house->sprite(), painted);
    auto repainted = Sprite::FromTexture(Texture::Create(4, 4));
    GlobalSprite::StoreSprite("house", repainted);
    EXPECT_EQ(GlobalSprite::GetSprite("house"), repainted) << "a new picture replaces the old one";
    // The storage is static and outlives the scene, so it is emptied to keep "house" out of later
    // tests.
    GlobalSprite::spriteStorage().clear();
}

}  // namespace
