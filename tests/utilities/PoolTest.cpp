// Scene-object pools and the process-wide pool of plain objects.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "support/Harness.h"
#include "utilities/ObjectPool.h"
#include "utilities/PoolOverlord.h"

using namespace engine;
using hayloft::test::Harness;
using Pelkin::Utilities::ObjectPool;
using Pelkin::Utilities::PoolOverlord;

namespace {

// Exercises two kinds of pool that differ in ownership and order. The scene-object pool copies a
// template in steps, parks inactive copies under one parent, hands back the last parked first and
// tracks which copies are out. The plain-object pool is shared by the whole process, takes
// ownership through unique_ptr, sorts by run-time type and hands back the oldest first. The scene
// tests build the same small setup each time, while the plain-object tests share the pool's
// contents and so depend on what is already parked.
struct Egg : Component {
    int created = 0;
};

// A template egg, a parent for parked copies and one for fetched ones.
struct Coop {
    // Declared first because members are built in order: the Harness must exist before the
    // initialisers below create objects, and it is destroyed after the other members.
    Harness h;
    GameObject* tray = GameObject::Create("Tray");
    GameObject* nest = GameObject::Create("Nest");
    Egg* source = nullptr;
    Coop() {
        GameObject* t = GameObject::Create("Egg");
        t->transform()->SetLocalPosition({1, 2, 0});
        // The template is inactive, so a fetched copy that is active must have been switched on by
        // the pool.
        t->SetActive(false);
        source = t->AddComponent<Egg>();
        // Away from the origin, so that a copy which kept its world place when moved here would
        // not read (1, 2, 0) locally.
        nest->transform()->SetPosition({10, 0, 0});
    }
};

TEST(ObjectPool, RefusesAMissingTemplateOrAStepBelowOne) {
    Coop c;
    try {
        ObjectPool<Egg> p(nullptr, 3);
        // Reached only when the constructor did not throw. FAIL records the failure and returns
        // from the test.
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "ObjectPool :: SourceObject can not be null!");
    }
    try {
        ObjectPool<Egg> p(c.source, 0);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "ObjectPool :: ExpandSizeStep much be greated then zero!");
    }
}

TEST(ObjectPool, ExpandsByItsStepAndHandsOutLiveCopies) {
    Coop c;
    int created = 0;
    // The callback runs once for each copy made, not for each fetch. It writes to created by
    // reference, so the counter is declared before the pool and outlives it.
    ObjectPool<Egg> pool(c.source, 2, c.tray->transform(), [&](Egg* e) { e->created = ++created; });
    // The constructor already makes one step of copies, before the first fetch.
    EXPECT_EQ(pool.TotalNumObjects(), 2);
    EXPECT_EQ(created, 2);
    EXPECT_EQ(c.tray->childCount(), 2);
    for (GameObject* parked : c.tray->children()) EXPECT_FALSE(parked->activeSelf());

    Egg* a = pool.FetchObject(c.nest->transform());
    Egg* b = pool.FetchObject(c.nest->transform());
    // Two copies were made and both are out, so this fetch adds two more: 4 in total, 3 active and
    // 1 parked.
    Egg* d = pool.FetchObject(c.nest->transform());  // the stack was empty: grows by 2
    EXPECT_EQ(created, 4);
    EXPECT_EQ(pool.TotalNumObjects(), 4);
    EXPECT_EQ(pool.NumActiveObjects(), 3);
    for (Egg* e : {a, b, d}) {
        EXPECT_NE(e, c.source);
        EXPECT_TRUE(e->gameObject()->activeInHierarchy());
        EXPECT_EQ(e->gameObject()->parent(), c.nest);
        EXPECT_EQ(e->transform()->localPosition(), Vector3(1, 2, 0)) << "local placement kept";
    }
    // Iterating over the pool gives the copies that are out, in the order they were fetched; the
    // parked fourth one is not among them.
    std::vector<Egg*> listed;
    for (Egg* e : pool) listed.push_back(e);
    EXPECT_EQ(listed, (std::vector<Egg*>{a, b, d}));
}

TEST(ObjectPool, RecyclesItsOwnObjectsAndAForeignOneOnlyWithForce) {
    Coop c;
    ObjectPool<Egg> pool(c.source, 1, c.tray->transform());
    Egg* own = pool.FetchObject(c.nest->transform());
    Egg* foreign = GameObject::Create("Stray")->AddComponent<Egg>();

    EXPECT_FALSE(pool.RecycleObject(foreign));
    EXPECT_TRUE(c.h.HasLog(LogLevel::Warning, "(Pelkin) Object did not originate from this pool! Object name: Stray"));
    EXPECT_TRUE(foreign->gameObject()->activeSelf()) << "refused: left alone";
    EXPECT_EQ(pool.TotalNumObjects(), 1);

    // Force makes the stray part of the pool: it is switched off, moved under the tray and
    // counted, so the total goes from 1 to 2.
    EXPECT_TRUE(pool.RecycleObject(foreign, true));
    EXPECT_FALSE(foreign->gameObject()->activeSelf());
    EXPECT_EQ(foreign->gameObject()->parent(), c.tray);
    EXPECT_EQ(pool.TotalNumObjects(), 2);
    EXPECT_EQ(pool.FetchObject(), foreign) << "parked objects come back last in, first out";

    EXPECT_TRUE(pool.RecycleObject(own));
    EXPECT_EQ(pool.NumActiveObjects(), 1);
    // The warning about Stray contains the same words, so the logs are cleared to let the count
    // below be exactly 1.
    c.h.ClearLogs();
    EXPECT_FALSE(pool.RecycleObject(own)) << "already parked";
    EXPECT_EQ(c.h.CountLogs("did not originate"), 1);
    EXPECT_TRUE(pool.RecycleObject(own, true));
    EXPECT_EQ(pool.TotalNumObjects(), 2) << "forcing a parked object does not park it twice";
    EXPECT_EQ(pool.FetchObject(), own);
    // If the forced recycle had parked the object twice, this fetch would hand out own a second
    // time while it is already in use.
    EXPECT_NE(pool.FetchObject(), own);
}

TEST(ObjectPool, RecyclesTheOldestOrAllAndDestroysEverything) {
    Coop c;
    ObjectPool<Egg> pool(c.source, 3, c.tray->transform());
    Egg* first = pool.FetchObject();
    Egg* second = pool.FetchObject();
    pool.FetchObject();
    // The oldest is the one fetched first, so second moves to the front of the active list.
    pool.RecycleOldestObject();
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_EQ(pool.ActiveObjects().front(), second);
    pool.RecycleAllObjects();
    EXPECT_EQ(pool.NumActiveObjects(), 0);
    EXPECT_EQ(c.tray->childCount(), 3);

    // One copy is out while the other two are parked, so DestroyObjects has to cover both groups.
    // The total is 0 at once; the objects themselves are checked after a frame has run.
    Ref<Egg> kept = pool.FetchObject();
    pool.DestroyObjects();
    EXPECT_EQ(pool.TotalNumObjects(), 0);
    c.h.Step();
    EXPECT_FALSE(kept);
    EXPECT_EQ(c.tray->childCount(), 0);
}

TEST(ObjectPool, SkipsCopiesDestroyedElsewhere) {
    Coop c;
    ObjectPool<Egg> pool(c.source, 2, c.tray->transform());
    GameObject* survivor = c.tray->GetChild(0);
    // DestroyImmediate acts at once and the pool is not told, so the stack still has a dead entry
    // on top. The next fetch must skip it and return the survivor.
    DestroyImmediate(c.tray->GetChild(1));  // the top of the stack
    Egg* e = pool.FetchObject();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->gameObject(), survivor);
    Egg* fresh = pool.FetchObject();  // nothing live left: grows
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, e);
}

// The virtual destructor gives the type run-time type information and lets a Barrel be deleted
// through a Crate pointer.
struct Crate {
    std::string label;
    virtual ~Crate() = default;
};
struct Barrel : Crate {};

TEST(PoolOverlord, ParksByRunTimeTypeAndHandsOutTheOldestFirst) {
    auto a = std::make_unique<Crate>(), b = std::make_unique<Crate>();
    // Recycle takes the ownership away, so the addresses are noted first to recognise the objects
    // later.
    Crate *rawA = a.get(), *rawB = b.get();
    auto clean = [](Crate& c) { c.label.clear(); };
    a->label = "apples";
    PoolOverlord::Recycle(std::move(a), clean);
    PoolOverlord::Recycle(std::move(b), clean);
    // The pointer type is Crate but the object is a Barrel, so parking by the static type would
    // give counts of 3 and 0 instead of 2 and 1.
    std::unique_ptr<Crate> barrel = std::make_unique<Barrel>();
    Crate* rawBarrel = barrel.get();
    PoolOverlord::Recycle(std::move(barrel), clean);
    EXPECT_EQ(PoolOverlord::ParkedCount<Crate>(), 2u);
    EXPECT_EQ(PoolOverlord::ParkedCount<Barrel>(), 1u) << "parked under its run-time type";

    auto first = PoolOverlord::Fetch<Crate>();
    EXPECT_EQ(first.get(), rawA);
    EXPECT_EQ(first->label, "") << "cleaned";
    EXPECT_EQ(PoolOverlord::Fetch<Crate>().get(), rawB);
    EXPECT_NE(PoolOverlord::Fetch<Crate>(), nullptr) << "an empty pool makes a new one";
    EXPECT_EQ(PoolOverlord::Fetch<Barrel>().get(), static_cast<Barrel*>(rawBarrel));
}

TEST(PoolOverlord, AFailedCleanupIsLoggedAndNothingIsParked) {
    Harness h;
    try {
        // A missing cleanup function is refused with an exception, unlike one that throws, which
        // is logged and does not reach the caller.
        PoolOverlord::Recycle(std::make_unique<Crate>(), nullptr);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Must cleanup!");
    }
    // The pool is shared by the process and may hold crates from elsewhere, so the count is
    // compared with this one and not with a fixed number.
    const size_t before = PoolOverlord::ParkedCount<Crate>();
    PoolOverlord::Recycle(std::make_unique<Crate>(), [](Crate&) { throw std::runtime_error("jammed"); });
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "(Pelkin) Failed to cleanup object of type Crate, error: jammed"));
    EXPECT_EQ(PoolOverlord::ParkedCount<Crate>(), before);
}

}  // namespace
