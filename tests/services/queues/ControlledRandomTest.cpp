// Controlled randomness: guaranteed rare alternatives, the group's choice, chance values, ranges.
#include <gtest/gtest.h>

#include <limits>

#include <set>
#include <string>

#include "platform/core/Random.h"
#include "platform/services/Settings.h"
#include "services/queues/ChanceValue.h"
#include "services/queues/ControlledRandom.h"
#include "services/queues/ControlledRandomGroup.h"
#include "services/queues/FloatRange.h"
#include "services/queues/IntRange.h"
#include "support/Harness.h"
#include "../TempStore.h"

using engine::Random;
using hayloft::test::Harness;

namespace {

enum class EEffect { None, Feather, Egg, Rainbow };
// A struct of its own rather than an alias, so that Create can be told the concrete type to return
// and the group can be built on it.
struct EffectRandom : ControlledRandom<EEffect> {};
using EffectGroup = ControlledRandomGroup<EffectRandom>;

// Arguments follow the order of Create. A minOccurance of 0 means no guarantee: such an
// alternative can miss any number of times without becoming eligible.
EffectRandom Alt(float chance, int minOccurance, EEffect value) {
    return EffectRandom::Create<EffectRandom>(chance, minOccurance, value);
}

TEST(ControlledRandom, AMissedAlternativeBecomesEligibleAndStaysSoUntilChosen) {
    // With minOccurance 4, the misses at 0.9 bring checkCount to 1, 2 and 3 and fail; the fourth
    // reaches 4 and passes. Check itself does not reset the counter, so the fifth call passes as
    // well. Choose is what ends the eligibility.
    EffectRandom rare = Alt(0.1f, 4, EEffect::Rainbow);
    EXPECT_TRUE(rare.Check(0.05f)) << "a hit";
    EXPECT_EQ(rare.checkCount, 0) << "a hit does not count";
    for (int miss = 1; miss <= 3; ++miss) EXPECT_FALSE(rare.Check(0.9f)) << "miss " << miss;
    EXPECT_TRUE(rare.Check(0.9f)) << "the fourth miss";
    EXPECT_TRUE(rare.Check(0.9f)) << "still, until chosen";
    EXPECT_EQ(rare.Choose(), EEffect::Rainbow);
    // Choose has reset the counter, so this miss is the first of a new series.
    EXPECT_FALSE(rare.Check(0.9f));

    EffectRandom never = Alt(0.1f, 0, EEffect::Egg);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(never.Check(0.5f));
    // Chance 0 together with minOccurance 0 passes even the highest roll. That makes it a
    // fallback, not an alternative that can't happen.
    EffectRandom always = Alt(0, 0, EEffect::None);
    EXPECT_TRUE(always.Check(1.0f));
    // The lower chance sorts first. With equal chances the result is 0 although minOccurance and
    // value differ, so neither takes part in the comparison.
    EXPECT_EQ(Alt(0.2f, 0, EEffect::Egg).CompareTo(Alt(0.5f, 0, EEffect::Egg)), -1);
    EXPECT_EQ(Alt(0.5f, 0, EEffect::Egg).CompareTo(Alt(0.5f, 3, EEffect::Feather)), 0);
}

TEST(ControlledRandomGroup, HighestChanceWinsAndTheFirstBreaksATie) {
    EffectGroup tuned;
    tuned.randoms = {Alt(0.5f, 0, EEffect::Feather), Alt(0.5f, 0, EEffect::Egg), Alt(0.2f, 0, EEffect::Rainbow),
                     Alt(0, 0, EEffect::None)};
    EffectGroup g(tuned);
    // A roll of 0.1 is within 0.5, 0.5 and 0.2, and the fallback passes too, so result holds all
    // four. Feather and Egg tie at 0.5 and Feather stands first.
    EXPECT_EQ(g.Check(0.1f)->value, EEffect::Feather);
    EXPECT_EQ(g.result.size(), 4u);
    EXPECT_EQ(g.Check(0.9f)->value, EEffect::None) << "the chance-0 fallback";
    // Only the positions of the two tied alternatives change, which shows that list order decides
    // and not the value.
    std::swap(g.randoms[0], g.randoms[1]);
    EXPECT_EQ(g.Check(0.3f)->value, EEffect::Egg);

    EffectGroup noFallback;
    noFallback.randoms = {Alt(0.3f, 0, EEffect::Egg)};
    // Without a fallback a check can end with nothing eligible. Callers of such a group must test
    // the pointer before they call Choose.
    EXPECT_EQ(noFallback.Check(0.9f), nullptr);
    EXPECT_TRUE(noFallback.result.empty());
}

TEST(ControlledRandomGroup, EveryAlternativeCountsItsMissOnEveryCheck) {
    EffectGroup g;
    // Each check at 0.95 misses both rare ones. The counters for Egg and Rainbow go 1/1, 2/2, 3/3;
    // choosing Egg gives 0/3, the fourth check 1/4, so Rainbow wins and is reset. The fifth check
    // leaves 2/1, below 3, and Feather is back.
    g.randoms = {Alt(0.2f, 3, EEffect::Egg), Alt(0.1f, 3, EEffect::Rainbow), Alt(0, 0, EEffect::Feather)};
    EXPECT_EQ(g.Check(0.95f)->Choose(), EEffect::Feather);
    EXPECT_EQ(g.Check(0.95f)->Choose(), EEffect::Feather);
    // The pointer is kept so that the counters can be read before Choose resets the winner's.
    EffectRandom* third = g.Check(0.95f);
    EXPECT_EQ(g.randoms[1].checkCount, 3) << "counted although an earlier alternative was eligible";
    EXPECT_EQ(third->Choose(), EEffect::Egg) << "both counters reached 3; the higher chance wins";
    EXPECT_EQ(g.Check(0.95f)->Choose(), EEffect::Rainbow) << "its counter kept counting";
    EXPECT_EQ(g.Check(0.95f)->Choose(), EEffect::Feather);
}

TEST(ControlledRandomGroup, SeededPlayKeepsTheRareGuaranteeAndTheTunedGroupUntouched) {
    // A fixed seed makes the run repeatable, so the exact longest gap and the two positive counts
    // below don't vary from run to run.
    Random::InitState(99);
    EffectGroup tuned;
    tuned.randoms = {Alt(0.1f, 5, EEffect::Rainbow), Alt(0, 0, EEffect::Feather)};
    EffectGroup play(tuned);
    int sinceRainbow = 0, longest = 0, byChance = 0, byGuarantee = 0;
    for (int i = 0; i < 2000; ++i) {
        // The roll is drawn here and passed in, so the test can tell a hit by chance from one
        // forced by the counter.
        const float roll = Random::Range(0.0f, 1.0f);
        EffectRandom* pick = play.Check(roll);
        ASSERT_NE(pick, nullptr) << "the chance-0 fallback is always there";
        if (pick->Choose() == EEffect::Rainbow) {
            ++(roll <= 0.1f ? byChance : byGuarantee);
            sinceRainbow = 0;
        } else {
            EXPECT_GT(roll, 0.1f) << "a hit of the rare one is never passed over";
            // With minOccurance 5 the first four misses in a row give Feather and the fifth forces
            // Rainbow, so the gap can grow to 4 at most.
            longest = std::max(longest, ++sinceRainbow);
        }
    }
    EXPECT_EQ(longest, 4) << "never more than minOccurance - 1 checks in a row without the rare one";
    EXPECT_GT(byChance, 0);
    EXPECT_GT(byGuarantee, 0);
    for (const auto& alt : tuned.randoms) EXPECT_EQ(alt.checkCount, 0) << "the tuned template never counts";
    // Copied from the group that was played, not from the template, so the zeros have to come from
    // the copying itself.
    EffectGroup again(play);
    for (const auto& alt : again.randoms) EXPECT_EQ(alt.checkCount, 0) << "a copy starts fresh";
}

TEST(ChanceValue, AForcedYesComesAtTheLatestOnTheNthRoll) {
    Harness h;
    // Chance 0 leaves only the forced yes: two noes, then a yes on roll 3. The pattern repeats
    // because a yes starts the count again.
    ChanceValue never(0, 3);
    std::string pattern;
    for (int i = 0; i < 9; ++i) pattern += never.Roll() ? 'y' : '.';
    EXPECT_EQ(pattern, "..y..y..y");
    ChanceValue sure(2.5f, 0);
    EXPECT_EQ(sure.chance, 1.0f) << "clamped";
    EXPECT_TRUE(sure.Roll());
    EXPECT_EQ(ChanceValue(-1, 0).chance, 0.0f);
    EXPECT_EQ(ChanceValue::Default.chance, 0.5f);
    EXPECT_EQ(ChanceValue::Default.autoTrueIn, 0);
    EXPECT_TRUE(ChanceValue::Default.key.empty());
    int yes = 0;
    // Rolling a local copy keeps the roll count off the shared Default.
    ChanceValue half = ChanceValue::Default;
    for (int i = 0; i < 1000; ++i) yes += half.Roll() ? 1 : 0;
    // For 1000 even rolls the standard deviation is about 16, so a margin of 80 is some five
    // deviations wide.
    EXPECT_NEAR(yes, 500, 80);
}

TEST(ChanceValue, APersistentCounterContinuesInTheNextRun) {
    Harness h;
    TempStore store;
    ChanceValue first(0, 3);
    first.ApplyPersistent("chance_probe");
    EXPECT_EQ(first.rollCount, 0);
    EXPECT_FALSE(first.Roll());
    EXPECT_FALSE(first.Roll());
    // The count is stored on every roll, under the key exactly as given, so nothing has to be
    // saved at the end of a run.
    EXPECT_EQ(engine::Settings::GetInt("chance_probe"), 2);
    ASSERT_TRUE(store.Restart());
    ChanceValue next(0, 3);
    next.ApplyPersistent("chance_probe");
    EXPECT_EQ(next.rollCount, 2);
    // Two noes before the restart and this roll make three, so the yes is due now.
    EXPECT_TRUE(next.Roll());
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(engine::Settings::GetInt("chance_probe", -1), 0);

    // Adding one to the largest int would overflow, so the roll has to notice that the yes is due
    // without counting past it.
    engine::Settings::SetInt("chance_probe", std::numeric_limits<int>::max());
    ChanceValue most(0, 3);
    most.ApplyPersistent("chance_probe");
    EXPECT_TRUE(most.Roll()) << "a stored maximum is long past due, and does not wrap";
    EXPECT_EQ(engine::Settings::GetInt("chance_probe", -1), 0);
}

TEST(Ranges, DrawsAndSteps) {
    Harness h;
    std::set<int> seen;
    const IntRange r(1, 3);
    for (int i = 0; i < 300; ++i) seen.insert(r.Random());
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3})) << "both ends included";
    // Length is the distance between the ends, 9 - 5 = 4, not the five integers that can be drawn.
    EXPECT_EQ(IntRange(5, 9).Length(), 4.0f);
    EXPECT_EQ(IntRange::One.Random(), 1);

    const FloatRange f(2, 4);
    // With two arguments the fraction is step / count, held to 1: 5 / 4 gives the maximum, 1 / 4
    // gives 2 + 0.25 * 2 = 2.5. With one argument the fraction is used as it is: 2 + 1.5 * 2 = 5.
    EXPECT_EQ(f.GetStep(5, 4), 4.0f) << "clamped";
    EXPECT_EQ(f.GetStep(1, 4), 2.5f);
    EXPECT_EQ(f.GetStep(1.5f), 5.0f) << "not clamped";
    // GetDelta goes the other way, from value to fraction: (3 - 2) / 2 = 0.5, with values outside
    // the range held to 0 or 1.
    EXPECT_EQ(f.GetDelta(5), 1.0f);
    EXPECT_EQ(f.GetDelta(3), 0.5f);
    EXPECT_EQ(f.GetDelta(0), 0.0f);
    EXPECT_TRUE(f.Contains(2));
    EXPECT_TRUE(f.Contains(4));
    EXPECT_FALSE(f.Contains(4.01f));
    EXPECT_EQ(f.Length(), 2.0f);
    EXPECT_EQ(f.minSqr(), 4.0f);
    EXPECT_EQ(f.maxSqr(), 16.0f);
    for (int i = 0; i < 100; ++i) {
        float v = f.Random();
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 4.0f);
    }
    // A range may run downwards; min is the start and need not be the smaller end.
    EXPECT_EQ(FloatRange::OneZero.min, 1.0f);
    EXPECT_EQ(FloatRange::OneZero.max, 0.0f);
    EXPECT_EQ(FloatRange::ZeroOne.GetStep(0.25f), 0.25f);
    EXPECT_EQ(FloatRange::Zero.GetDelta(0), 0.0f) << "an empty range gives no NaN";
    // A count of zero must still give a number: 0 / 0 would be NaN, which equals nothing.
    EXPECT_EQ(FloatRange::One.GetStep(0, 0), 1.0f);
}

}  // namespace
