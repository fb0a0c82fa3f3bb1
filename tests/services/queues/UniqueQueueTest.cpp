// Unique queues: hand-out order, refills, specific fetches, recycling, topping up, activation.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "services/queues/QueueColor.h"
#include "services/queues/QueueInt.h"
#include "services/queues/QueueString.h"
#include "services/queues/QueueTransform.h"
#include "support/Harness.h"
#include "utilities/ExtensionMethods.h"

using namespace engine;
using hayloft::test::Harness;

namespace {

// Sets up data only. The queue stays empty until the first fetch or another call that fills it.
QueueString Letters(std::initializer_list<std::string> entries) {
    QueueString q;
    q.SetupFrom(entries);
    return q;
}

TEST(UniqueQueue, AnOrderedFetchNeverRepeatsAcrossARefill) {
    Harness h;
    for (uint64_t seed = 0; seed < 50; ++seed) {
        Random::InitState(seed);
        QueueString q = Letters({"A", "B", "C", "D"});
        // Kept across cycles, so the first fetch after a refill is compared with the last one
        // before it. It starts empty, which matches no entry.
        std::string previous;
        for (int cycle = 0; cycle < 10; ++cycle) {
            std::set<std::string> inCycle;
            for (int i = 0; i < 4; ++i) {
                std::string e = q.Fetch(false);
                ASSERT_NE(e, previous) << "seed " << seed << " cycle " << cycle;
                inCycle.insert(e);
                previous = e;
            }
            // Four fetches empty the queue exactly, so each pass of the inner loop is one complete
            // cycle.
            ASSERT_EQ(inCycle.size(), 4u) << "every entry once per cycle";
            ASSERT_EQ(q.LastFetched(), previous);
        }
    }
}

TEST(UniqueQueue, ARefillIsTheShuffledDataWithTheLastEntryMovedBack) {
    Harness h;
    int moved = 0;
    for (uint64_t seed = 0; seed < 40; ++seed) {
        QueueInt q;
        q.SetupFrom(std::vector<int>{0, 1, 2});
        // The same draws, made by hand: the refill shuffles a copy of data.
        Random::InitState(seed);
        std::vector<int> expected{0, 1, 2};
        ExtensionMethods::Shuffle(expected);
        // A new integer queue has 0 as its last entry although nothing was fetched, so the entry 0
        // counts as just handed out. A shuffle to 0, 2, 1 becomes 2, 1, 0.
        if (expected.front() == 0) {  // LastFetched starts as 0
            std::rotate(expected.begin(), expected.begin() + 1, expected.end());
            ++moved;
        }
        // Seeding again lets the queue repeat the draws made by hand. The refill happens inside
        // the first Fetch, so any extra or missing draw there would break the match.
        Random::InitState(seed);
        std::vector<int> got;
        for (int i = 0; i < 3; ++i) got.push_back(q.Fetch());
        EXPECT_EQ(got, expected) << "seed " << seed;
        EXPECT_NE(got.front(), 0) << "an integer queue over 0, 1, 2 never starts with 0";
    }
    EXPECT_GT(moved, 0) << "some seeds put 0 first, so the rule was exercised";
}

TEST(UniqueQueue, SingleEntryAndEmptyQueues) {
    Harness h;
    QueueString one = Letters({"solo"});
    // With one entry the rule against repeats can't be met, and the entry is handed out again.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(one.Fetch(), "solo");

    QueueString empty;
    EXPECT_EQ(empty.Fetch(), "");
    QueueString noRefill = Letters({"A", "B"});
    // Setting the field directly doesn't fill the queue, unlike SetAutoRefill, so this queue is
    // still empty when Fetch is called.
    noRefill.autoRefill = false;
    noRefill.SetLastFetched("B");
    EXPECT_EQ(noRefill.Fetch(), "") << "an empty queue without refill hands out nothing";
    EXPECT_EQ(noRefill.LastFetched(), "B") << "and keeps the last entry";

    QueueColor colours;
    const Color none = colours.LastFetched();
    EXPECT_EQ(none.r + none.g + none.b + none.a, 0.0f) << "the all-zero colour, not white";
    EXPECT_TRUE(h.logs().empty());
}

TEST(UniqueQueue, SetAutoRefillFillsAnEmptyQueueAtOnce) {
    Harness h;
    QueueString q = Letters({"A", "B", "C"});
    // Without refill an empty queue would never hand out anything, so turning refill off first
    // fills it with all the data.
    q.SetAutoRefill(false);
    EXPECT_EQ(q.GetQueue().size(), 3u);
    q.Fetch();
    q.SetAutoRefill(false);
    EXPECT_EQ(q.GetQueue().size(), 2u) << "a queue that holds entries is left alone";
    q.Fetch();
    q.Fetch();
    // The three entries are used up and no refill follows, so the result is the empty string.
    EXPECT_EQ(q.Fetch(), "");
}

TEST(UniqueQueue, FetchSpecificPrefersTheQueueThenFallsBackToData) {
    Harness h;
    QueueString q = Letters({"A", "B", "C"});
    std::string first = q.Fetch();  // fills the queue, hands out one
    std::vector<std::string> queued = q.GetQueue();
    // The entry already handed out is missing from the queue, so the search goes on to data. A
    // match found there leaves the queue as it is.
    EXPECT_EQ(q.FetchSpecific([&](const std::string& e) { return e == first; }), first)
        << "only a handed-out entry passes: taken from data";
    EXPECT_EQ(q.GetQueue(), queued) << "queue unchanged";
    EXPECT_EQ(q.LastFetched(), first);

    std::string wanted = queued.back();
    // This one is still queued, so it is taken out: two queued entries become one.
    EXPECT_EQ(q.FetchSpecific([&](const std::string& e) { return e == wanted; }), wanted);
    EXPECT_EQ(q.GetQueue().size(), 1u);
    // No match in the queue or in data gives the default value, not an exception.
    EXPECT_EQ(q.FetchSpecific([](const std::string& e) { return e == "Z"; }), "");
    EXPECT_EQ(q.LastFetched(), "") << "the empty result is the last fetched too";
}

TEST(UniqueQueue, RecycleGoesBehindTheQueuedEntriesOnce) {
    Harness h;
    QueueString q = Letters({"A", "B", "C", "D"});
    std::string out = q.Fetch();
    std::string stillQueued = q.GetQueue().front();
    // An entry that is still queued is refused with a warning. Adding it would hand it out twice
    // in one cycle.
    q.Recycle(stillQueued);
    EXPECT_TRUE(h.HasLog(LogLevel::Warning, "Trying to recycle an object already in queue!"));
    EXPECT_EQ(q.GetQueue().size(), 3u);
    q.Recycle(out);
    ASSERT_EQ(q.GetQueue().size(), 4u);
    EXPECT_EQ(q.GetQueue().back(), out);
    // The recycled entry waits behind the three that were queued already, so it comes fourth.
    // Braced initialisers run from left to right, which keeps the fetches in order.
    std::vector<std::string> next{q.Fetch(), q.Fetch(), q.Fetch()};
    EXPECT_EQ(std::count(next.begin(), next.end(), out), 0);
    EXPECT_EQ(q.Fetch(), out);
}

TEST(UniqueQueue, FillQueueToCountTopsUpWithDistinctEntries) {
    Harness h;
    QueueString q = Letters({"A", "B", "C", "D"});
    q.GetQueue() = {"A", "B"};
    // Data has four entries, so five distinct ones can't be had. The call fails before it adds
    // any, and the queue stays at two.
    EXPECT_FALSE(q.FillQueueToCount(5));
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "Not enough available items to fill queue!"));
    EXPECT_EQ(q.GetQueue(), (std::vector<std::string>{"A", "B"}));
    // The queue holds two already, so there is nothing to add and the call succeeds.
    EXPECT_TRUE(q.FillQueueToCount(2));

    QueueString five = Letters({"A", "B", "C", "D", "E"});
    five.GetQueue() = {"B", "D"};
    EXPECT_TRUE(five.FillQueueToCount(5));
    const auto& filled = five.GetQueue();
    ASSERT_EQ(filled.size(), 5u);
    EXPECT_EQ(filled[0], "B");
    EXPECT_EQ(filled[1], "D");
    // Queued entries keep their places at the front. The three added ones may come in any order,
    // so they are compared as a set.
    EXPECT_EQ(std::set<std::string>(filled.begin() + 2, filled.end()), (std::set<std::string>{"A", "C", "E"}));
}

TEST(UniqueQueue, RemoveAndRandomizeWorkOnData) {
    Harness h;
    QueueString q = Letters({"A", "B", "C", "B"});
    q.Fetch();
    q.Remove("B");
    EXPECT_EQ(q.Data(), (std::vector<std::string>{"A", "C", "B"})) << "first occurrence only";
    EXPECT_EQ(std::count(q.GetQueue().begin(), q.GetQueue().end(), "B"), 1);
    q.Randomize();
    // The order after Randomize is not fixed. The same set together with a count of 3 shows that
    // no entry was lost or doubled.
    EXPECT_EQ(std::set<std::string>(q.Data().begin(), q.Data().end()), (std::set<std::string>{"A", "B", "C"}));
    EXPECT_EQ(q.DataCount(), 3);
    std::vector<std::string> listed(q.begin(), q.end());
    EXPECT_EQ(listed, q.Data()) << "iterating yields data, not the queue";
}

TEST(UniqueQueueComponent, SwitchesTheEntriesObjectsOnAndOff) {
    Harness h;
    std::vector<GameObject*> objects{GameObject::Create("a"), GameObject::Create("b"), GameObject::Create("c")};
    QueueTransform q;
    // The component's data is filled directly with transforms; the queue starts empty and is
    // filled by the first fetch.
    for (GameObject* g : objects) q.data.push_back(g->transform());
    // Everything is switched off first, so that an active object afterwards can only come from the
    // fetch.
    q.ActivateAll(false);
    for (GameObject* g : objects) EXPECT_FALSE(g->activeSelf());
    Transform* t = q.FetchAndActivate(false);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->gameObject()->activeSelf());
    // Returns the entry to the back of the queue and switches its object off, the reverse of
    // FetchAndActivate.
    q.RecycleAndDeactivate(t);
    EXPECT_FALSE(t->gameObject()->activeSelf());
    EXPECT_EQ(q.GetQueue().back(), t);

    QueueTransform empty;
    // An empty component yields a null pointer, and activation has to be left out for it.
    EXPECT_EQ(empty.FetchAndActivate(true), nullptr);
    // The object goes at once, but its transform stays listed in the component's data. From here
    // on objects[0] must not be used.
    DestroyImmediate(objects[0]);
    q.ActivateAll(true);  // a destroyed entry is skipped
    EXPECT_TRUE(objects[1]->activeSelf());
}

}  // namespace
