// The disco's pieces on small scenes of their own: the ball's grid, shape pass, wrap and
// sparkles; a dancer without arms; the world's dancing party.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "minigames/disco/DancingCharacters.h"
#include "minigames/disco/DiscoBall.h"
#include "minigames/disco/DiscoCharacter.h"
#include "minigames/disco/DiscoScene.h"
#include "minigames/disco/DiscoStar.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "services/TempStore.h"
#include "shell/main/MainScene.h"
#include "support/Harness.h"

using namespace engine;
using hayloft::test::Harness;

namespace {

// Builds a small ball by hand, with its tile and star templates kept under an inactive object, and
// leaves it switched off. A test changes the fields first and activates the ball afterwards,
// because the activation lays out the tiles from those fields. From then on the tests either read
// items, startMapping and effectMapping, or place one tile themselves and call ShapePass directly,
// so that a single pass can be judged without any turning.
struct BallFixture : ::testing::Test {
    // A ball of numColumns x numRows (doubled), built inactive so a test can tune it first.
    DiscoBall* MakeBall(int columns, int rows) {
        h.BuildScene("Ball", [&](Scene&) {
            GameObject* canvas = GameObject::CreateUI("Canvas");
            canvas->AddComponent<Canvas>();
            GameObject* go = GameObject::CreateUI("Ball", canvas);
            GameObject* tiles = GameObject::CreateUI("Tiles", go);
            GameObject* templates = GameObject::CreateUI("Templates", go);
            templates->SetActive(false);
            auto* tile = GameObject::CreateUI("Tile", templates)->AddComponent<Image>();
            auto* star = GameObject::CreateUI("Star", templates)->AddComponent<Image>();
            star->gameObject()->AddComponent<DiscoStar>();
            ball = go->AddComponent<DiscoBall>();
            ball->parent = tiles->transform();
            ball->imageTemplate = tile;
            ball->starTemplate = star;
            ball->colorQueue.SetupFrom({Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{0, 0, 1, 1}});
            ball->itemSize = 20;
            ball->numColumns = columns;
            ball->numRows = rows;
            // Half of the doubled width, to the left of the middle: 2 columns become 4 of 20 units
            // each, so the edge is at -40 and the tiles stand at x -40, -20, 0 and 20.
            ball->endWidth = -columns * 20.0f;
            ball->moveSpeed = -30;
            ball->curve.points = {{0, 0}, {1, 1}};
            ball->heightOffset = 0;
            go->SetActive(false);
        });
        return ball;
    }
    GameObject* Star(GameObject* tile) { return ball->effectMapping.at(tile).get(); }

    Harness h;
    DiscoBall* ball = nullptr;
};

TEST_F(BallFixture, TheGridHasDoubledColumnsAndRowsWithOddColumnsHalfATileHigher) {
    MakeBall(2, 1);
    ball->gameObject()->SetActive(true);
    ASSERT_EQ(ball->items.size(), 8u);
    std::set<std::pair<int, int>> cells;
    std::set<std::string> colours;
    for (auto& tile : ball->items) {
        const Vector3 p = tile->transform()->localPosition();
        const int column = static_cast<int>(std::lround(p.x / 20));
        // Compared with zero rather than with 1, since -1 % 2 is -1 in C++. For column -1, a tile
        // at y -10 gives (-10 - 10) / 20 = row -1, and one at y 10 gives row 0.
        const bool odd = column % 2 != 0;
        const float row = (p.y - (odd ? 10 : 0)) / 20;
        EXPECT_NEAR(row, std::round(row), 1e-4f) << "odd columns sit half a tile higher";
        cells.insert({column, static_cast<int>(std::lround(row))});
        EXPECT_EQ(ball->startMapping.at(tile.get()), p.y);
        EXPECT_FALSE(Star(tile.get())->activeSelf() && std::abs(p.x) > 85);
        const Color c = tile->GetComponent<Image>()->color();
        // The three channels are joined into one text key, so the set's size is the number of
        // different colours seen.
        colours.insert(std::to_string(c.r) + std::to_string(c.g) + std::to_string(c.b));
    }
    EXPECT_EQ(cells, (std::set<std::pair<int, int>>{{-2, -1}, {-2, 0}, {-1, -1}, {-1, 0}, {0, -1}, {0, 0}, {1, -1}, {1, 0}}));
    EXPECT_EQ(colours.size(), 3u) << "every colour of the queue is used";

    ball->gameObject()->SetActive(false);
    h.Step();
    EXPECT_TRUE(ball->items.empty());
    EXPECT_EQ(ball->parent->childCount(), 0) << "the tiles are destroyed";
    EXPECT_FALSE(ball->rotate);
}

TEST_F(BallFixture, TheShapePassShrinksWithTheCurveAndSparklesInTheBandOnly) {
    MakeBall(1, 1);
    // Wider than the grid needs, so that the tile positions below turn into simple fractions of
    // 200. It has to be set before the activation along with the other shape values.
    ball->endWidth = -200;
    ball->endDistortion = {0.5f, 0.25f, 1};
    ball->endScale = 0.5f;
    ball->gameObject()->SetActive(true);
    Transform* t = ball->items[0]->transform();
    // The rows probe the band from both sides: at y 60 a tile at x 80 sparkles and one at 90 does
    // not, x 70 is too near the middle, and at x 80 a height of 120 is too far out.
    const struct {
        float x, y;
        bool star;
    } cases[] = {{80, 60, true}, {90, 60, false}, {75, -100, true}, {80, 120, false}, {70, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        GameObject* star = Star(ball->items[0].get());
        // Hidden before each pass, so a star that is active afterwards was switched on by this
        // pass and is not left over from the row before.
        star->SetActive(false);
        t->SetLocalPosition({c.x, c.y, 0});
        ball->ShapePass();
        EXPECT_EQ(star->activeSelf(), c.star);
        // Linear curve: a = |x| / 200, b = |y| / 200.
        const float a = std::abs(c.x) / 200, b = std::abs(c.y) / 200;
        // For {80, 60}: a = 0.4 and b = 0.3, so cc = 0.35 and s = 0.4 * -0.5 + 1 = 0.8. The scale
        // is then (1 - 0.175) * 0.8 = 0.66 across and (1 - 0.2625) * 0.8 = 0.59 up. The factors
        // 0.5 and 0.75 are one minus the two endDistortion values.
        const float cc = (a + b) / 2, s = a * (0.5f - 1) + 1;
        EXPECT_NEAR(t->localScale().x, (1 - 0.5f * cc) * s, 1e-5f);
        EXPECT_NEAR(t->localScale().y, (1 - 0.75f * cc) * s, 1e-5f);
    }
}

TEST_F(BallFixture, AStarShownTwiceWithinItsTimeDoesNotStartOverAndSwitchesOffAfterThreeDurations) {
    MakeBall(1, 1);
    ball->gameObject()->SetActive(true);
    GameObject* star = Star(ball->items[0].get());
    DiscoStar* sparkle = star->GetComponent<DiscoStar>();
    EXPECT_FALSE(sparkle->first) << "its creation counted as the first enabling";
    // Switched off first, so that the pass below really enables the star and its time begins
    // there.
    star->SetActive(false);
    Transform* t = ball->items[0]->transform();
    t->SetLocalPosition({80, 0, 0});
    ball->ShapePass();
    ASSERT_TRUE(star->activeSelf());
    h.StepSeconds(0.25);
    EXPECT_GT(star->transform()->localScale().x, 0.4f) << "grown";
    // No frame runs between this reading and the next pass, so the two timer values can be
    // compared exactly; a restart would change the timer.
    const float timer = sparkle->timer;
    ball->ShapePass();
    EXPECT_EQ(sparkle->timer, timer) << "not restarted";
    // The checks fall 0.25, 0.55 and 0.8 seconds after the star appeared: large, nearly gone, then
    // switched off.
    h.StepSeconds(0.3);
    EXPECT_LT(star->transform()->localScale().x, 0.05f) << "shrunk away";
    h.StepSeconds(0.25);
    EXPECT_FALSE(star->activeSelf());
}

TEST_F(BallFixture, TurningKeepsEveryColumnOnTheBallAndEvenlySpaced) {
    // Eight columns of four tiles, 32 in all, on a ring 160 units long from -80 to 80.
    MakeBall(4, 2);
    ball->gameObject()->SetActive(true);
    ball->rotate = true;
    ball->speedScale = 3;
    h.StepSeconds(7);  // more than a whole turn
    std::vector<float> xs;
    for (auto& tile : ball->items) xs.push_back(tile->transform()->localPosition().x);
    std::sort(xs.begin(), xs.end());
    // unique drops only neighbouring values, hence the sort before it. The four tiles of a column
    // collapse into one x; if any drifted from its column by more than the tolerance, more than
    // eight values would remain.
    xs.erase(std::unique(xs.begin(), xs.end(), [](float a, float b) { return std::abs(a - b) < 1e-3f; }), xs.end());
    ASSERT_EQ(xs.size(), 8u) << "columns stay together";
    // The left edge is excluded and the right one allowed, because -80 and 80 are the same place
    // on the ring and a column must not appear at both.
    EXPECT_GT(xs.front(), ball->endWidth);
    EXPECT_LE(xs.back(), ball->endWidth + 8 * 20 + 1e-3f);
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_NEAR(xs[i] - xs[i - 1], 20, 1e-2f);
}

TEST(DiscoDancer, ADancerWithoutArmsSaysSoAndStillSways) {
    Harness h;
    DiscoCharacter* dancer = nullptr;
    h.BuildScene("Dancer", [&](Scene&) {
        GameObject* go = GameObject::Create("Dancer");
        go->AddComponent<Animator>();
        GameObject::Create("Legs", go)->AddComponent<Animator>();
        dancer = go->AddComponent<DiscoCharacter>();
        dancer->startAnimation = CharacterNormal::EAnimation::None;
    });
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "Dancer has no arms animator: Dancer"));
    ASSERT_EQ(dancer->feetRelatedAnimators.size(), 1u);
    // With no arms animator to drive, this call has to come back without touching one, and the
    // feet call after it must still take effect.
    dancer->PlayArmsAnimation(DiscoCharacter::EAnimation::Move1);
    dancer->PlayFeetAnimation(DiscoCharacter::EAnimation::Move2);
    EXPECT_TRUE(dancer->isPlayingFeet);
}

TEST(DancingParty, EachEnablingIdlesTheCharactersAndShowsASetByChanceWithoutRepeats) {
    Harness h;
    DancingCharacters* party = nullptr;
    std::vector<GameObject*> sets;
    h.BuildScene("Party", [&](Scene&) {
        GameObject* go = GameObject::Create("Party");
        party = go->AddComponent<DancingCharacters>();
        for (int i = 0; i < 3; ++i) {
            GameObject* set = GameObject::Create("Set" + std::to_string(i), go);
            sets.push_back(set);
            party->infoQueue.data.push_back(DanceInfo{{set}});
        }
        party->chance = ChanceValue(1, 0);
        go->SetActive(false);
    });
    // Gives the index of the set when exactly one is active, and otherwise a negative number that
    // tells how many were: -1 for none, -3 for two, -4 for all three.
    auto shown = [&] {
        int which = -1, count = 0;
        for (int i = 0; i < 3; ++i)
            if (sets[i]->activeSelf()) which = i, ++count;
        return count == 1 ? which : -1 - count;
    };
    std::set<int> seen;
    for (int i = 0; i < 3; ++i) {
        // A set is chosen when the party becomes active, so no frame is needed before looking.
        // Three rounds use up the three entries, and a repeated one would leave seen smaller than
        // 3.
        party->gameObject()->SetActive(true);
        const int s = shown();
        ASSERT_GE(s, 0) << "exactly one set";
        seen.insert(s);
        party->gameObject()->SetActive(false);
    }
    EXPECT_EQ(seen.size(), 3u) << "three enablings, three different sets";

    party->chance = ChanceValue(0, 0);
    party->gameObject()->SetActive(true);
    EXPECT_EQ(shown(), -1) << "no set when the roll says no";

    // Half of the time with the default chance.
    party->chance = ChanceValue::Default;
    // The fixed seed makes the rolls the same on every run. About 100 of 200 are expected with a
    // standard deviation near 7, so the limits of 70 and 130 leave over four deviations on each
    // side.
    Random::InitState(11);
    int shows = 0;
    for (int i = 0; i < 200; ++i) {
        // Off before on, since the party is already active here and activating it again would not
        // count as a new enabling.
        party->gameObject()->SetActive(false);
        party->gameObject()->SetActive(true);
        if (shown() >= 0) ++shows;
    }
    EXPECT_GT(shows, 70);
    EXPECT_LT(shows, 130);
}

TEST(DancingParty, TheWorldHasItsDancePartyByTheDiscoBarn) {
    // Declared before the harness and therefore destroyed after it, so the store outlasts the
    // scene that runs on it.
    TempStore store;
    Harness h;
    h.LoadScene(MainScene::kName);
    h.Step();
    GameObject* party = GameObject::Find("DanceParty");
    ASSERT_NE(party, nullptr) << "the party stands in the world";
    ASSERT_TRUE(party->activeInHierarchy());
    GameObject* barn = party->parent();
    ASSERT_NE(barn, nullptr);
    EXPECT_EQ(barn->name(), disco::kSceneName) << "at the disco's place";
    EXPECT_LT(std::abs(party->transform()->position().x - barn->transform()->position().x), 6.0f) << "by the barn";
    auto* dance = party->GetComponent<DancingCharacters>();
    ASSERT_NE(dance, nullptr);
    EXPECT_EQ(dance->characters.size(), 2u);
    ASSERT_EQ(dance->infoQueue.data.size(), 3u);
    int shown = 0;
    // Counts active objects rather than sets, so the limit of one holds only while a set shows a
    // single object. Zero is also allowed, because the chance roll may show nothing.
    for (auto& info : dance->infoQueue.data)
        for (auto& o : info.objects) shown += o->activeSelf() ? 1 : 0;
    EXPECT_LE(shown, 1) << "at most one party set at a time";
    for (auto& c : dance->characters) EXPECT_TRUE(c->IsAnimationPlaying(CharacterAnimator::EAnimation::Idle));
}

}  // namespace
