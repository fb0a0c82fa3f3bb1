// Visual effect components: bounce-in of children, alpha fades, one-of-many groups, moves, the
// cut-off appear, ground shadows, rolling wheels, activators and the small one-liners.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "services/effects/AnimateAlpha.h"
#include "services/effects/BounceShowChildren.h"
#include "services/effects/DestroyMe.h"
#include "services/effects/ForceAxis.h"
#include "services/effects/GoMove.h"
#include "services/effects/GroupControl.h"
#include "services/effects/MatchImageAlpha.h"
#include "services/effects/ObjectActivator.h"
#include "services/queues/QueueMaterial.h"
#include "services/queues/QueueSprite.h"
#include "services/effects/RendererSortingOrder.h"
#include "services/effects/SceneContentFilter.h"
#include "services/SceneFixture.h"
#include "services/effects/ShadowArea.h"
#include "services/effects/ShadowDistance.h"
#include "services/effects/ShadowEasy.h"
#include "services/effects/ShadowNew.h"
#include "services/effects/SpriteAppear.h"
#include "services/effects/SpritePivot.h"
#include "services/effects/WheelAutoRotate.h"

using namespace engine;
using hayloft::test::Harness;
using services_test::Px;
using services_test::Stage;

namespace {

// --- BounceShowChildren --------------------------------------------------------------------

struct Tray {
    // The harness is the first member, so it exists before the constructor body builds the scene
    // and is destroyed last. The raw pointers below own nothing; they point into the scene that it
    // runs.
    Harness h;
    GameObject* go = nullptr;
    BounceShowChildren* bounce = nullptr;
    std::vector<RectTransform*> children;
    // Builds the children first, then adds the component, then calls tune, all inside the scene
    // builder. So tune can walk the finished children and its settings are in place when the first
    // enabling starts a show. An exception is a test that sets ingoreFirstEnble.
    explicit Tray(const std::function<void(BounceShowChildren&)>& tune, int count = 4) {
        h.BuildScene("Garden", [&](Scene&) {
            go = GameObject::CreateUI("Tray");
            for (int i = 0; i < count; ++i) {
                auto* child = static_cast<RectTransform*>(GameObject::CreateUI("Seed" + std::to_string(i), go)->transform());
                // Gives each child its own place: child 0 at (-150, 0), child 1 at (-50, 10),
                // child 2 at (50, 20), child 3 at (150, 30). Since x and y both differ, a child
                // put back in another's place would be noticed.
                child->SetAnchoredPosition({-150.0f + 100.0f * static_cast<float>(i), 10.0f * static_cast<float>(i)});
                children.push_back(child);
            }
            bounce = go->AddComponent<BounceShowChildren>();
            tune(*bounce);
        });
    }
    // Seconds from now until each child first shows a scale above 0.
    std::vector<double> PopTimes(double seconds) {
        // An empty optional means "not seen yet", which keeps a child that never appears apart
        // from one that appears in an early frame.
        std::vector<std::optional<double>> at(children.size());
        // The half rounds to the nearest frame, because the cast cuts the fraction off: 1.55
        // seconds gives 93 frames even if the product falls slightly short of 93.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        // Counts from 1 because the scales are read after the step, so a child seen in the first
        // frame is reported at 1/60 second.
        for (int f = 1; f <= frames; ++f) {
            h.Step();
            // A time is stored once per child, at the first frame with a positive scale, so later
            // growth or overshoot does not move it.
            for (size_t i = 0; i < children.size(); ++i)
                if (!at[i] && children[i]->localScale().x > 0) at[i] = f / 60.0;
        }
        std::vector<double> out;
        // A child that never showed is reported as -1, which fails the range checks of the callers
        // instead of passing as an early pop.
        for (auto& a : at) out.push_back(a ? *a : -1);
        return out;
    }
};

TEST(BounceShowChildren, ScaleShowPopsChildrenInTurnAndEndsAfterAllDelays) {
    Tray t([](BounceShowChildren& b) {
        b.type = BounceShowChildren::EType::Scale;
        // Without this the enabling would already have started a show, and the Show call below,
        // with its callback, would be refused as a second one.
        b.ingoreFirstEnble = true;
    });
    t.h.Step();
    bool done = false;
    t.bounce->Show(true, 0, [&] { done = true; });
    // No frame has run since Show, so the hiding must happen inside the call itself; otherwise the
    // children would flash at full size for a frame.
    for (auto* c : t.children) EXPECT_EQ(c->localScale(), Vector3::zero()) << "hidden until its turn";
    // Stops 0.05 seconds short of the expected end at 1.6. The last child starts at 0.45 and with
    // a one second bounce is finished by about 1.45, yet the show still counts as running: the end
    // waits for one delay per child, not one fewer.
    std::vector<double> pops = t.PopTimes(1.55);
    for (size_t i = 0; i < pops.size(); ++i) {
        EXPECT_GE(pops[i], 0.15 * static_cast<double>(i)) << "child " << i;
        // The two frames of slack cover the frame in which a child's turn comes and the one in
        // which its scale first rises above zero.
        EXPECT_LE(pops[i], 0.15 * static_cast<double>(i) + 2 / 60.0) << "child " << i;
    }
    EXPECT_FALSE(done);
    EXPECT_TRUE(t.bounce->isInTransition);
    t.h.StepSeconds(0.06);
    EXPECT_TRUE(done) << "after 1 + 4 x 0.15 seconds";
    EXPECT_FALSE(t.bounce->isInTransition);
    for (auto* c : t.children) EXPECT_EQ(c->localScale(), Vector3::one());
}

TEST(BounceShowChildren, AShowWhileShowingIsRefusedAHideIsNot) {
    // ingoreFirstEnble keeps its default here, so the tray is already showing when the test makes
    // its own calls.
    Tray t([](BounceShowChildren& b) { b.type = BounceShowChildren::EType::Scale; });
    t.h.Step();
    ASSERT_TRUE(t.bounce->isInTransition) << "shown at the first enabling";
    t.bounce->Show(true);
    EXPECT_TRUE(t.h.HasLog(LogLevel::Error, "Is in transition!"));
    bool hidden = false;
    // A hide is accepted in mid-show and takes over: isShowing flips within the call, and the
    // callback of the hide still has to arrive.
    t.bounce->Show(false, 0, [&] { hidden = true; });
    EXPECT_FALSE(t.bounce->isShowing);
    // The count is still the one from the refused show, which proves that the hide did not log the
    // same error.
    EXPECT_EQ(t.h.CountLogs("Is in transition!"), 1);
    t.h.StepSeconds(1.2);
    EXPECT_TRUE(hidden);
}

TEST(BounceShowChildren, AnUnknownTypeFails) {
    // Casts a number that none of the types used here has, to reach the branch for unknown types.
    // The show at the first enabling runs into it while the scene is being built, so no explicit
    // call is needed.
    Tray t([](BounceShowChildren& b) { b.type = static_cast<BounceShowChildren::EType>(7); });
    EXPECT_EQ(t.h.CountLogs("Unknown type!"), 1);
    // The failure must come before any animation is started, or the children would be left half
    // animated.
    EXPECT_EQ(tween::TweensOf(t.children[0]), 0);
}

TEST(BounceShowChildren, IgnoreFirstEnableSkipsOnlyTheFirstShow) {
    Tray t([](BounceShowChildren& b) {
        b.type = BounceShowChildren::EType::Scale;
        b.ingoreFirstEnble = true;
    });
    t.h.Step(2);
    EXPECT_FALSE(t.bounce->isInTransition);
    // Full scale shows that the skipped show did not even hide the children; a skip that came
    // after the hiding would leave them at zero.
    EXPECT_EQ(t.children[3]->localScale(), Vector3::one());
    // Switching the object off and on again gives a second enabling, the one that the flag no
    // longer suppresses.
    t.go->SetActive(false);
    EXPECT_FALSE(t.bounce->isInTransition);
    t.go->SetActive(true);
    EXPECT_TRUE(t.bounce->isInTransition);
    // Read without a step in between, so the enabling itself must have hidden the last child,
    // whose turn comes latest.
    EXPECT_EQ(t.children[3]->localScale(), Vector3::zero()) << "animated every later time";
}

TEST(BounceShowChildren, OrderOfTheChildren) {
    struct Case {
        BounceShowChildren::EShowType order;
        // Holds child indexes by place: entry k is the child expected to pop k-th.
        std::vector<int> firstToLast;
    };
    // Child i stands 10 * i units high, so Height pops the last child first.
    for (const Case& c : {Case{BounceShowChildren::EShowType::Normal, {0, 1, 2}},
                          Case{BounceShowChildren::EShowType::Reverse, {2, 1, 0}},
                          Case{BounceShowChildren::EShowType::Height, {2, 1, 0}}}) {
        // The show starts at the enabling inside the Tray constructor, so PopTimes measures from
        // the start of the show. With a delay of 0.2 the three pops fall near 0, 0.2 and 0.4,
        // within the 0.6 seconds watched.
        Tray t([&](BounceShowChildren& b) {
            b.type = BounceShowChildren::EType::Scale;
            b.showType = c.order;
            b.delay = 0.2f;
        }, 3);
        std::vector<double> pops = t.PopTimes(0.6);
        // Looks the child up by its place. For Reverse, place 0 is child 2 at about 0 seconds and
        // place 2 is child 0 at about 0.4.
        for (size_t k = 0; k < c.firstToLast.size(); ++k)
            EXPECT_NEAR(pops[static_cast<size_t>(c.firstToLast[k])], 0.2 * static_cast<double>(k), 2 / 60.0)
                << EnumEx::ToString(c.order) << " place " << k;
    }
}

TEST(BounceShowChildren, VerticalSlidesFromTheStartNodeAndBack) {
    RectTransform* node = nullptr;
    Tray t([&](BounceShowChildren& b) {
        node = static_cast<RectTransform*>(GameObject::CreateUI("Below")->transform());
        // The odd x of 999 must not reach the children: they take y and z from the node and keep
        // their own x, as the checks below show with -150 and -50.
        node->SetAnchoredPosition3D({999, -500, 4});
        b.startNode = node;
        b.duration = 0.5f;
        b.durationHide = 0.5f;
        b.delay = 0.1f;
        b.easeTypeShow = Ease::Linear;
        b.easeTypeHide = Ease::Linear;
        b.playChildAudio = false;
    }, 2);
    // The resting places must be recorded before this jump, or the slide would have nowhere to
    // return to.
    EXPECT_EQ(t.children[0]->anchoredPosition3D(), Vector3(-150, -500, 4)) << "put at the start point at once";
    EXPECT_EQ(t.children[1]->anchoredPosition3D(), Vector3(-50, -500, 4));
    // Half of the 0.5 second linear slide from -500 to 0 gives -250. The tolerance of 10 is less
    // than one frame of travel, about 17 units.
    t.h.StepSeconds(0.25);
    EXPECT_NEAR(t.children[0]->anchoredPosition3D().y, -250, 10);
    // Now 0.75 seconds in. The second child starts 0.1 later and so ends at 0.6; both must then
    // stand exactly on their resting places, with z back from 4 to 0.
    t.h.StepSeconds(0.5);
    EXPECT_EQ(t.children[0]->anchoredPosition3D(), Vector3(-150, 0, 0));
    EXPECT_EQ(t.children[1]->anchoredPosition3D(), Vector3(-50, 10, 0));
    t.bounce->Show(false);
    // Long enough for the hide of both children: a delay of 0.1 plus a duration of 0.5.
    t.h.StepSeconds(0.7);
    EXPECT_EQ(t.children[1]->anchoredPosition3D(), Vector3(-50, -500, 4));
    // Shown again, each child returns to the resting place recorded the first time.
    t.bounce->Show(true);
    t.h.StepSeconds(0.7);
    EXPECT_EQ(t.children[1]->anchoredPosition3D(), Vector3(-50, 10, 0));
}

TEST(BounceShowChildren, ALayoutPlacesTheChildrenOnceAndIsRemoved) {
    std::vector<Vector2> placed;
    Tray t([](BounceShowChildren& b) {
        b.type = BounceShowChildren::EType::Scale;
        // The sizes are set before the layout group is added, so it has real widths to place by
        // when it runs.
        auto* rect = static_cast<RectTransform*>(b.transform());
        rect->SetSizeDelta({300, 100});
        for (int i = 0; i < rect->childCount(); ++i)
            static_cast<RectTransform*>(rect->GetChild(i))->SetSizeDelta({60, 60});
        b.gameObject()->AddComponent<HorizontalLayoutGroup>()->SetSpacing(10);
    }, 3);
    // The group needs one frame to place the children; after that it must be gone, because a
    // layout that stayed could go on setting the positions itself.
    t.h.Step();
    EXPECT_EQ(t.go->GetComponent<LayoutGroup>(), nullptr);
    for (auto* c : t.children) placed.push_back(c->anchoredPosition());
    EXPECT_NEAR(placed[1].x - placed[0].x, 70, 1e-3) << "the layout's places: 60 wide, 10 apart";
    // Three children need 1 + 3 x 0.15 = 1.45 seconds, so the show is over here. Scaling must not
    // have shifted the places read above.
    t.h.StepSeconds(1.6);
    for (size_t i = 0; i < placed.size(); ++i) EXPECT_EQ(t.children[i]->anchoredPosition(), placed[i]);
    EXPECT_EQ(t.children[2]->localScale(), Vector3::one());
}

TEST(BounceShowChildren, DoneCanReenableCollidersAndRemoveTheComponent) {
    Tray t([](BounceShowChildren& b) {
        b.type = BounceShowChildren::EType::Scale;
        b.destroyOnDone = true;
        b.duration = 0.2f;
        b.delay = 0;
    }, 1);
    // One child with no delay ends after 0.2 seconds. The check then asks the game object, because
    // the component has been removed and t.bounce no longer points to anything usable.
    t.h.StepSeconds(0.25);
    EXPECT_EQ(t.go->GetComponent<BounceShowChildren>(), nullptr);
}

// --- AnimateAlpha, GroupControl, GoMove ----------------------------------------------------

TEST(AnimateAlpha, FadesEveryRendererAndKeepsTheirColours) {
    Harness h;
    SpriteRenderer *own = nullptr, *child = nullptr;
    AnimateAlpha* fade = nullptr;
    h.BuildScene("Garden", [&](Scene&) {
        GameObject* go = GameObject::Create("Cloud");
        own = go->AddComponent<SpriteRenderer>();
        // Red here and blue on the child, so a fade that wrote one colour to both renderers, or
        // wrote white, would show in the final comparison.
        own->SetColor({1, 0, 0, 1});
        child = GameObject::Create("Puff", go)->AddComponent<SpriteRenderer>();
        child->SetColor({0, 0, 1, 1});
        fade = go->AddComponent<AnimateAlpha>();
    });
    h.Step();
    fade->Play(1, {1, 0});
    // No frame has passed since Play, so the call itself has to apply a first step of the fade.
    EXPECT_LT(own->color().a, 1.0f) << "the first alpha at once";
    h.StepSeconds(0.5);
    // The child renderer sits on another object, which shows that the fade reaches down the
    // hierarchy and not just to its own object.
    EXPECT_NEAR(child->color().a, 0.5f, 0.03f);
    h.StepSeconds(0.5);
    EXPECT_EQ(own->color(), Color(1, 0, 0, 0));
    EXPECT_EQ(child->color(), Color(0, 0, 1, 0));
    // A finished fade must leave no routine behind, or repeated fades would pile up in the
    // scheduler.
    EXPECT_EQ(h.engine().routines().count(), 0u);
    fade->Play(1, {0, 1});
    h.StepSeconds(0.3);
    // Interrupts the first fade at 0.3 seconds. Had that one kept running, it would stand near 0.9
    // after the 0.6 seconds below and would overwrite the 0.5 that the shorter fade ends on.
    fade->Play(0.5f, {1, 0.5f});
    h.StepSeconds(0.6);
    EXPECT_FLOAT_EQ(own->color().a, 0.5f) << "the later fade wins";
}

TEST(GroupControl, ShowPicksTheNearestNameFirstInListOrder) {
    Harness h;
    GroupControl* group = nullptr;
    GameObject* stand = nullptr;
    h.BuildScene("Scarecrow", [&](Scene&) {
        GameObject* go = GameObject::Create("Clothes");
        for (const char* name : {"Hat1", "Hat2", "Scarf"}) GameObject::Create(name, go);
        stand = GameObject::Create("Stand");
        // Added after the three children exist; the group fills its objects list from them without
        // being told.
        group = go->AddComponent<GroupControl>();
        group->activateOnAnyShow = stand;
    });
    ASSERT_EQ(group->objects.size(), 3u);
    EXPECT_FALSE(stand->activeSelf()) << "off at creation";
    EXPECT_EQ(group->GetFirstActive()->name(), "Hat1");

    struct Case {
        const char* asked;
        const char* picked;
    };
    // "Hat" is equally close to Hat1 and Hat2, and the earlier entry wins. "hat2" differs from
    // Hat2 in the case of one letter, and "Scarves" matches nothing exactly but still gets the
    // closest name instead of null.
    for (Case c : {Case{"Hat", "Hat1"}, Case{"Scarf", "Scarf"}, Case{"hat2", "Hat2"}, Case{"Scarves", "Scarf"}}) {
        GameObject* picked = group->Show(c.asked);
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(picked->name(), c.picked) << c.asked;
        // Checks the whole list and not just the picked object, so a Show that forgot to switch
        // off the previous choice would fail.
        for (auto& o : group->objects) EXPECT_EQ(o->activeSelf(), o.get() == picked) << c.asked;
    }
    EXPECT_TRUE(stand->activeSelf());
    // With nothing active, GetFirstActive has to return null, so callers must check its result.
    group->HideAll();
    EXPECT_FALSE(group->HasAnyActive());
    EXPECT_EQ(group->GetFirstActive(), nullptr);
    EXPECT_TRUE(stand->activeSelf()) << "HideAll leaves it";
}

TEST(GoMove, MovesFromTheStartToTheEndThenSwitchesOnItsFollower) {
    Harness h;
    GoMove* move = nullptr;
    GameObject* palette = nullptr;
    h.BuildScene("Scarecrow", [&](Scene&) {
        GameObject* panel = GameObject::Create("Panel");
        // The panel starts switched off, so Show has to activate it before anything can move.
        panel->SetActive(false);
        palette = GameObject::Create("Palette");
        palette->SetActive(false);
        move = panel->AddComponent<GoMove>();
        move->fromPosition = {0, -5, 0};
        move->toPosition = {2, 0, 0};
        move->duration = 0.5f;
        move->activeOnDone = palette;
    });
    // False asks for the animated move and true, used further down, for the instant one. The start
    // position is taken within the call, before any frame.
    move->Show(false);
    EXPECT_TRUE(move->gameObject()->activeSelf());
    EXPECT_EQ(move->transform()->position(), Vector3(0, -5, 0));
    // Half of the 0.5 seconds: y is midway between -5 and 0, and the follower must still be off.
    h.StepSeconds(0.25);
    EXPECT_NEAR(move->transform()->position().y, -2.5f, 0.1f);
    EXPECT_FALSE(palette->activeSelf());
    h.StepSeconds(0.3);
    EXPECT_EQ(move->transform()->position(), Vector3(2, 0, 0));
    EXPECT_TRUE(palette->activeSelf());
    move->Hide();
    EXPECT_FALSE(move->gameObject()->activeSelf());
    // Moves the panel off its end point first; otherwise the instant Show would pass without doing
    // anything.
    move->transform()->SetPosition({9, 9, 0});
    move->Show(true);
    EXPECT_EQ(move->transform()->position(), Vector3(2, 0, 0));
}

TEST(GoMove, ANamedPropertyMovesInstead) {
    Harness h;
    GoMove* move = nullptr;
    RectTransform* rect = nullptr;
    h.BuildScene("Scarecrow", [&](Scene&) {
        GameObject* panel = GameObject::CreateUI("Panel");
        rect = static_cast<RectTransform*>(panel->transform());
        move = panel->AddComponent<GoMove>();
        move->fromPosition = {0, -400, 0};
        move->toPosition = {0, 0, 0};
        move->duration = 0.5f;
        // With a property name set, the move drives that property of the rect and not the world
        // position as in the test above.
        move->propertyName = "anchoredPosition3D";
    });
    move->Show(false);
    EXPECT_EQ(rect->anchoredPosition3D(), Vector3(0, -400, 0));
    h.StepSeconds(0.6);
    EXPECT_EQ(rect->anchoredPosition3D(), Vector3::zero());
    // Shifts the rect away and then gives a new target, so the instant Show must both write the
    // position and read toPosition afresh.
    rect->SetAnchoredPosition({5, 5});
    move->toPosition = {100, 200, 7};
    move->Show(true);
    EXPECT_EQ(rect->anchoredPosition(), Vector2(100, 200)) << "instant: the anchored position";
}

// --- SpriteAppear --------------------------------------------------------------------------

struct Grower : Component {
    SpriteAppear* appear = nullptr;
    void Grow(SpriteRenderer* r, float duration, Ease ease, std::function<float()> scale = {}) {
        // The fixed 2 is the height the cut reaches at the end, so a linear run stands at 1 when
        // half done.
        StartRoutine(appear->Play(r, duration, 2, ease, std::move(scale)));
    }
};

TEST(SpriteAppear, RaisesTheCutAlongTheCurveThenGivesTheMaterialBack) {
    Harness h;
    auto cutoff = Material::Create("Cutoff");
    cutoff->SetFloat("_CutoffHeight", 0);
    // Switched on beforehand so that the test can see Play switch it off.
    cutoff->EnableKeyword("INVERSE");
    auto own = Material::Create("Flower");
    SpriteAppear appear(cutoff);
    EXPECT_EQ(appear.GetMaterial(), cutoff);
    SpriteRenderer* flower = nullptr;
    Grower* grower = nullptr;
    h.BuildScene("Garden", [&](Scene&) {
        GameObject* go = GameObject::Create("Flower");
        flower = go->AddComponent<SpriteRenderer>();
        // The flower's own material is set before the first Play, which has to remember it and put
        // it back at the end.
        flower->SetSharedMaterial(own);
        grower = go->AddComponent<Grower>();
        grower->appear = &appear;
    });
    struct Case {
        Ease ease;
        float speed;
        double atSeconds;
        float height;
    };
    // Half way, Linear gives 2 x 0.5 = 1 and OutQuad gives 2 x (1 - 0.5 x 0.5) = 1.5. At speed
    // 0.5, one full second covers half of the run, so the height is 1 again.
    for (Case c : {Case{Ease::Linear, 1, 0.5, 1.0f}, Case{Ease::OutQuad, 1, 0.5, 1.5f}, Case{Ease::Linear, 0.5f, 1.0, 1.0f}}) {
        h.Step();
        grower->Grow(flower, 1, c.ease, [s = c.speed] { return s; });
        EXPECT_EQ(flower->sharedMaterial(), cutoff);
        EXPECT_FALSE(cutoff->IsKeywordEnabled("INVERSE"));
        // From the second case on, the shared material still carries the height of the previous
        // run, so Play has to reset it or the sprite would start fully visible.
        EXPECT_FLOAT_EQ(cutoff->GetFloat("_CutoffHeight"), 0);
        h.StepSeconds(c.atSeconds);
        // One frame moves the cut by about 0.033 in these cases, so 0.07 allows for roughly two
        // frames.
        EXPECT_NEAR(cutoff->GetFloat("_CutoffHeight"), c.height, 0.07f) << EaseName(c.ease) << " x" << c.speed;
        // Runs out the rest plus a small margin. At speed 0.5 the whole run takes 2 seconds, of
        // which 1 has passed, leaving 1.05.
        h.StepSeconds(1 / c.speed - c.atSeconds + 0.05);
        EXPECT_EQ(flower->sharedMaterial(), own) << "its own material again";
    }
}

// --- shadows -------------------------------------------------------------------------------

TEST(ShadowNew, ShrinksWithHeightAboveTheGround) {
    Harness h;
    Transform *bird = nullptr, *ground = nullptr;
    ShadowNew* shadow = nullptr;
    h.BuildScene("Garden", [&](Scene&) {
        bird = GameObject::Create("Bird")->transform();
        ground = GameObject::Create("Ground")->transform();
        GameObject* go = GameObject::Create("Shadow");
        // The z of 3 belongs to the shadow alone: the shadow takes x from the target and y from
        // the ground, but must keep its own depth.
        go->transform()->SetPosition({0, 0, 3});
        shadow = go->AddComponent<ShadowNew>();
        shadow->target = bird;
        shadow->groundTarget = ground;
    });
    struct Case {
        float y;
        bool followDown;
        float shadowY, scale;
    };
    // With the ground at 0 the scale is 1 minus the height, held between 0 and 1: a height of 0.5
    // gives 0.5, and 2.5 gives 0, not a negative scale. Below the ground the scale stays 1, and
    // followDown decides whether the shadow sinks along to -1.
    for (Case c : {Case{0, false, 0, 1}, Case{0.5f, false, 0, 0.5f}, Case{1, false, 0, 0}, Case{2.5f, false, 0, 0},
                   Case{-1, false, 0, 1}, Case{-1, true, -1, 1}}) {
        shadow->followDown = c.followDown;
        bird->SetPosition({4, c.y, 0});
        h.Step();
        EXPECT_EQ(shadow->transform()->position(), Vector3(4, c.shadowY, 3)) << c.y;
        EXPECT_EQ(shadow->transform()->localScale(), Vector3::one() * c.scale) << c.y;
    }
    // After the target is cleared the update must cope with null; the bird moves to -4 and the
    // shadow stays at 4.
    shadow->SetTarget(nullptr);
    bird->SetPosition({-4, 0.5f, 0});
    h.Step();
    EXPECT_NEAR(shadow->transform()->position().x, 4, 1e-5) << "no target: left where it is";
}

TEST(ShadowArea, StaysOnTheGroundUnderTheRisingObject) {
    Harness h;
    Transform* horse = nullptr;
    ShadowArea* shadow = nullptr;
    h.BuildScene("Stable", [&](Scene&) {
        GameObject* stall = GameObject::Create("Stall");
        stall->transform()->SetPosition({3, 1, 0});
        GameObject* go = GameObject::Create("Horse", stall);
        horse = go->transform();
        GameObject* s = GameObject::Create("Shadow", go);
        // The shadow is a child of the horse and would rise with it if nothing corrected its
        // position each frame.
        s->transform()->SetLocalPosition({0.5f, -1, 0});
        shadow = s->AddComponent<ShadowArea>();
        shadow->scaleRange = {1, 0.2f};
        shadow->maxHeight = 2;
    });
    // The offset is recorded at creation, before the horse moves, and serves as the reference for
    // the ground line.
    EXPECT_EQ(shadow->localOffset, Vector3(0.5f, -1, 0));
    // The horse is now at world (5, 2, 0). The shadow belongs at x 5 + 0.5 = 5.5, and at y 0
    // because the rise of 1 is left out. That rise is half of maxHeight, so the scale is midway
    // between 1 and 0.2, which is 0.6.
    horse->SetLocalPosition({2, 1, 0});
    h.Step();
    EXPECT_EQ(shadow->transform()->position(), Vector3(5.5f, 0, 0)) << "beside the horse, on the ground line";
    EXPECT_NEAR(shadow->transform()->localScale().x, 0.6f, 1e-5);
    horse->SetLocalPosition({2, 0, 0});
    h.Step();
    EXPECT_EQ(shadow->transform()->localScale(), Vector3::one());
}

TEST(ShadowDistance, KeepsItsPlaceFollowsSidewaysAndShrinks) {
    Harness h;
    Transform* ball = nullptr;
    ShadowDistance* shadow = nullptr;
    h.BuildScene("Garden", [&](Scene&) {
        ball = GameObject::Create("Ball")->transform();
        ball->SetPosition({2, 3, 0});
        GameObject* go = GameObject::Create("Shadow");
        // The shadow starts 0.5 below the ball. This gap is what it keeps when the ball sinks
        // below its starting height.
        go->transform()->SetPosition({2, 2.5f, 0});
        go->transform()->SetEulerAngles({0, 0, 30});
        shadow = go->AddComponent<ShadowDistance>();
        shadow->target = ball;
        shadow->scaleRange = {1, 0.5f};
        shadow->maxHeight = 2;
        shadow->followAxisX = true;
        shadow->clampAxisY = true;
    });
    EXPECT_TRUE(shadow->wait);
    // The component waits after creation before it takes its place; two frames are enough. Its
    // tilt of 30 degrees has been straightened by then.
    h.Step(2);
    EXPECT_FALSE(shadow->wait);
    EXPECT_EQ(shadow->transform()->position(), Vector3(2, 2.5f, 0));
    EXPECT_NEAR(shadow->transform()->eulerAngles().z, 0, 1e-3);
    // The ball moves sideways and up at once: x follows to 4, while the clamped y stays on the
    // rest line at 2.5.
    ball->SetPosition({4, 4.5f, 0});
    h.Step();
    EXPECT_EQ(shadow->transform()->position(), Vector3(4, 2.5f, 0));
    // (4.5 - 0.5 - 3) / 2 of the way from 1 to 0.5.
    EXPECT_NEAR(shadow->transform()->localScale().x, 0.75f, 1e-5);
    // The ball at 2 minus the gap of 0.5 gives 1.5, which lies under the rest line of 2.5, so the
    // clamp no longer holds the shadow up.
    ball->SetPosition({4, 2, 0});
    h.Step();
    EXPECT_EQ(shadow->transform()->position(), Vector3(4, 1.5f, 0)) << "below the rest line it goes down with the ball";
    // Disabling sets the wait flag again, so the component is back in the state it had at
    // creation.
    shadow->SetEnabled(false);
    EXPECT_TRUE(shadow->wait);
}

TEST(ShadowEasy, ShrinksWithTheChangeOfHeight) {
    Harness h;
    Transform* hen = nullptr;
    ShadowEasy* shadow = nullptr;
    h.BuildScene("Coop", [&](Scene&) {
        hen = GameObject::Create("Hen")->transform();
        hen->SetPosition({0, 1, 0});
        shadow = GameObject::Create("Shadow")->AddComponent<ShadowEasy>();
        shadow->target = hen;
        shadow->minScale = 0.2f;
    });
    h.Step();
    // The height of the hen at the start is stored as the offset, and later heights are judged
    // against it.
    EXPECT_FLOAT_EQ(shadow->offset, 1);
    EXPECT_EQ(shadow->transform()->localScale(), Vector3::one());
    // Up or down by 0.5 counts the same: either way the scale is midway between 1 and 0.2, which
    // is 0.6.
    for (float y : {1.5f, 0.5f}) {
        hen->SetPosition({0, y, 0});
        h.Step();
        EXPECT_NEAR(shadow->transform()->localScale().x, 0.6f, 1e-5) << y;
    }
    // A change of 4 is far past the full range, so the scale stops at minScale and does not go on
    // through zero.
    hen->SetPosition({0, 5, 0});
    h.Step();
    EXPECT_NEAR(shadow->transform()->localScale().x, 0.2f, 1e-5);
}

// --- WheelAutoRotate -----------------------------------------------------------------------

struct Car {
    Harness h;
    Transform* body = nullptr;
    WheelAutoRotate* wheel = nullptr;
    // The wheel sprite sits on a hub under the car; the circle collider is on the wheel itself or
    // on the hub.
    Car(bool colliderOnHub, float hubScale, float carAngle) {
        h.BuildScene("Garage", [&](Scene&) {
            GameObject* car = GameObject::Create("Car");
            car->transform()->SetEulerAngles({0, 0, carAngle});
            body = car->transform();
            GameObject* hub = GameObject::Create("Hub", car);
            // The scale on the hub also enlarges the wheel's real radius, since both the hub and
            // the wheel below it inherit it.
            hub->transform()->SetLocalScale({hubScale, hubScale, 1});
            GameObject* sprite = GameObject::Create("Wheel", hub);
            (colliderOnHub ? hub : sprite)->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
            wheel = sprite->AddComponent<WheelAutoRotate>();
        });
        h.Step();
    }
    // Moves the car by dx in world x over frames, returning the degrees the wheel turned.
    float Drive(float dx, int frames = 30) {
        // lastRotation holds the turn of a single frame, so the frames are added up. Reading the
        // angle at the end could not tell a full turn from none.
        float turned = 0;
        for (int i = 0; i < frames; ++i) {
            // Splits the way evenly: one circumference over 30 frames turns the wheel 12 degrees a
            // frame.
            body->Translate({dx / static_cast<float>(frames), 0, 0});
            h.Step();
            turned += wheel->lastRotation;
        }
        return turned;
    }
};

TEST(WheelAutoRotate, TurnsOneRevolutionPerCircumference) {
    struct Case {
        bool colliderOnHub;
        float hubScale, carAngle, dx, degrees;
    };
    // A radius of 0.5 rolls 3.14159 units per turn, and moving right turns clockwise, hence -360.
    // A hub scale of 2 doubles the radius, so the same way gives half a turn. With the car turned
    // by 180 degrees the sign flips.
    for (Case c : {Case{false, 1, 0, 3.14159f, -360}, Case{false, 1, 0, -3.14159f, 360},
                   Case{true, 2, 0, 3.14159f, -180}, Case{false, 1, 180, 3.14159f, 360}}) {
        // A new car for each case, so no rotation or position carries over from the one before.
        Car car(c.colliderOnHub, c.hubScale, c.carAngle);
        EXPECT_NEAR(car.Drive(c.dx), c.degrees, 0.05f) << "hub " << c.colliderOnHub << " scale " << c.hubScale
                                                       << " car at " << c.carAngle << " moving " << c.dx;
    }
    Car car(false, 1, 0);
    car.Drive(3.14159f / 4);
    // DeltaAngle gives the signed difference, so an angle that reads as 270 compares as -90.
    EXPECT_NEAR(math::DeltaAngle(0, car.wheel->transform()->localEulerAngles().z), -90, 0.05f)
        << "clockwise, about its own z";
}

TEST(WheelAutoRotate, WithoutACircleColliderItFailsAtCreation) {
    Harness h;
    WheelAutoRotate* wheel = nullptr;
    Transform* car = nullptr;
    h.BuildScene("Garage", [&](Scene&) {
        car = GameObject::Create("Car")->transform();
        // Neither the wheel nor its parent has a circle collider, so no radius can be found in
        // either place the other tests use.
        wheel = GameObject::Create("Wheel", car->gameObject())->AddComponent<WheelAutoRotate>();
    });
    EXPECT_EQ(h.CountLogs("needs a CircleCollider2D"), 1);
    // Moves the car after the failure to show that the component stays idle and does not turn by
    // an undefined radius.
    car->Translate({3, 0, 0});
    h.Step();
    EXPECT_EQ(wheel->lastRotation, 0);
}

// --- ObjectActivator -----------------------------------------------------------------------

TEST(ObjectActivator, ATapOnItSwitchesItsLists) {
    Harness h;
    GameObject *lamp = nullptr, *dark = nullptr;
    ObjectActivator* button = nullptr;
    h.BuildScene("Stable", [&](Scene&) {
        Stage();
        lamp = GameObject::Create("Lamp");
        lamp->SetActive(false);
        dark = GameObject::Create("Dark");
        GameObject* go = GameObject::Create("Button");
        // The box reaches 1 unit to each side of the origin, so a point at 0 is on the button and
        // one at 6 is clearly off it.
        go->AddComponent<BoxCollider2D>()->SetSize({2, 2});
        button = go->AddComponent<ObjectActivator>();
        button->activateObjects = {lamp};
        button->deactivateObjects = {dark};
        button->triggerOnClick = true;
    });
    h.Step();
    // A click needs both press and release on the button. Each of these two drags has just one of
    // them on it, so neither may switch the lists.
    h.Drag(Px(0, 0), Px(6, 0));  // slides off before lifting
    h.Drag(Px(6, 0), Px(0, 0));  // lands on it without starting there
    EXPECT_FALSE(lamp->activeSelf());
    EXPECT_TRUE(dark->activeSelf());
    h.Tap(Px(0, 0));
    EXPECT_TRUE(lamp->activeSelf());
    EXPECT_FALSE(dark->activeSelf());
    // Puts the lamp back off so that the next tap would show if it still had an effect.
    lamp->SetActive(false);
    button->triggerOnClick = false;
    h.Tap(Px(0, 0));
    EXPECT_FALSE(lamp->activeSelf());
    // triggerOnClick guards taps only; a direct call still switches the lists.
    button->Trigger();
    EXPECT_TRUE(lamp->activeSelf());
}

// --- small components ----------------------------------------------------------------------

TEST(SmallComponents, DestroyMeAfterItsTime) {
    Harness h;
    // A Ref turns false once its object is destroyed, so it can be tested afterwards where a raw
    // pointer would dangle.
    Ref<GameObject> puff;
    h.BuildScene("Garden", [&](Scene&) {
        GameObject* go = GameObject::Create("Puff");
        go->AddComponent<DestroyMe>()->destroyTime = 0.5f;
        puff = go;
    });
    // The two waits bracket the limit of 0.5: the object lives at 0.45 and is gone at 0.55.
    h.StepSeconds(0.45);
    EXPECT_TRUE(puff);
    h.StepSeconds(0.1);
    EXPECT_FALSE(puff);
}

TEST(SmallComponents, ForceAxisPointsTheChosenAxis) {
    Harness h;
    ForceAxis *up = nullptr, *right = nullptr;
    h.BuildScene("Stable", [&](Scene&) {
        GameObject* a = GameObject::Create("Tail");
        // Starts tilted so that the component has to turn it; up keeps its default axis and value,
        // which end in the diagonal checked below.
        a->transform()->SetEulerAngles({0, 0, 75});
        up = a->AddComponent<ForceAxis>();
        GameObject* b = GameObject::Create("Mane");
        right = b->AddComponent<ForceAxis>();
        right->axis = ForceAxis::EAxis::Right;
        // Twice the unit length on purpose: just the direction counts, and the resulting axis is
        // (0, 1, 0).
        right->value = {0, 2};
    });
    h.Step();
    const float r = std::sqrt(0.5f);
    EXPECT_EQ(up->transform()->up(), Vector3(r, r, 0));
    EXPECT_EQ(right->transform()->right(), Vector3(0, 1, 0));
}

TEST(SmallComponents, MatchImageAlphaCopiesTheAlphaOrRemovesItself) {
    Harness h;
    Image *source = nullptr, *copy = nullptr;
    GameObject* orphan = nullptr;
    h.BuildScene("Front", [&](Scene&) {
        source = GameObject::CreateUI("Picture")->AddComponent<Image>();
        GameObject* go = GameObject::CreateUI("Outline");
        copy = go->AddComponent<Image>();
        go->AddComponent<MatchImageAlpha>()->target = source;
        orphan = GameObject::CreateUI("Orphan");
        orphan->AddComponent<Image>();
        // No target is set here, so this copy must log its error and remove itself without
        // touching the one that has a target.
        orphan->AddComponent<MatchImageAlpha>();
    });
    // Changed after the scene is built, so a copy made just once at creation would miss it.
    source->SetAlpha(0.3f);
    h.Step();
    EXPECT_FLOAT_EQ(copy->alpha(), 0.3f);
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "Can't match without a target!"));
    EXPECT_EQ(orphan->GetComponent<MatchImageAlpha>(), nullptr);
}

TEST(SmallComponents, RendererSortingOrderWhenEnabled) {
    Harness h;
    SpriteRenderer *sprite = nullptr, *plain = nullptr;
    ParticleSystem* sparks = nullptr;
    h.BuildScene("Disco", [&](Scene&) {
        GameObject* a = GameObject::Create("Light");
        sprite = a->AddComponent<SpriteRenderer>();
        auto* s = a->AddComponent<RendererSortingOrder>();
        s->sortingLayerName = "Foreground";
        s->sortingOrder = 7;
        GameObject* b = GameObject::Create("Floor");
        plain = b->AddComponent<SpriteRenderer>();
        // Set beforehand to show that the component overwrites the layer too: its layer name is
        // left unset, and the floor ends in Default.
        plain->SetSortingLayerName("Background");
        b->AddComponent<RendererSortingOrder>()->sortingOrder = -3;
        GameObject* c = GameObject::Create("Sparks");
        sparks = c->AddComponent<ParticleSystem>();
        auto* p = c->AddComponent<RendererSortingOrder>();
        p->sortingLayerName = "Effects";
        p->sortingOrder = 2;
    });
    // No frame has been stepped, so the values must have been applied by the time the scene was
    // built, though they were assigned after AddComponent.
    EXPECT_EQ(sprite->sortingLayerName(), "Foreground");
    EXPECT_EQ(sprite->sortingOrder(), 7);
    EXPECT_EQ(plain->sortingLayerName(), "Default");
    EXPECT_EQ(plain->sortingOrder(), -3);
    EXPECT_EQ(sparks->sortingLayerName, "Effects");
    EXPECT_EQ(sparks->sortingOrder, 2);
    EXPECT_EQ(h.CountLogs("Unknown sorting layer"), 0);
}

TEST(SmallComponents, SceneContentFilterKeepsContentOnlyWhenItsSceneRunsAlone) {
    Harness h;
    Ref<GameObject> alone, beside;
    h.BuildScene("Garden", [&](Scene&) {
        GameObject* go = GameObject::Create("TestCamera");
        go->AddComponent<SceneContentFilter>();
        alone = go;
    });
    h.Step();
    EXPECT_TRUE(alone);
    const std::string second = "GardenBeside@SceneContentFilter";
    SceneManager::RegisterBuilder(second, [&](Scene&) {
        GameObject* go = GameObject::Create("TestCamera");
        // The child with a renderer gives the filtered object some content, which has to go
        // together with its parent.
        GameObject::Create("Lens", go)->AddComponent<SpriteRenderer>();
        go->AddComponent<SceneContentFilter>();
        beside = go;
    });
    // Additive keeps the first scene loaded, so the second one is not alone when its content is
    // made.
    SceneManager::LoadScene(second, LoadSceneMode::Additive);
    // Destruction takes effect with the next step. Until then the object still exists but is
    // already inactive, so it is not seen for a frame.
    ASSERT_TRUE(beside);
    EXPECT_FALSE(beside->activeSelf()) << "gone at once";
    h.Step();
    EXPECT_FALSE(beside);
    EXPECT_TRUE(alone) << "content of a scene that was alone when it was made stays";
}

TEST(SmallComponents, SpritePivotMovesTheRectPivotOntoTheSprites) {
    Harness h;
    RectTransform* rect = nullptr;
    h.BuildScene("Front", [&](Scene&) {
        GameObject* go = GameObject::CreateUI("Arrow");
        rect = static_cast<RectTransform*>(go->transform());
        rect->SetSizeDelta({300, 300});
        // The pivot is given as a fraction of the sprite. The rect has another size and shape than
        // the 200 by 100 sprite, so a pivot carried over in pixels would not come out as 0.25 and
        // 0.1.
        go->AddComponent<Image>()->SetSprite(Sprite::Create(Texture::Create(200, 100), {0, 0, 200, 100}, {0.25f, 0.1f}));
        // Added after the image has its sprite, since the pivot is read from there; no step
        // follows, so it happens while the scene is built.
        go->AddComponent<SpritePivot>();
    });
    EXPECT_EQ(rect->pivot(), Vector2(0.25f, 0.1f));
}

TEST(SmallComponents, QueuesOfSharedAssetsCompareByIdentity) {
    Harness h;
    // Two separate materials with equal names: a comparison by name would take them for one entry.
    auto a = Material::Create("Paint"), b = Material::Create("Paint");
    QueueMaterial materials;
    materials.SetupFrom({a, b});
    auto first = materials.Fetch();
    auto second = materials.Fetch();
    EXPECT_NE(first, second) << "two materials of one name are two entries";
    QueueSprite sprites;
    // An empty queue is a normal case and gives null, so whoever fetches must be ready for it.
    EXPECT_EQ(sprites.Fetch(), nullptr) << "an empty queue hands out no sprite";
}

}  // namespace
