// Inventory: leaving the tray by the release rules, counts and fades of icons, the game's can-use
// test, returns, focus loss, variation icons, tray layout and the failure messages.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "services/inventory/Inventory.h"
#include "services/inventory/InventoryGroupItemQueue.h"
#include "services/SceneFixture.h"

using namespace engine;
using hayloft::test::Harness;
using services_test::Px;
using services_test::Stage;
using EReleaseType = InventoryGroup::EReleaseType;

namespace {

// Makes a new texture and sprite on each call, so tests can tell two pictures apart by comparing
// pointers. The sprite covers the whole texture.
std::shared_ptr<Sprite> Picture(int w = 50, int h = 50) {
    return Sprite::Create(Texture::Create(w, h), {0, 0, static_cast<float>(w), static_cast<float>(h)});
}

// Listens to the static item events for one test and answers the can-use test when asked to.
struct Listener {
    int uses = 0, returns = 0, spawned = 0, returned = 0, inUse = 0, picked = 0;
    // Read each time the can-use handler runs, so a test may change it after the listener was
    // built. It has no effect unless setCanUse was true.
    bool answer = true;
    // The handlers capture this object and are registered under its address, so a listener must
    // stay where it was built. Tests create it after the harness, so it is destroyed first and
    // hears nothing of the scene's teardown.
    explicit Listener(bool setCanUse = false) {
        InventoryItem::OnItemUse.Add(this, [this](InventoryItem*) { ++uses; });
        InventoryItem::OnItemReturn.Add(this, [this](InventoryItem*) { ++returns; });
        InventoryItem::OnItemPickup.Add(this, [this](InventoryItem*) { ++picked; });
        InventoryGroup::OnItemSpawned.Add(this, [this](InventoryItem*) { ++spawned; });
        InventoryGroup::OnItemReturned.Add(this, [this](InventoryItem*, InventoryGroupItem*) { ++returned; });
        InventoryGroup::OnItemInUse.Add(this, [this](InventoryItem*) { ++inUse; });
        // Without this handler the item's own test decides, which is a case of its own in the
        // release test, so it is not added by default.
        if (setCanUse) InventoryItem::OnItemCanUse.Add(this, [this](InventoryItem*) { return answer; });
    }
    // The events are static and outlive the test. A handler left behind would write into a dead
    // object when the next test raises the event.
    ~Listener() {
        InventoryItem::OnItemUse.Remove(this);
        InventoryItem::OnItemReturn.Remove(this);
        InventoryItem::OnItemPickup.Remove(this);
        InventoryGroup::OnItemSpawned.Remove(this);
        InventoryGroup::OnItemReturned.Remove(this);
        InventoryGroup::OnItemInUse.Remove(this);
        // Also runs when the constructor added no can-use handler.
        InventoryItem::OnItemCanUse.Remove(this);
    }
};

// A tray group low on the screen (world y -6, viewport 0.11) with icons of 1 x 1 units two units
// apart, starting at x -2; each icon spawns a switched-off template named after it.
struct Tray {
    // The pointers here do not own anything; the scene built by the harness does. A Tray is
    // therefore useful only while that harness lives.
    InventoryGroup* group = nullptr;
    std::vector<InventoryGroupItem*> icons;
    Transform* items = nullptr;  // parent of spawned items

    Image* image(int i) const { return icons[i]->GetImage(); }
    int children() const { return items->childCount(); }
    // Index among the spawned items in child order, not among the icons: after one drag from the
    // second icon, item(0) is that icon's item.
    InventoryItem* item(int i) const { return items->GetChild(i)->gameObject()->GetComponent<InventoryItem>(); }
};

GameObject* MakeTemplate(const std::string& name, bool withPicture = true) {
    GameObject* t = GameObject::Create(name);
    // Leaving the picture out gives an item with neither renderer nor image, which the failure
    // test needs.
    if (withPicture) t->AddComponent<SpriteRenderer>()->SetSprite(Picture());
    t->AddComponent<BoxCollider2D>();
    t->AddComponent<InventoryItem>();
    // The template itself stays inactive in the scene; spawned copies are expected to be active.
    t->SetActive(false);
    return t;
}

InventoryGroupItem* MakeIcon(const std::string& name, Vector3 at, InventoryItem* spawns, GameObject* parent) {
    GameObject* icon = GameObject::Create(name, parent);
    icon->transform()->SetPosition(at);
    icon->AddComponent<BoxCollider2D>();
    // The picture sits on a child called Main, while the collider that takes the touch is on the
    // icon itself.
    GameObject::CreateUI("Main", icon)->AddComponent<Image>()->SetSprite(Picture());
    auto* gi = icon->AddComponent<InventoryGroupItem>();
    // Points at the switched-off template, not at a live item. Spawned copies carry the template's
    // name, which is how tests recognise them.
    gi->inventoryItem = spawns;
    return gi;
}

// Call inside a scene builder; tune sets the group's fields before it is enabled.
Tray MakeTray(int iconCount, const std::function<void(InventoryGroup&)>& tune = {}) {
    Tray t;
    t.items = GameObject::Create("Items")->transform();
    GameObject* go = GameObject::Create("Group");
    // The group is kept off until its spawn parent, icons and tuned fields are in place, so that
    // they are already there when it is enabled.
    go->SetActive(false);
    t.group = go->AddComponent<InventoryGroup>();
    t.group->spawnParent = t.items;
    for (int i = 0; i < iconCount; ++i) {
        std::string name = "Tool" + std::to_string(i);
        // The icons are at x -2, 0, 2 and so on, so tests press (-2, -6) for the first and (0, -6)
        // for the second.
        t.icons.push_back(MakeIcon(name, {-2.0f + 2 * i, -6, 0}, MakeTemplate(name)->GetComponent<InventoryItem>(), go));
        t.group->availableItems.push_back(t.icons.back());
    }
    if (tune) tune(*t.group);
    go->SetActive(true);
    return t;
}

// Presses on world point from, then moves through the path one frame per point.
void Press(Harness& h, Vector2 from, const std::vector<Vector2>& path) {
    // Leaves the finger down at the end of the path, so a test can look at the drag in progress
    // before it calls Release. With an empty path it is a plain press.
    h.Down(Px(from.x, from.y));
    h.Step();
    for (Vector2 p : path) {
        h.Move(Px(p.x, p.y));
        h.Step();
    }
}

void Release(Harness& h, Vector2 at) {
    h.Up(Px(at.x, at.y));
    // Steps two frames so that tests can count the remaining items right after this call.
    h.Step(2);
}

// --- Leaving the tray ------------------------------------------------------------------------

TEST(InventoryGroup, ReleaseRulesDecideWhenADragLeavesTheTray) {
    // Each case starts a press at (-2, -6), the centre of the single icon, and gives the points
    // the finger passes through. The vertical rule needs 0.3 up with less than 2 sideways,
    // measured from the press: (-0.5, -5.7) is 0.3 up and 1.5 sideways and spawns, while (0, -5.7)
    // is 2 sideways and does not.
    struct Case {
        const char* what;
        EReleaseType type;
        std::vector<Vector2> path;
        bool spawns;
    };
    const std::vector<Case> cases = {
        {"vertical: a sideways slide along the tray", EReleaseType::Vertical,
         {{-1.5f, -6}, {-1, -6}, {0, -6}, {1, -6.05f}, {3, -5.9f}}, false},
        {"vertical: 0.3 up within 2 sideways", EReleaseType::Vertical, {{-1.5f, -5.85f}, {-0.5f, -5.7f}}, true},
        {"vertical: up but 2 or more sideways", EReleaseType::Vertical, {{0, -5.7f}}, false},
        {"vertical: down out of the tray", EReleaseType::Vertical, {{-2, -6.5f}}, false},
        {"horizontal: 0.3 to the right", EReleaseType::Horizontal, {{-1.7f, -6}}, true},
        {"horizontal: straight up", EReleaseType::Horizontal, {{-2, -4}}, false},
        {"any: the first held frame", EReleaseType::Any, {{-2, -6}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so no count, selection or spawned item carries over from the
        // case before.
        Harness h;
        Tray t;
        h.BuildScene("Garden", [&](Scene&) {
            Stage();
            t = MakeTray(1, [&](InventoryGroup& g) { g.dragReleaseType = c.type; });
        });
        Listener events;
        Press(h, {-2, -6}, c.path);
        EXPECT_EQ(t.children(), c.spawns ? 1 : 0);
        EXPECT_EQ(events.spawned, c.spawns ? 1 : 0);
        EXPECT_EQ(t.group->spawnedItem.get() != nullptr, c.spawns);
        // Checked only for cases that spawn; during a drag that has not left the tray the icon may
        // still be selected.
        EXPECT_FALSE(t.group->selectedItem && c.spawns) << "a spawn ends the selection";
        if (c.spawns) {
            InventoryItem* item = t.item(0);
            EXPECT_EQ(item->gameObject()->name(), "Tool0");
            EXPECT_EQ(item->group.get(), t.group);
            EXPECT_TRUE(item->gameObject()->activeSelf());
            Vector2 last = c.path.back();
            // The press was on the icon's exact centre, so there is no grip offset and the item's
            // position equals the last point of the path.
            EXPECT_NEAR(item->transform()->position().x, last.x, 1e-3) << "the item sits under the finger";
            EXPECT_NEAR(item->transform()->position().y, last.y, 1e-3);
            // While dragged the item is drawn on the overlay layer, and the group remembers the
            // layer it came from so that it can be given back when the item is dropped.
            EXPECT_EQ(item->GetComponent<SpriteRenderer>()->sortingLayerName(), "UI Overlay");
            EXPECT_EQ(t.group->spawnedItemLayer, "Default");
            EXPECT_FLOAT_EQ(t.group->spawnedItemHeight, 25);
        }
        Release(h, c.path.back());
        EXPECT_FALSE(t.group->selectedItem) << "letting go clears the selection";
    }
}

TEST(InventoryGroup, UsedUpIconFadesInRealTimeAndComesBackWhenTheItemReturns) {
    Harness h;
    Tray t;
    h.BuildScene("Garden", [&](Scene&) {
        Stage();
        t = MakeTray(2, [](InventoryGroup& g) { g.dragReleaseType = EReleaseType::Vertical; });
    });
    Listener events;
    // Game time stands still here, so a fade driven by scaled time would stay at alpha 1 and fail
    // the next checks.
    Time::SetTimeScale(0);  // the fade must not depend on game time
    // A move of 0.5 straight up passes the vertical rule. By default a single spawn uses the icon
    // up, so the fade starts with this one drag.
    Press(h, {-2, -6}, {{-2, -5.5f}});
    ASSERT_EQ(t.children(), 1);
    // The fade goes from 1 to 0.5. After 0.1 s it must be somewhere between, and after 0.3 s in
    // total it must have ended at exactly 0.5.
    h.StepSeconds(0.1);
    EXPECT_GT(t.image(0)->alpha(), 0.55f) << "fading, not set at once";
    EXPECT_LT(t.image(0)->alpha(), 0.95f);
    h.StepSeconds(0.2);
    EXPECT_FLOAT_EQ(t.image(0)->alpha(), 0.5f);
    EXPECT_FLOAT_EQ(t.image(1)->alpha(), 1.0f) << "only the used-up icon fades";
    // The count goes up when the item leaves the tray, not when it is used, so the icon is used up
    // while the item is still under the finger.
    EXPECT_EQ(*t.group->CountOf(t.icons[0]), 1);

    // Released low over the tray: returned.
    Release(h, {-2, -5.5f});
    EXPECT_EQ(t.children(), 0);
    EXPECT_EQ(events.returns, 1);
    EXPECT_EQ(events.returned, 1);
    EXPECT_EQ(events.uses, 0);
    // A returned item leaves an entry of 0 behind. CountOf gives a pointer and is null when there
    // is no entry, so reading through it is valid only after a spawn.
    EXPECT_EQ(*t.group->CountOf(t.icons[0]), 0);
    EXPECT_FALSE(t.group->spawnedItem);
    h.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(t.image(0)->alpha(), 1.0f);
    // The time scale is set through a static call, so it is put back for whatever runs next.
    Time::SetTimeScale(1);
}

// An item is used only if it is let go high enough and the can-use test agrees; otherwise it goes
// back to the tray. The view spans 15.36 units from y -7.68, so viewport 0.2 is at -7.68 + 0.2 *
// 15.36 = -4.608. A release at -4.7 is just under it, one at -3 well above.
TEST(InventoryItem, ReleaseHeightAndTheGameTestDecideUseOrReturn) {
    struct Case {
        const char* what;
        float releaseY;  // world y; viewport 0.2 is at -4.608
        int gameTest;    // -1 none, 0 answers no, 1 answers yes
        bool kept;
    };
    const std::vector<Case> cases = {
        {"below 0.2, game says yes", -4.7f, 1, false},
        {"above 0.2, no game test: the plain item's own test says no", -3, -1, false},
        {"above 0.2, game says no", -3, 0, false},
        {"above 0.2, game says yes", -3, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        Tray t;
        h.BuildScene("Garden", [&](Scene&) {
            Stage();
            t = MakeTray(1, [](InventoryGroup& g) { g.dragReleaseType = EReleaseType::Vertical; });
        });
        // A gameTest of -1 registers no handler at all, which differs from a handler that answers
        // no, although both end in a return.
        Listener events(c.gameTest >= 0);
        events.answer = c.gameTest == 1;
        // The first point takes the item out of the tray; the second carries it to the height
        // under test. The spawn is thus the same in each case and only the release differs.
        Press(h, {-2, -6}, {{-2, -5.5f}, {-1, c.releaseY}});
        Release(h, {-1, c.releaseY});
        ASSERT_EQ(t.children(), c.kept ? 1 : 0);
        // Use and return exclude each other: each release raises exactly one of the two events.
        EXPECT_EQ(events.uses, c.kept ? 1 : 0);
        EXPECT_EQ(events.inUse, c.kept ? 1 : 0);
        EXPECT_EQ(events.returns, c.kept ? 0 : 1);
        EXPECT_EQ(*t.group->CountOf(t.icons[0]), c.kept ? 1 : 0) << "a used item keeps its count";
        EXPECT_FALSE(t.group->spawnedItem);
        // The rest looks at the item left in the scene, and there is none after a return.
        if (!c.kept) continue;
        InventoryItem* item = t.item(0);
        EXPECT_TRUE(item->hasBeenReleased);
        EXPECT_TRUE(item->hasBeenPlacedOnce);
        EXPECT_NEAR(item->transform()->position().y, c.releaseY, 1e-3) << "stays where dropped";
        EXPECT_EQ(item->GetComponent<SpriteRenderer>()->sortingLayerName(), "Default") << "own layer back";

        // The icon stays used up: touching it selects nothing.
        h.Down(Px(-2, -6));
        h.Step();
        EXPECT_FALSE(t.group->selectedItem);
        h.Up(Px(-2, -6));
        h.Step();
        // Tapping the placed item does nothing when the group does not allow pick-ups.
        h.Tap(Px(-1, c.releaseY));
        EXPECT_EQ(events.picked, 0);
        EXPECT_TRUE(item->hasBeenReleased);
        EXPECT_EQ(events.uses, 1) << "raised once";
    }
}

TEST(InventoryGroup, UnlimitedIconsSpawnAgainAndAgainWithoutFading) {
    Harness h;
    Tray t;
    h.BuildScene("Garden", [&](Scene&) {
        Stage();
        t = MakeTray(1, [](InventoryGroup& g) {
            g.dragReleaseType = EReleaseType::Vertical;
            // A negative number of spawns means no limit, so the icon is never used up. The count
            // still goes up, and the test reads 4 from it.
            g.numSpawnsAvailable = -1;
        });
    });
    Listener events(true);
    for (int i = 0; i < 4; ++i) {
        // Drops the items at x -2, -1, 0 and 1 on the middle row, well above the tray, so that
        // each one is used and stays.
        Press(h, {-2, -6}, {{-2, -5.5f}, {-2.0f + i, 0}});
        Release(h, {-2.0f + i, 0});
    }
    EXPECT_EQ(t.children(), 4);
    EXPECT_EQ(events.uses, 4);
    EXPECT_EQ(*t.group->CountOf(t.icons[0]), 4);
    // Longer than a fade needs to finish, so a fade wrongly started by the last drag would be
    // visible in the alpha.
    h.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(t.image(0)->alpha(), 1.0f);

    t.group->ResetSpawnedItemCount();
    // Resetting drops the entry altogether, so CountOf is null here, unlike the 0 that a returned
    // item leaves.
    EXPECT_EQ(t.group->CountOf(t.icons[0]), nullptr);
}

// Releasing at (0, 0) with a game test that says yes would normally use the item. Losing focus in
// mid-drag must return it all the same.
TEST(InventoryGroup, LosingFocusWhileDraggingReturnsTheItem) {
    Harness h;
    Tray t;
    h.BuildScene("Garden", [&](Scene&) {
        Stage();
        t = MakeTray(1, [](InventoryGroup& g) { g.dragReleaseType = EReleaseType::Vertical; });
    });
    Listener events(true);
    // The finger stays down: the drag is cut off by the loss of focus and not by a release.
    Press(h, {-2, -6}, {{-2, -5.5f}, {0, 0}});
    ASSERT_EQ(t.children(), 1);
    h.driver().platform().Focus(false);
    h.Step(2);
    EXPECT_EQ(t.children(), 0);
    EXPECT_FALSE(t.group->spawnedItem);
    EXPECT_EQ(*t.group->CountOf(t.icons[0]), 0);
    EXPECT_EQ(events.returned, 1);
    EXPECT_EQ(events.returns, 0) << "this path does not raise the item's return event";
    h.driver().platform().Focus(true);
    // The finger goes up after focus has come back. The drag is already over, so this late release
    // must not count as a use.
    Release(h, {0, 0});
    EXPECT_EQ(events.uses, 0);
    h.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(t.image(0)->alpha(), 1.0f);
}

TEST(InventoryGroup, PickedUpItemFollowsTheFingerAgain) {
    Harness h;
    Tray t;
    h.BuildScene("Garden", [&](Scene&) {
        Stage();
        t = MakeTray(1, [](InventoryGroup& g) {
            g.dragReleaseType = EReleaseType::Vertical;
            // Off by default; without it a touch on a placed item is ignored, as the release test
            // checks.
            g.itemsCanBePickedUp = true;
        });
    });
    Listener events(true);
    Press(h, {-2, -6}, {{-2, -5.5f}, {0, 0}});
    Release(h, {0, 0});
    InventoryItem* item = t.item(0);
    int picked = 0;
    // An event of this one item, next to the static pickup event that the listener counts. Both
    // must be raised for the same touch.
    item->OnPickedUp.Add(&picked, [&](InventoryItem*) { ++picked; });

    // The item's centre is at (0, 0) and the finger grips it 0.3 right and 0.2 up of that. With
    // the finger at (2.3, 1.2) the offset is kept and the centre ends at (2, 1). An item that
    // jumped to the finger would be at (2.3, 1.2) instead.
    Press(h, {0.3f, 0.2f}, {{2.3f, 1.2f}});
    EXPECT_EQ(events.picked, 1);
    EXPECT_EQ(picked, 1);
    EXPECT_FALSE(item->hasBeenReleased);
    EXPECT_NEAR(item->transform()->position().x, 2, 1e-3) << "keeps its place under the finger";
    EXPECT_NEAR(item->transform()->position().y, 1, 1e-3);
    EXPECT_EQ(item->GetComponent<SpriteRenderer>()->sortingLayerName(), "UI Overlay");
    Release(h, {2.3f, 1.2f});
    // A use is raised for each successful drop, so placing the item, picking it up and placing it
    // again makes two.
    EXPECT_EQ(events.uses, 2);
    EXPECT_TRUE(item->hasBeenReleased);
}

// --- Variation icons -------------------------------------------------------------------------

TEST(InventoryGroupVariationItem, ShowsEveryVariantOnceOverThreeEnables) {
    Harness h;
    // Enabling the icon chooses one of its variants and shows its picture. The test switches the
    // icon on and off nine times and checks each group of three for repeats.
    InventoryGroupVariationItem* icon = nullptr;
    std::map<std::string, std::shared_ptr<Sprite>> pictures;
    h.BuildScene("Scarecrow", [&](Scene&) {
        Stage();
        std::vector<InventoryItem*> made;
        for (const char* name : {"A", "B", "C"}) {
            InventoryItem* item = MakeTemplate(name)->GetComponent<InventoryItem>();
            // Kept by name so that the picture shown can be compared with that of the chosen item,
            // which proves that the two change together.
            pictures[name] = item->GetItemSprite();
            made.push_back(item);
        }
        GameObject* go = GameObject::Create("Hat");
        // Kept off while the fields are filled, so the first choice is made by the first enable in
        // the loop below.
        go->SetActive(false);
        GameObject::CreateUI("Main", go)->AddComponent<Image>();
        icon = go->AddComponent<InventoryGroupVariationItem>();
        // Two variants are listed and the third is given as the icon's own template. It must take
        // part in the choice like the others.
        icon->variations = {made[0], made[1]};
        icon->inventoryItem = made[2];
    });
    for (int round = 0; round < 3; ++round) {
        std::set<std::string> seen;
        for (int i = 0; i < 3; ++i) {
            icon->gameObject()->SetActive(true);
            std::string name = icon->GetItem()->gameObject()->name();
            // A set drops duplicates, so three names after three enables mean no variant came
            // twice. The order within a round is left open.
            seen.insert(name);
            EXPECT_EQ(icon->GetImage()->sprite(), pictures[name]);
            EXPECT_FLOAT_EQ(icon->GetImage()->rectTransform()->sizeDelta().x, 50) << "native size";
            icon->gameObject()->SetActive(false);
        }
        EXPECT_EQ(seen, (std::set<std::string>{"A", "B", "C"}));
    }
    // Checked after nine enables: adding the template on each of them would have made the list
    // grow to 11.
    EXPECT_EQ(icon->variations.size(), 3u) << "the template joins the variants once";
}

// --- Tray layout and static operations -------------------------------------------------------

TEST(Inventory, LaysOutGroupsWithSeparatorsAndAnswersForEnabledTrays) {
    Harness h;
    Inventory* tray = nullptr;
    std::vector<GameObject*> groups;
    h.BuildScene("Garage", [&](Scene&) {
        Stage();
        GameObject* go = GameObject::CreateUI("Tray");
        // Built switched off, so the static calls can first be tried with no tray enabled, and the
        // layout runs when the tray is switched on with its groups in place.
        go->SetActive(false);
        // The width of 10 is replaced by the layout, while the height of 150 is kept and passed on
        // to the collider and the separators.
        static_cast<RectTransform*>(go->transform())->SetSizeDelta({10, 150});
        go->AddComponent<BoxCollider2D>();
        tray = go->AddComponent<Inventory>();
        tray->padding = 20;
        tray->spacing = 30;
        GameObject* separator = GameObject::CreateUI("Separator");
        separator->SetActive(false);
        tray->separatorTemplate = separator;
        for (float width : {100.0f, 200.0f, 50.0f}) {
            GameObject* g = GameObject::CreateUI("Group", go);
            static_cast<RectTransform*>(g->transform())->SetSizeDelta({width, 150});
            g->AddComponent<InventoryGroup>();
            groups.push_back(g);
        }
    });
    EXPECT_FALSE(Inventory::HasAnyActiveInventory());
    // The message text is compared here, which is why the exception is caught by hand; for the
    // next call its type is enough.
    try {
        Inventory::Validate();
        FAIL() << "no tray is enabled";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "No Inventory instance!");
    }
    EXPECT_THROW(Inventory::RemoveNonPlacedItems(), std::runtime_error);

    tray->gameObject()->SetActive(true);
    EXPECT_TRUE(Inventory::HasAnyActiveInventory());
    EXPECT_NO_THROW(Inventory::Validate());
    // Starting at the padding of 20, each group follows the one before after its width and a
    // spacing of 30: 20 + 100 + 30 = 150, then 150 + 200 + 30 = 380. The last width and the
    // padding again give the tray width, 380 + 50 + 20 = 450.
    const std::vector<float> xs = {20, 150, 380};
    for (size_t i = 0; i < groups.size(); ++i) {
        EXPECT_FLOAT_EQ(groups[i]->transform()->localPosition().x, xs[i]);
        EXPECT_FLOAT_EQ(groups[i]->transform()->localPosition().z, -1);
    }
    EXPECT_FLOAT_EQ(tray->rectTransform->sizeDelta().x, 450);
    auto* box = tray->GetComponent<BoxCollider2D>();
    EXPECT_EQ(box->size(), Vector2(450, 150));
    // Half the new width: the tray grows to the right from its origin, so the touch area has to be
    // moved to cover it.
    EXPECT_EQ(box->offset(), Vector2(225, 0));

    std::vector<float> separators;
    // Copies are recognised by the template's name. The template has no parent, so it is not found
    // among the tray's children.
    for (GameObject* child : tray->gameObject()->children())
        if (child->name() == "Separator") {
            separators.push_back(child->transform()->localPosition().x);
            EXPECT_FLOAT_EQ(static_cast<RectTransform*>(child->transform())->sizeDelta().y, 150);
        }
    // Each separator stands half a spacing after a group's right edge: 20 + 100 + 15 = 135 and 150
    // + 200 + 15 = 365.
    EXPECT_EQ(separators, (std::vector<float>{135, 365})) << "in the middle of each gap, none after the last";

    tray->gameObject()->SetActive(false);
    EXPECT_FALSE(Inventory::HasAnyActiveInventory());
}

TEST(InventoryGroup, InitializeScalesTallIconsDownAndPlacesThemLeftToRight) {
    Harness h;
    InventoryGroup* group = nullptr;
    std::vector<InventoryGroupItem*> icons;
    h.BuildScene("Garage", [&](Scene&) {
        GameObject* go = GameObject::CreateUI("Group");
        // The height of 100 sets the limit for the icons: 200 high is scaled by 100 / 200 = 0.5,
        // while 50 high stays at 1 and is not enlarged. The width of 500 is overwritten by the
        // layout.
        static_cast<RectTransform*>(go->transform())->SetSizeDelta({500, 100});
        group = go->AddComponent<InventoryGroup>();
        // Image sizes; the last icon's collider is narrower than its image.
        const std::vector<Vector2> sizes = {{60, 50}, {80, 200}, {40, 100}};
        for (size_t i = 0; i < sizes.size(); ++i) {
            GameObject* icon = GameObject::CreateUI("Icon", go);
            static_cast<RectTransform*>(icon->transform())->SetSizeDelta(sizes[i]);
            icon->AddComponent<Image>();
            // The middle icon's collider is 80 wide and counts as 40 after scaling, the same as
            // its image. Only the last icon makes the two ways of measuring differ, 40 against 20.
            icon->AddComponent<BoxCollider2D>()->SetSize({i == 2 ? 20.0f : sizes[i].x, 10});
            icons.push_back(icon->AddComponent<InventoryGroupItem>());
            group->availableItems.push_back(icons.back());
        }
    });
    // Reads the width anew at each call, because Initialize changes it between the checks.
    auto width = [&] { return static_cast<RectTransform*>(group->transform())->sizeDelta().x; };
    struct Case {
        bool useColliderWidth;
        float groupWidth;
        std::vector<float> xs;
    };
    // Scaled widths 60, 40 (scale 0.5), 40 or 20; gaps of 10; padding 20 plus one gap fewer than
    // there are gaps.
    for (const Case& c : {Case{false, 20 + 140 + 10, {30, 30 + 30 + 10 + 20, 90 + 20 + 10 + 20}},
                          Case{true, 20 + 120 + 10, {30, 90, 90 + 20 + 10 + 10}}}) {
        SCOPED_TRACE(c.useColliderWidth ? "collider widths" : "image widths");
        // The second case runs on icons already placed and scaled by the first, so this also shows
        // that a repeated call starts afresh: the tall icon stays at 0.5 and is not halved again.
        group->Initialize(c.useColliderWidth);
        EXPECT_FLOAT_EQ(width(), c.groupWidth);
        for (size_t i = 0; i < icons.size(); ++i) {
            // Positions are icon centres, the first at half its width, 60 / 2 = 30. The third is
            // at 140 by image width and at 130 by collider width, because half of its own width is
            // what changes.
            EXPECT_FLOAT_EQ(icons[i]->transform()->localPosition().x, c.xs[i]) << i;
            EXPECT_FLOAT_EQ(icons[i]->transform()->localScale().x, i == 1 ? 0.5f : 1.0f) << "only scaled down";
        }
    }
    // With layout control off, a width that no layout would produce has to survive the call.
    group->controlLayout = false;
    static_cast<RectTransform*>(group->transform())->SetSizeDelta({7, 100});
    group->Initialize(false);
    EXPECT_FLOAT_EQ(width(), 7) << "a group that does not control its layout is left alone";
}

TEST(Inventory, RemovesHeldItemsAndBoundsTheTrayInTheWorld) {
    Harness h;
    Tray t;
    Inventory* bar = nullptr;
    h.BuildScene("Garden", [&](Scene&) {
        Stage();
        t = MakeTray(2, [](InventoryGroup& g) { g.dragReleaseType = EReleaseType::Vertical; });
        GameObject* go = GameObject::CreateUI("Bar");
        go->transform()->SetPosition({0, -6, 0});
        static_cast<RectTransform*>(go->transform())->SetSizeDelta({4, 2});
        bar = go->AddComponent<Inventory>();
        // Keeps the size of 4 x 2 set above; a tray in control of its layout would work out its
        // own width.
        bar->controlLayout = false;
        bar->scrollRect = GameObject::CreateUI("Scroll")->AddComponent<ScrollRect>();
    });
    Listener events(true);
    ScrollRect* scroll = bar->scrollRect.get();
    // Gives the tray a scroll in motion, so the check below proves that a drag stops it and not
    // merely that it was at rest.
    scroll->SetVelocity({300, 0});
    Press(h, {-2, -6}, {{-2, -5.5f}, {0, 0}});
    EXPECT_FALSE(scroll->enabled()) << "the tray holds still while an item is out";
    EXPECT_EQ(scroll->velocity(), Vector2(0, 0));
    // The first item is used and stays in the scene as the placed one that the removal must spare.
    Release(h, {0, 0});
    EXPECT_TRUE(scroll->enabled()) << "scrolls again once the item is used";
    // Presses the second icon, at x 0, and keeps the finger down, so one item is placed and one is
    // held when the removal is called.
    Press(h, {0, -6}, {{0, -5.5f}, {3, 2}});
    ASSERT_EQ(t.children(), 2);
    Inventory::RemoveNonPlacedItems();
    // The removed item is counted only after a frame has passed.
    h.Step();
    ASSERT_EQ(t.children(), 1) << "only the item still under the finger goes";
    EXPECT_TRUE(t.item(0)->hasBeenPlacedOnce);
    EXPECT_TRUE(GameObject::Find("Tool1")) << "templates stay";

    Inventory::RefreshWorldBounds();
    // The bounds are wider than the bar itself: they take the full width of the view and reach
    // from its bottom edge up to the top of the bar, which is centred on y -6 and 2 high.
    EXPECT_NEAR(bar->worldBounds.min().x, -10.24f, 1e-3);
    EXPECT_NEAR(bar->worldBounds.min().y, -7.68f, 1e-3);
    EXPECT_NEAR(bar->worldBounds.max().x, 10.24f, 1e-3);
    EXPECT_NEAR(bar->worldBounds.max().y, -5, 1e-3) << "the tray's top edge";

    Inventory::ResetAllGroupItemCounts();
    // The group was created at the root of the scene and not under the bar, so the reset passes it
    // by, although the bar's scrolling did react to its drags.
    EXPECT_EQ(*t.group->CountOf(t.icons[0]), 1) << "a group outside every tray is not touched";
}

TEST(InventoryGroup, FailuresCarryTheirMessages) {
    Harness h;
    Tray t;
    GameObject* bare = nullptr;
    InventoryItem* stranger = nullptr;
    h.BuildScene("Sheep", [&](Scene&) {
        Stage();
        t = MakeTray(2);
        bare = MakeTemplate("Bare", false);
        stranger = MakeTemplate("Stranger")->GetComponent<InventoryItem>();
    });
    // Turns a raised exception into its text. When nothing is raised it returns a text too, so a
    // missing failure shows up as a readable mismatch.
    auto message = [](const std::function<void()>& f) -> std::string {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "nothing raised";
    };
    // Two icons make 0 and 1 the valid indexes, so these two calls probe just outside both ends.
    EXPECT_EQ(message([&] { t.group->Spawn(2, true); }), "Invalid item index!");
    EXPECT_EQ(message([&] { t.group->Spawn(-1, true); }), "Invalid item index!");
    // The two wrong returns differ: the first item has no tie to the group, while the second is
    // the template of one of its icons, known to the group but not an item it has spawned.
    EXPECT_EQ(message([&] { t.group->ReturnItem(stranger); }),
              "Got inventory item that does not belong to group! Item: Stranger");
    EXPECT_EQ(message([&] { t.group->ReturnItem(t.icons[1]->GetItem()); }),
              "Internal error, got item in group but outside of item mapping! Item: Tool1");

    // Spawned by index: released at once, on its own layer, no event, not the group's drag.
    Listener events;
    InventoryItem* item = t.group->Spawn(0, true);
    EXPECT_TRUE(item->hasBeenReleased);
    EXPECT_EQ(item->GetComponent<SpriteRenderer>()->sortingLayerName(), "Default");
    EXPECT_EQ(events.spawned, 0);
    EXPECT_FALSE(t.group->spawnedItem);

    // An item without a picture fails and leaves nothing behind.
    t.icons[1]->inventoryItem = bare->GetComponent<InventoryItem>();
    EXPECT_EQ(message([&] { t.group->Spawn(1, false); }), "No renderer or image found!");
    // The entry exists but is back at 0, so the failed spawn has not used the icon up.
    EXPECT_EQ(*t.group->CountOf(t.icons[1]), 0);
    h.Step();
    // The one child left is the item spawned from the first icon; the half-made one is gone after
    // the step.
    EXPECT_EQ(t.children(), 1);

    // Asking an item for its picture does not raise, unlike spawning it: it gives null and logs an
    // error with the item's name.
    EXPECT_EQ(bare->GetComponent<InventoryItem>()->GetItemSprite(), nullptr);
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "No item sprite found for item: Bare"));
}

}  // namespace
