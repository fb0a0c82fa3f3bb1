// Persistent unique queues: the stored record of handed-out positions, across restarts.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/services/Settings.h"
#include "services/queues/QueueString.h"
#include "support/Harness.h"
#include "../TempStore.h"

using engine::Settings;
using hayloft::test::Harness;

namespace {

// Each test has a store of its own; Restart ends a run as the game would and starts the next.
class QueuePersistence : public ::testing::Test {
protected:
    // A failed ASSERT returns from this helper only, so the calling test records the failure and
    // carries on.
    void Restart() { ASSERT_TRUE(store.Restart()); }
    // The stored record holds positions in this list, "a" being 0 and "f" 5, so each run has to
    // set up the same entries in the same order for an old record to fit.
    static QueueString Six() {
        QueueString q;
        q.SetupFrom(std::vector<std::string>{"a", "b", "c", "d", "e", "f"});
        return q;
    }

    // Members are built in this order and destroyed in reverse, so the store is gone before the
    // harness is.
    Harness h;
    TempStore store;
};

TEST_F(QueuePersistence, EndStoresHandedOutPositionsAndBeginQueuesTheRest) {
    QueueString q;
    q.SetupFrom(std::vector<std::string>{"a", "b", "c", "d"});
    // Writing the queue directly fixes what counts as handed out: whatever is in data but not in
    // the queue.
    q.GetQueue() = {"d", "b"};  // "a" and "c" (positions 0 and 2) were handed out
    q.EndPersistency("hens");
    EXPECT_EQ(Settings::GetString("collection_hens"), "0,2");

    QueueString next;
    next.SetupFrom(std::vector<std::string>{"a", "b", "c", "d"});
    // "x" is not in data, so it would show if BeginPersistency added to the queue instead of
    // replacing it.
    next.GetQueue() = {"x"};
    next.BeginPersistency("hens");
    EXPECT_EQ(next.GetQueue(), (std::vector<std::string>{"b", "d"})) << "data order, not shuffled";
    next.BeginPersistency("nobody");
    EXPECT_EQ(next.GetQueue().size(), 4u) << "a missing record is the empty set";
}

TEST_F(QueuePersistence, RoundTripsThroughARestartOfTheStore) {
    if (!store.persists()) GTEST_SKIP() << "the settings store does not persist yet (placeholder in this tree)";
    QueueString q = Six();
    // Braced initialisers run from left to right, and three fetches from a fresh queue of six are
    // distinct, so the set holds three entries.
    std::set<std::string> handedOut{q.Fetch(), q.Fetch(), q.Fetch()};
    q.EndPersistency("flowers");
    Restart();
    QueueString next = Six();
    next.BeginPersistency("flowers");
    ASSERT_EQ(next.GetQueue().size(), 3u);
    for (const std::string& e : next.GetQueue()) EXPECT_EQ(handedOut.count(e), 0u) << e;
    std::set<std::string> rest;
    // Three fetches use up exactly what was restored. One more would refill the queue and could
    // repeat an entry.
    for (int i = 0; i < 3; ++i) rest.insert(next.Fetch());
    EXPECT_EQ(rest.size(), 3u);
}

TEST_F(QueuePersistence, RemovalPersistencyGivesEveryEntryItsTurnOverThreeRuns) {
    std::set<std::string> chosen;
    // Each run adds its two entries to the record: 2, then 4. The third run would make it 6, which
    // completes the cycle, so the record is emptied.
    const std::vector<size_t> recordSizes{2, 4, 0};
    for (int run = 0; run < 3; ++run) {
        QueueString q = Six();
        q.UseRemovalPersistency("birds", 2);
        ASSERT_EQ(q.DataCount(), 2) << "run " << run;
        // UseRemovalPersistency cuts data itself down to the chosen entries, which is why every
        // run starts from a new Six.
        for (const std::string& e : q.Data()) EXPECT_TRUE(chosen.insert(e).second) << e << " chosen twice";
        const std::string record = Settings::GetString("collection_birds");
        // An empty record has no commas but also no pieces, so commas plus one would be wrong for
        // it.
        const size_t pieces = record.empty() ? 0 : std::count(record.begin(), record.end(), ',') + 1;
        EXPECT_EQ(pieces, recordSizes[static_cast<size_t>(run)]) << "run " << run << ": '" << record << "'";
        Restart();
    }
    EXPECT_EQ(chosen.size(), 6u);
    QueueString fourth = Six();
    fourth.UseRemovalPersistency("birds", 2);
    EXPECT_EQ(fourth.DataCount(), 2) << "a new cycle";
}

TEST_F(QueuePersistence, RemovalPersistencyTopsUpFromUsedEntries) {
    Settings::SetString("collection_pigs", "0,1,2,3,4");  // only "f" is fresh
    QueueString q = Six();
    q.UseRemovalPersistency("pigs", 3);
    // Three are wanted and one is fresh: "f" comes first, then two different used entries fill up
    // the rest.
    ASSERT_EQ(q.DataCount(), 3);
    EXPECT_EQ(q.Data()[0], "f");
    EXPECT_EQ(std::set<std::string>(q.Data().begin(), q.Data().end()).size(), 3u);
    EXPECT_EQ(Settings::GetString("collection_pigs"), "") << "all six had a turn: a new cycle";
}

TEST_F(QueuePersistence, RemovalPersistencyRefusesTooFewEntriesAndSkipsAnExactFit) {
    QueueString q = Six();
    Settings::SetString("collection_cows", "1");
    try {
        // Seven out of six can't be met even with used entries, so this throws instead of
        // returning fewer.
        q.UseRemovalPersistency("cows", 7);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Not enough data entries available!");
    }
    // Six out of six leaves nothing to choose: data stays whole and the record "1" is neither
    // applied nor extended.
    q.UseRemovalPersistency("cows", 6);
    EXPECT_TRUE(h.HasLog(engine::LogLevel::Warning, "Nothing to filter out since target items is equal to data entries!"));
    EXPECT_EQ(q.DataCount(), 6);
    EXPECT_EQ(Settings::GetString("collection_cows"), "1") << "nothing read or stored";
}

TEST_F(QueuePersistence, ARecordThatIsNotDecimalFailsAndChangesNothing) {
    // A piece must be decimal digits to its end. std::stoi alone would accept "1.5", "2 " and
    // "0x1" by stopping at the first character it can't use. An empty piece fails too, although an
    // entirely empty record is valid.
    for (const char* bad : {"x", "0,,2", "1,", "1.5", "2 ", "0x1"}) {
        SCOPED_TRACE(bad);
        Settings::SetString("collection_goats", bad);
        QueueString q = Six();
        // Neither full nor in data order, so any rebuilding of the queue before the throw would
        // show. The whole record has to be parsed before anything is changed.
        q.GetQueue() = {"c", "a"};
        EXPECT_THROW(q.BeginPersistency("goats"), std::invalid_argument);
        EXPECT_THROW(q.UseRemovalPersistency("goats", 2), std::invalid_argument);
        EXPECT_EQ(q.GetQueue(), (std::vector<std::string>{"c", "a"}));
        EXPECT_EQ(q.DataCount(), 6);
        EXPECT_EQ(Settings::GetString("collection_goats"), bad);
    }
}

}  // namespace
