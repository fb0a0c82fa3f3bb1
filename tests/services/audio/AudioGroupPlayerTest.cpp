// One sound of a group at a time, without repeats: gathering the group, random and ordered
// fetches, delays, pausing and resuming.
#include "services/audio/AudioGroupPlayer.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "services/AudioFixture.h"
#include "support/Harness.h"

using namespace engine;
using audio_test::OneSide;
using audio_test::Source;
using hayloft::test::Harness;

namespace {

// A hen with three clucks on children (and, when asked, a fourth on an inactive child).
struct Hen {
    GameObject* root = nullptr;
    std::vector<AudioSource*> clucks;
    AudioGroupPlayer* player = nullptr;
};

// The root stays inactive until the sources, the player and playOnEnable are in place, because the
// player gathers its group, and may play, on activation.
Hen MakeHen(bool playOnEnable = false, bool inactiveFourth = false) {
    Hen hen;
    hen.root = GameObject::Create("Hen");
    hen.root->SetActive(false);
    for (int i = 0; i < 3; ++i)
        hen.clucks.push_back(Source("Cluck" + std::to_string(i), OneSide(0, 0.5), 1, hen.root, false));
    // This child is switched off itself, so activating the root does not wake it. It is left out
    // of clucks, and the player must not gather it.
    if (inactiveFourth) Source("Sleeping", OneSide(0, 0.5), 1, hen.root, false)->gameObject()->SetActive(false);
    hen.player = hen.root->AddComponent<AudioGroupPlayer>();
    hen.player->playOnEnable = playOnEnable;
    hen.root->SetActive(true);
    return hen;
}

TEST(AudioGroupPlayer, AGroupOfThreePlaysEachOnceBeforeARepeat) {
    // The order is random, so one seed could pass by luck; the rule has to hold for each of the
    // thirty.
    for (uint64_t seed = 0; seed < 30; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Harness h;
        Random::InitState(seed);
        Hen hen = MakeHen(false, /*inactiveFourth=*/true);
        ASSERT_EQ(hen.player->queue.DataCount(), 3) << "the active children's sources";
        for (int round = 0; round < 4; ++round) {
            // A set drops duplicates, so a size of three after three plays means that no source
            // came twice in the round. Repeats across two rounds are not checked.
            std::set<AudioSource*> heard;
            for (int i = 0; i < 3; ++i) {
                hen.player->Play();
                AudioSource* now = hen.player->playingAudio.get();
                ASSERT_NE(now, nullptr);
                ASSERT_TRUE(now->isPlaying());
                ASSERT_TRUE(hen.player->IsPlaying());
                EXPECT_EQ(now->pitch, 1.0f);
                heard.insert(now);
                // One frame is far shorter than the 0.5 s clip, so the next Play comes while this
                // source still sounds and must move on all the same.
                h.Step();
            }
            ASSERT_EQ(heard.size(), 3u) << "round " << round;
        }
    }
}

TEST(AudioGroupPlayer, PlayDelayedTakesTheQueueInOrderAndWaitsItsDelay) {
    Harness h;
    Hen hen = MakeHen();
    hen.player->queue.SetAutoRefill(true);  // fills the queue so its order can be read
    // A copy, taken before the first fetch, since fetching changes the queue.
    const std::vector<Ref<AudioSource>> order = hen.player->queue.GetQueue();
    ASSERT_EQ(order.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        hen.player->PlayDelayed(0.25f);
        AudioSource* now = hen.player->playingAudio.get();
        // The source is chosen when the call is made, not when the delay ends, so it can be read
        // before it sounds.
        ASSERT_EQ(now, order[static_cast<size_t>(i)].get()) << "fetch " << i;
        // 14 frames is 0.233 s, below the delay of 0.25 s; 16 frames is 0.267 s, above it.
        h.Step(14);
        EXPECT_EQ(now->time(), 0.0f) << "still waiting";
        h.Step(2);
        EXPECT_GT(now->time(), 0.0f) << "sounding after 0.25 s";
    }

    // The full form: pitch, and a delay of 0 or less plays at once.
    hen.player->Play(false, 1.5f, -1);
    EXPECT_EQ(hen.player->playingAudio->pitch, 1.5f);
    h.Step();
    EXPECT_GT(hen.player->playingAudio->time(), 0.0f);
}

TEST(AudioGroupPlayer, StopPausesOrStopsTheLastSoundAndResumeGoesOn) {
    Harness h;
    Hen hen = MakeHen(/*playOnEnable=*/true);
    AudioSource* playing = hen.player->playingAudio.get();
    ASSERT_NE(playing, nullptr) << "played when enabled";
    h.Step(6);
    const float at = playing->time();
    // Without an argument Stop pauses, which keeps the position for Resume. With false, as further
    // down, it stops for good.
    hen.player->Stop();
    EXPECT_TRUE(playing->isPaused());
    EXPECT_FALSE(hen.player->IsPlaying());
    h.Step(6);
    // The six frames spent paused must not count: only the six after this call, 0.1 s, are added
    // to the position.
    hen.player->Resume();
    h.Step(6);
    // (the pause itself takes the mixer's 5 ms fade)
    EXPECT_NEAR(playing->time(), at + 0.1f, 0.006f) << "went on from where it paused";
    hen.player->Stop(false);
    EXPECT_FALSE(playing->isPlaying());
    EXPECT_FALSE(playing->isPaused());

    // Enabling again plays the next one.
    hen.player->SetEnabled(false);
    // playOnEnable is still set, so this plays again. Only one of the three sources has been taken
    // so far, so the next one must differ.
    hen.player->SetEnabled(true);
    EXPECT_NE(hen.player->playingAudio.get(), playing);
    EXPECT_TRUE(hen.player->IsPlaying());
}

TEST(AudioGroupPlayer, ATunedGroupIsKeptAndNoSourcesAtAllRemovesThePlayer) {
    Harness h;
    AudioSource* elsewhere = Source("Elsewhere", OneSide(0, 0.5));
    GameObject* withChild = GameObject::Create("Tuned");
    withChild->SetActive(false);
    Source("Child", OneSide(0, 0.5), 1, withChild);
    auto* tuned = withChild->AddComponent<AudioGroupPlayer>();
    // Filling the queue before activation marks the group as tuned: the player then skips
    // gathering, and the count stays 1 although a child has a source too.
    tuned->queue.SetupFrom(std::vector<Ref<AudioSource>>{elsewhere});
    withChild->SetActive(true);
    ASSERT_EQ(tuned->queue.DataCount(), 1);
    tuned->Play();
    EXPECT_EQ(tuned->playingAudio.get(), elsewhere);

    GameObject* empty = GameObject::Create("Silent");
    // The object is already active, so the search for sources runs and fails inside AddComponent.
    // The player is removed only at a later step, so calls in between must be harmless.
    auto* lonely = empty->AddComponent<AudioGroupPlayer>();
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "Failed to get audio sources!"));
    lonely->Play();  // harmless until it is gone
    EXPECT_FALSE(lonely->IsPlaying());
    h.Step();
    EXPECT_EQ(empty->GetComponent<AudioGroupPlayer>(), nullptr);

    // A group whose every source died plays nothing.
    Hen hen = MakeHen();
    // The queue still holds references to these sources once they are destroyed, so a fetch has to
    // cope with finding none alive.
    for (AudioSource* s : hen.clucks) Destroy(s->gameObject());
    h.Step();
    hen.player->Play();
    EXPECT_FALSE(hen.player->IsPlaying());
}

}  // namespace
