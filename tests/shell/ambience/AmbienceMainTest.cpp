// The ambience in "Main": it comes on after the opening, a real tap on a start button counts the
// mini-game as played for the tracker and the rattler, and the world's house shows a kept picture.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/services/Settings.h"
#include "shell/FlowFixture.h"
#include "shell/ambience/GlobalSprite.h"
#include "shell/world/InputTunnel.h"
#include "shell/world/MainCamera.h"
#include "shell/ambience/Rattler.h"
#include "shell/ambience/SceneTracker.h"
#include "shell/ambience/SceneTrackerEntries.h"
#include "shell/world/World.h"

using namespace engine;

namespace hayloft::test {
namespace {

// Checks the ambience objects inside the loaded main scene, from the opening move to a mini-game
// and back. Each test loads the scene, waits until the main camera stops animating and steps once
// more before it uses the tracker, which is inactive until then. The helpers look up tracker,
// camera and buttons through the GameManager instance on each call, so they can be used again once
// the world has come back. Kept pictures live in static storage and are cleared after each test.
class MainAmbience : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // The tap test needs a scene it can start under this name, so a fixture game stands in
        // when none is registered.
        if (!SceneManager::IsRegistered("Stable")) RegisterFixtureMiniGame("Stable");
    }
    void TearDown() override {
        GlobalSprite::spriteStorage().clear();
        FlowTest::TearDown();
    }
    // Gives the first tunnel that carries this scene name, or null if there is none; the other
    // kinds of tunnel in the list are skipped by the cast.
    InputTunnel* Button(const std::string& scene) const {
        for (auto& t : GameManager::GetInstance()->tunnels)
            if (auto* tunnel = dynamic_cast<InputTunnel*>(t.get()); tunnel && tunnel->methodValue == scene) return tunnel;
        return nullptr;
    }
    GameObject* Tracker() const { return GameManager::GetInstance()->tracker.get(); }
    // Also false while the camera control is missing or of another type, so a RunUntil on it goes
    // on waiting.
    bool OpeningDone() const {
        auto* cam = dynamic_cast<MainCamera*>(GameManager::GetInstance()->cameraControl.get());
        return cam && !cam->isAnimating;
    }
};

TEST_F(MainAmbience, ComesOnAfterTheOpeningAndATapCountsTheGameAsPlayed) {
    Screen::SetSize(1024, 768);
    LoadMain();
    ASSERT_NE(Tracker(), nullptr);
    EXPECT_FALSE(Tracker()->activeSelf()) << "off during the opening move";
    ASSERT_TRUE(h.RunUntil([this] { return OpeningDone(); }, 1200));
    h.Step();
    ASSERT_TRUE(Tracker()->activeSelf());

    auto* tracker = Tracker()->GetComponent<SceneTracker>();
    auto* rattler = Tracker()->GetComponent<Rattler>();
    ASSERT_EQ(tracker->entries.size(), World::Places().size());
    // Entries and places run in parallel: entry i carries the scene name of place i.
    for (size_t i = 0; i < World::Places().size(); ++i)
        EXPECT_EQ(tracker->entries[i]->gameObject()->name(), World::Places()[i].sceneName);
    EXPECT_EQ(rattler->rattlers.front().key, World::Places().back().sceneName) << "the right end comes first";

    InputTunnel* stable = Button("Stable");
    h.Tap(Camera::main()->WorldToScreenPoint(stable->transform()->position()).xy());
    ASSERT_TRUE(h.RunUntil([] { return GameManager::IsGameStarted(); }, 600));
    EXPECT_EQ(Settings::GetString("played_games"), "Stable");
    EXPECT_TRUE(tracker->lastPlayed.contains("Stable"));
    // A started game leaves the rattler's rotation, so its button is no longer shaken.
    for (const auto& item : rattler->rattlers) EXPECT_NE(item.key, "Stable");

    // A picture kept by a mini-game shows on the world's house when the world comes back.
    auto painted = Sprite::FromTexture(Texture::Create(8, 8));
    // Stored while the mini-game still runs. The storage does not belong to a scene, so the
    // picture is there when the world returns.
    GlobalSprite::StoreSprite("house", painted);
    GameManager::EndGame();
    ASSERT_TRUE(h.RunUntil([this] { return Idle(); }, 600));
    h.Step();
    // The button is looked up afresh after the return, and the art is found as its sibling under
    // the same parent.
    Transform* houseArt = Button("House")->transform()->parent()->Find("Art");
    ASSERT_NE(houseArt, nullptr);
    EXPECT_EQ(houseArt->gameObject()->GetComponent<SpriteRenderer>()->sprite(), painted);
}

// The coop's hens and the pen's sheep are animals of the world, and hop when their place is
// switched on; a place without a mini-game in this build gets no help circle.
TEST_F(MainAmbience, TheCoopsHensAndThePensSheepHopWhenTheirPlaceIsShown) {
    LoadMain();
    ASSERT_TRUE(h.RunUntil([this] { return OpeningDone(); }, 1200));
    h.Step();
    auto* tracker = Tracker()->GetComponent<SceneTracker>();
    SceneTrackerEntryChicken* coop = nullptr;
    SceneTrackerEntrySheep* pen = nullptr;
    // The entries are held by their base type, so the first one of each kind is picked out by
    // cast.
    for (auto& entry : tracker->entries) {
        if (!coop) coop = dynamic_cast<SceneTrackerEntryChicken*>(entry.get());
        if (!pen) pen = dynamic_cast<SceneTrackerEntrySheep*>(entry.get());
    }
    ASSERT_TRUE(coop && pen);
    ASSERT_TRUE(coop->chicken1 && coop->chicken2 && pen->sheep) << "the animals are in the world";

    const bool penHasGame = SceneManager::IsRegistered("SheepPen");
    // Called directly, so the result does not depend on where the camera stands or how it scrolls.
    tracker->ShowEntry(pen);
    EXPECT_EQ(tracker->helpCircle->gameObject()->activeSelf(), penHasGame);
    h.StepSeconds(pen->delay + 0.1f);
    EXPECT_TRUE(pen->sheep->IsAnimationPlaying(CharacterAnimator::EAnimation::Special));

    tracker->ShowEntry(coop);
    EXPECT_TRUE(tracker->helpCircle->gameObject()->activeSelf()) << "the coop's game is in this build";
    h.StepSeconds(coop->delay + 0.1f);
    EXPECT_TRUE(coop->chicken1->IsAnimationPlaying(CharacterAnimator::EAnimation::Special));
    // Only delay plus 0.1 seconds have passed, so the second hen is still waiting out
    // delayBetween.
    EXPECT_FALSE(coop->chicken2->IsAnimationPlaying(CharacterAnimator::EAnimation::Special));
    h.StepSeconds(coop->delayBetween);
    EXPECT_TRUE(coop->chicken2->IsAnimationPlaying(CharacterAnimator::EAnimation::Special)) << "one after the other";
    h.StepSeconds(1.5f);
    EXPECT_TRUE(coop->chicken1->IsAnimationPlaying(CharacterAnimator::EAnimation::Idle)) << "and back to standing";
}

}  // namespace
}  // namespace hayloft::test
