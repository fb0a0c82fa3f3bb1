// Queries: ray casts, point and area overlaps, shapes, layers; always against the scene as it is now.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/CapsuleCollider2D.h"
#include "platform/physics/EdgeCollider2D.h"
#include "platform/physics/PhysicsTestKit.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PolygonCollider2D.h"
#include "support/Harness.h"

using namespace engine;
using namespace physics_test;
using hayloft::test::Harness;

TEST(Query, ZeroDirectionRayFindsEverythingUnderThePointOnTheMaskedLayers) {
    Harness h;
    // What an orthographic camera's ray through (1, 1) gives: two overlapping pictures at z 0 and 5.
    BoxCollider2D* front = StaticBox("Front", {1, 1, 0}, {2, 2});
    BoxCollider2D* back = StaticBox("Back", {1.5f, 1, 5}, {2, 2});
    StaticBox("Elsewhere", {10, 10, 0}, {1, 1});
    front->gameObject()->SetLayer(8);
    back->gameObject()->SetLayer(9);
    struct Case {
        int mask;
        std::vector<std::string> found;
    };
    // The point lies in both overlapping boxes, so the mask alone decides what is found. Layer 0
    // holds just the box far away, and a mask that picks it gives no hit.
    const Case cases[] = {
        {Physics2D::kAllLayers, {"Back", "Front"}},
        {1 << 8, {"Front"}},
        {1 << 9, {"Back"}},
        {(1 << 8) | (1 << 9), {"Back", "Front"}},
        {1 << 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        std::vector<RaycastHit2D> buffer(10);
        int n = Physics2D::Raycast({1, 1}, {0, 0}, buffer, Physics2D::kInfinity, c.mask);
        std::vector<Collider2D*> hits;
        // Only the first n entries are hits; the buffer has room for 10.
        for (int i = 0; i < n; ++i) {
            hits.push_back(buffer[static_cast<size_t>(i)].collider);
            EXPECT_EQ(buffer[static_cast<size_t>(i)].point, Vector2(1, 1));
        }
        EXPECT_EQ(Names(hits), c.found);
    }
    // The caller picks by the transform's z, as the input code does.
    std::vector<RaycastHit2D> buffer(10);
    int n = Physics2D::Raycast({1, 1}, {0, 0}, buffer);
    ASSERT_EQ(n, 2);
    // The range ends at n so that unused entries stay out of the comparison. Back at z 5 wins over
    // Front at z 0.
    auto best = std::max_element(buffer.begin(), buffer.begin() + n, [](const RaycastHit2D& a, const RaycastHit2D& b) {
        return a.transform()->position().z < b.transform()->position().z;
    });
    EXPECT_EQ(best->collider.get(), back);
    // A smaller buffer holds fewer; an empty one grows to hold all.
    std::vector<RaycastHit2D> one(1), grow;
    // Two boxes match, but a buffer with one place gets one hit, and the count returned is 1, not
    // 2. The empty vector is resized instead, to exactly the hits found.
    EXPECT_EQ(Physics2D::Raycast({1, 1}, {0, 0}, one), 1);
    EXPECT_EQ(Physics2D::Raycast({1, 1}, {0, 0}, grow), 2);
    EXPECT_EQ(grow.size(), 2u);
}

TEST(Query, RayAlongADirectionHitsFrontToBack) {
    Harness h;
    StaticBox("Near", {3, 0, 0}, {1, 1});
    StaticBox("Middle", {6, 0, 0}, {1, 1})->gameObject()->SetLayer(8);
    BoxCollider2D* far = StaticBox("Far", {9, 0, 0}, {1, 1});
    StaticBox("Start", {0, 0, 0}, {1, 1});
    // Keeps the order of the hits, unlike Names, since front to back order is what is being
    // tested.
    auto names = [](const std::vector<RaycastHit2D>& hits) {
        std::vector<std::string> out;
        for (auto& h : hits) out.push_back(h.collider->name());
        return out;
    };
    // The direction has length 2, yet distances come out in world units: Near's face at x 2.5 is
    // 2.5 away, not 1.25. Only where the direction points matters, not its length.
    auto hits = Physics2D::RaycastAll({0, 0}, {2, 0});
    EXPECT_EQ(names(hits), (std::vector<std::string>{"Start", "Near", "Middle", "Far"}));
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_FLOAT_EQ(hits[0].distance, 0);  // it starts inside
    // A ray that starts inside has crossed no face, so the normal is the reversed ray direction.
    EXPECT_EQ(hits[0].normal, Vector2(-1, 0));
    EXPECT_NEAR(hits[1].distance, 2.5f, 1e-4f);
    EXPECT_EQ(hits[1].normal, Vector2(-1, 0));
    EXPECT_NEAR(hits[1].point.x, 2.5f, 1e-4f);
    EXPECT_NEAR(hits[3].distance, 8.5f, 1e-4f);

    // Within 7 units the ray reaches Middle's face at 5.5 but not Far's at 8.5.
    EXPECT_EQ(names(Physics2D::RaycastAll({0, 0}, {1, 0}, 7)), (std::vector<std::string>{"Start", "Near", "Middle"}));
    EXPECT_EQ(names(Physics2D::RaycastAll({0, 0}, {1, 0}, Physics2D::kInfinity, ~(1 << 8))),
              (std::vector<std::string>{"Start", "Near", "Far"}));
    // The boxes reach up to y 0.5, so a ray at y 5 misses; the form that returns a single hit then
    // has a null collider.
    EXPECT_EQ(Physics2D::Raycast({0, 5}, {1, 0}).collider.get(), nullptr);

    // Triggers show unless the settings say otherwise; a ray starting inside can be told to skip it.
    far->SetIsTrigger(true);
    EXPECT_EQ(Physics2D::RaycastAll({0, 0}, {1, 0}).size(), 4u);
    // With both settings off, Far drops out as a trigger and Start because the ray begins inside
    // it. The settings belong to this engine's world, so nothing has to put them back.
    Physics2D::settings().queriesHitTriggers = false;
    Physics2D::settings().queriesStartInColliders = false;
    EXPECT_EQ(names(Physics2D::RaycastAll({0, 0}, {1, 0})), (std::vector<std::string>{"Near", "Middle"}));
}

// A collider without a body follows its transform, and queries see the move at once.
TEST(Query, StaticColliderFollowsItsTransformWithoutAFrame) {
    // No step runs anywhere in this test, so the answers depend on the queries picking up
    // transform changes themselves.
    Harness h;
    GameObject* holder = Place("Holder", {0, 0, 0});
    BoxCollider2D* box = StaticBox("Box", {0, 0, 0}, {1, 1}, holder);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), box);

    box->transform()->SetPosition({5, 0, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({5, 0}), box);

    holder->transform()->SetPosition({0, 3, 0});  // moved with its parent
    EXPECT_EQ(Physics2D::OverlapPoint({5, 3}), box);
    EXPECT_TRUE(box->OverlapPoint({5, 3}));

    // Half the width becomes 1, so the box now spans x 4 to 6.
    box->transform()->SetLocalScale({2, 2, 1});  // scale reshapes it
    EXPECT_EQ(Physics2D::OverlapPoint({5.9f, 3}), box);
    EXPECT_EQ(Physics2D::OverlapPoint({6.1f, 3}), nullptr);

    // The turned square of side 2 reaches sqrt(2), about 1.41, along the axes. A point 1.3 above
    // the centre is inside, while one at 0.9 and 0.9 is outside because 0.9 + 0.9 is more than
    // 1.41.
    box->transform()->SetEulerAngles({0, 0, 45});  // and turns it
    EXPECT_EQ(Physics2D::OverlapPoint({5, 3 + 1.3f}), box);
    EXPECT_EQ(Physics2D::OverlapPoint({5.9f, 3.9f}), nullptr);
    Bounds b = box->bounds();
    EXPECT_NEAR(b.extents.x, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(b.center.y, 3, 1e-4f);

    // Off: gone from queries; on again: back.
    box->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({5, 3}), nullptr);
    EXPECT_FALSE(box->OverlapPoint({5, 3}));
    EXPECT_EQ(box->bounds().size(), Vector3::zero());
    // Enabling the box while its parent is inactive must not bring it back; it needs both its own
    // flag and an active parent.
    holder->SetActive(false);
    box->SetEnabled(true);
    EXPECT_EQ(Physics2D::OverlapPoint({5, 3}), nullptr);
    holder->SetActive(true);
    EXPECT_EQ(Physics2D::OverlapPoint({5, 3}), box);
}

// The same for bodies that do not move by themselves, and for a collider moved under its body.
TEST(Query, BodiesAndChildCollidersAreSeenWhereTheirTransformsAre) {
    for (RigidbodyType2D type : {RigidbodyType2D::Kinematic, RigidbodyType2D::Static, RigidbodyType2D::Dynamic}) {
        SCOPED_TRACE(kRigidbodyType2DNames[static_cast<size_t>(type)]);
        Harness h;
        GameObject* body = Place("Body", {0, 0, 0});
        auto* rb = body->AddComponent<Rigidbody2D>();
        rb->SetBodyType(type);
        // Without gravity the dynamic body stays put like the other two, so the same positions
        // hold for each type.
        rb->SetGravityScale(0);
        BoxCollider2D* part = StaticBox("Part", {1, 0, 0}, {0.5f, 0.5f}, body);
        h.Step();
        EXPECT_EQ(part->attachedRigidbody(), rb);
        body->transform()->SetPosition({0, 4, 0});
        EXPECT_EQ(Physics2D::OverlapPoint({1, 4}), part);
        part->transform()->SetLocalPosition({-1, 0, 0});
        EXPECT_EQ(Physics2D::OverlapPoint({1, 4}), nullptr);
        EXPECT_EQ(Physics2D::OverlapPoint({-1, 4}), part);
        // Half a second of simulation must not carry the collider back to where it was before the
        // moves.
        h.StepSeconds(0.5);
        EXPECT_EQ(Physics2D::OverlapPoint({-1, 4}), part) << "nothing pushed it";
        EXPECT_NEAR(part->transform()->position().x, -1, 1e-4f);
    }
}

TEST(Query, ShapesContainWhatTheyCover) {
    struct Probe {
        Vector2 point;
        bool inside;
    };
    struct Case {
        const char* title;
        Collider2D* (*make)(GameObject* go);
        Vector3 scale;
        std::vector<Probe> probes;
        Vector2 boundsMin, boundsMax;
    };
    const Case cases[] = {
        {"box with offset",
         [](GameObject* go) -> Collider2D* {
             auto* c = go->AddComponent<BoxCollider2D>();
             c->SetSize({2, 1});
             c->SetOffset({1, 0});
             return c;
         },
         {1, 1, 1}, {{{1, 0}, true}, {{1.9f, 0.4f}, true}, {{-0.1f, 0}, false}, {{1, 0.6f}, false}}, {0, -0.5f}, {2, 0.5f}},
        {"circle with offset, scaled",
         [](GameObject* go) -> Collider2D* {
             auto* c = go->AddComponent<CircleCollider2D>();
             // A circle stays a circle under uneven scale and takes the larger factor: radius 1
             // becomes 2 around (0, 1). The probe (0, 2.9) is inside for that reason, where a
             // factor of 1 would stop at y 2.
             c->SetRadius(1);
             c->SetOffset({0, 1});
             return c;
         },
         {2, 1, 1}, {{{0, 1}, true}, {{1.9f, 1}, true}, {{0, 2.9f}, true}, {{2.1f, 1}, false}}, {-2, -1}, {2, 3}},
        {"concave L polygon",
         [](GameObject* go) -> Collider2D* {
             auto* c = go->AddComponent<PolygonCollider2D>();
             // The outside probes are in the notch, within the bounds but not the shape.
             c->SetPoints({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}});
             return c;
         },
         {1, 1, 1}, {{{2.5f, 0.5f}, true}, {{0.5f, 2.5f}, true}, {{2, 2}, false}, {{1.5f, 1.5f}, false}}, {0, 0}, {3, 3}},
        {"vertical capsule",
         [](GameObject* go) -> Collider2D* {
             auto* c = go->AddComponent<CapsuleCollider2D>();
             // The round ends have radius 0.5 and are centred at y 1 and -1. The probe (0.45,
             // 1.45) is about 0.64 from the upper centre, so it falls outside although a box of
             // this size would hold it.
             c->SetSize({1, 3});
             return c;
         },
         {1, 1, 1}, {{{0, 1.45f}, true}, {{0.45f, 1}, true}, {{0.45f, 1.45f}, false}, {{0.55f, 0}, false}}, {-0.5f, -1.5f}, {0.5f, 1.5f}},
        {"horizontal capsule, scaled",
         [](GameObject* go) -> Collider2D* {
             auto* c = go->AddComponent<CapsuleCollider2D>();
             c->SetSize({2, 1});
             // Scaled to 4 by 1, the shape has its round ends centred at x 1.5 and -1.5. The probe
             // (1.9, 0.45) is about 0.6 from the right centre and outside, while (1, 0.45) lies
             // within the straight part.
             c->SetDirection(CapsuleDirection2D::Horizontal);
             return c;
         },
         {2, 1, 1}, {{{1.95f, 0}, true}, {{1.9f, 0.45f}, false}, {{1, 0.45f}, true}}, {-2, -0.5f}, {2, 0.5f}},
        {"edge: no inside",
         [](GameObject* go) -> Collider2D* {
             auto* c = go->AddComponent<EdgeCollider2D>();
             // An edge has bounds but no area, so even (0, 0), which lies on its line, counts as
             // outside.
             c->SetPoints({{-1, 0}, {1, 0}, {1, 1}});
             return c;
         },
         {1, 1, 1}, {{{0, 0}, false}, {{0.5f, 0.5f}, false}}, {-1, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Harness h;
        GameObject* go = Place("Shape", {0, 0, 0});
        go->transform()->SetLocalScale(c.scale);
        Collider2D* collider = c.make(go);
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(testing::Message() << p.point.x << ", " << p.point.y);
            // The collider's own test and the world query have to agree. Comparing the query's
            // answer with collider turns a null into false.
            EXPECT_EQ(collider->OverlapPoint(p.point), p.inside);
            EXPECT_EQ(Physics2D::OverlapPoint(p.point) == collider, p.inside);
        }
        Bounds b = collider->bounds();
        EXPECT_NEAR(b.min().x, c.boundsMin.x, 1e-4f);
        EXPECT_NEAR(b.min().y, c.boundsMin.y, 1e-4f);
        EXPECT_NEAR(b.max().x, c.boundsMax.x, 1e-4f);
        EXPECT_NEAR(b.max().y, c.boundsMax.y, 1e-4f);
    }
}

TEST(Query, ClosestPointLiesOnTheShape) {
    Harness h;
    BoxCollider2D* box = StaticBox("Box", {0, 0, 0}, {2, 2});
    CircleCollider2D* circle = Place("Circle", {5, 0, 0})->AddComponent<CircleCollider2D>();
    circle->SetRadius(1);
    auto* edge = Place("Edge", {0, 5, 0})->AddComponent<EdgeCollider2D>();
    EXPECT_EQ(box->ClosestPoint({3, 0.5f}), Vector2(1, 0.5f));
    EXPECT_EQ(box->ClosestPoint({0.2f, 0.3f}), Vector2(0.2f, 0.3f));  // inside: the point itself
    Vector2 onCircle = circle->ClosestPoint({5, 3});
    EXPECT_NEAR(onCircle.x, 5, 1e-4f);
    EXPECT_NEAR(onCircle.y, 1, 1e-4f);
    // The edge keeps the points it starts with. (2, 6) is beyond its right end, so the nearest
    // point is that end at (0.5, 5).
    Vector2 onEdge = edge->ClosestPoint({2, 6});
    EXPECT_NEAR(onEdge.x, 0.5f, 1e-4f);
    EXPECT_NEAR(onEdge.y, 5, 1e-4f);
}

TEST(Query, OverlapAreasBoxesAndCircles) {
    Harness h;
    StaticBox("A", {0, 0, 0}, {1, 1});
    StaticBox("B", {3, 0, 0}, {1, 1});
    StaticBox("C", {0, 3, 0}, {1, 1})->gameObject()->SetLayer(8);
    EXPECT_EQ(Names(Physics2D::OverlapAreaAll({-1, -1}, {4, 1})), (std::vector<std::string>{"A", "B"}));
    // The corners may come in either order; this pair gives the upper right one first.
    EXPECT_EQ(Names(Physics2D::OverlapAreaAll({4, 4}, {-1, -1})), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Names(Physics2D::OverlapAreaAll({4, 4}, {-1, -1}, 1 << 8)), (std::vector<std::string>{"C"}));
    EXPECT_EQ(Physics2D::OverlapArea({1, 1}, {2, 2}), nullptr);
    // A box turned 45 degrees between A and B reaches both; unturned it reaches neither.
    EXPECT_EQ(Names(Physics2D::OverlapBoxAll({1.5f, 0}, {1.6f, 1.6f}, 45)), (std::vector<std::string>{"A", "B"}));
    // Unturned, the box spans x 0.7 to 2.3 and fits between A's face at 0.5 and B's at 2.5. Turned
    // by 45 degrees it reaches 1.13 each way, from 0.37 to 2.63.
    EXPECT_TRUE(Physics2D::OverlapBoxAll({1.5f, 0}, {1.6f, 1.6f}, 0).empty());
    // The nearest corners of A and C are both about 1.08 from the centre, just inside the radius;
    // B's is about 1.89 away.
    EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0.9f, 1.5f}, 1.1f)), (std::vector<std::string>{"A", "C"}));
}

TEST(Query, LayerNamesAndMasks) {
    Harness h;
    EXPECT_EQ(Physics2D::LayerToName(0), "Default");
    EXPECT_EQ(Physics2D::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(Physics2D::NameToLayer("Physics#1"), -1);
    Physics2D::SetLayerName(8, "Physics#1");
    EXPECT_EQ(Physics2D::NameToLayer("Physics#1"), 8);
    EXPECT_EQ(Physics2D::LayerToName(8), "Physics#1");
    EXPECT_EQ(Physics2D::GetMask({"Default", "Physics#1"}), (1 << 0) | (1 << 8));
    EXPECT_EQ(Physics2D::GetMask({"Nope"}), 0);
    EXPECT_TRUE(h.HasLog(LogLevel::Warning, "Physics2D.GetMask: no layer is named 'Nope'!"));
    // Layers are bits of a 32-bit mask, hence the range 0 to 31. The call is logged as an error
    // and the name can't be read back.
    Physics2D::SetLayerName(40, "Far");
    EXPECT_TRUE(h.HasLog(LogLevel::Error, "Physics2D.SetLayerName: layer 40 is out of range (0-31)!"));
    EXPECT_EQ(Physics2D::LayerToName(40), "");

    // "Ignore Raycast" is left out of the default ray mask, not of the explicit one.
    StaticBox("Hidden", {0, 0, 0}, {1, 1})->gameObject()->SetLayer(2);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_NE(Physics2D::OverlapPoint({0, 0}, Physics2D::kAllLayers), nullptr);

    // The mask says which layers 8 collides with: everything but 3. The pair has to read the same
    // from both sides.
    Physics2D::SetLayerCollisionMask(8, ~(1 << 3));
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(8, 3));
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(3, 8));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 4));
}

// The world is per engine: names, matrix and settings start afresh with the next one.
TEST(Query, EachEngineStartsWithAFreshWorld) {
    {
        // The inner block destroys this Harness before the check that follows it, which expects no
        // world to be left.
        Harness h;
        Physics2D::SetLayerName(8, "Temporary");
        Physics2D::IgnoreLayerCollision(0, 0);
        Physics2D::SetGravity({0, 5});
        StaticBox("Box", {0, 0, 0}, {1, 1});
        EXPECT_NE(PhysicsWorld::Existing(), nullptr);
    }
    EXPECT_EQ(PhysicsWorld::Existing(), nullptr);
    Harness h;
    EXPECT_EQ(Physics2D::NameToLayer("Temporary"), -1);
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(0, 0));
    EXPECT_EQ(Physics2D::gravity(), Vector2(0, -9.81f));
    // Null although the first engine had a box at this point, so colliders don't carry over
    // either.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
}
