// Hierarchy, transforms, look-ups, copies and references.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "support/Harness.h"

using namespace engine;
using hayloft::test::Harness;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Holds a reference to an object, to a component and to a list of transforms, along with a plain
// value, so that one copy can show how each kind is treated.
struct Link : Component {
    Ref<GameObject> other;
    Ref<Link> peer;
    std::vector<Ref<Transform>> list;
    int value = 0;
};

TEST(Transform, WorldPlacementComposesParents) {
    Harness h;
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", parent);
    parent->transform()->SetLocalPosition({10, 0, 0});
    parent->transform()->SetLocalEulerAngles({0, 0, 90});
    parent->transform()->SetLocalScale({2, 2, 1});
    child->transform()->SetLocalPosition({1, 0, 0});
    // Scale, then turn, then shift: (1, 0) becomes (2, 0), a quarter turn makes it (0, 2), and the
    // parent's position adds 10 to x.
    ExpectNear(child->transform()->position(), {10, 2, 0});
    EXPECT_NEAR(child->transform()->eulerAngles().z, 90, 1e-3);
    // The parent's quarter turn to the left carries up (0, 1) to (-1, 0) and right (1, 0) to (0,
    // 1).
    ExpectNear(child->transform()->up(), {-1, 0, 0});
    ExpectNear(child->transform()->right(), {0, 1, 0});
    ExpectNear(parent->transform()->InverseTransformPoint(child->transform()->position()), {1, 0, 0});
    // Moving the parent moves the child: caches are invalidated downwards.
    parent->transform()->SetPosition({0, 0, 0});
    // Only the shift is gone; the parent's turn and scale still place the child at (0, 2).
    ExpectNear(child->transform()->position(), {0, 2, 0});
}

TEST(Transform, EulerAnglesRoundTrip) {
    for (Vector3 e : {Vector3{0, 0, 45}, Vector3{0, 0, 270}, Vector3{30, 0, 0}, Vector3{10, 20, 30}, Vector3{0, 180, 0}}) {
        Vector3 back = Quaternion::Euler(e).eulerAngles();
        Quaternion a = Quaternion::Euler(e), b = Quaternion::Euler(back);
        // Different angles can describe the same turn, so the turns are compared, not the numbers.
        // A quaternion and its negative are also the same turn, hence the absolute value.
        EXPECT_NEAR(std::abs(Quaternion::Dot(a, b)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    }
    // Angles are read back as positive values: -90 comes out as 270.
    EXPECT_NEAR(Quaternion::Euler(0, 0, -90).eulerAngles().z, 270, 1e-3);
}

TEST(Transform, SetParentKeepsWorldPlacementOrLocalValues) {
    Harness h;
    GameObject* a = GameObject::Create("A");
    a->transform()->SetPosition({5, 5, 0});
    a->transform()->SetLocalScale({2, 2, 1});
    GameObject* b = GameObject::Create("B");
    b->transform()->SetPosition({1, 2, 3});
    b->SetParent(a, true);
    ExpectNear(b->transform()->position(), {1, 2, 3});
    // The parent is scaled by 2, so the child needs a local scale of a half to keep its size in
    // the world.
    ExpectNear(b->transform()->localScale(), {0.5f, 0.5f, 1});
    GameObject* c = GameObject::Create("C");
    c->transform()->SetLocalPosition({1, 0, 0});
    c->SetParent(a, false);
    ExpectNear(c->transform()->localPosition(), {1, 0, 0});
    // The local values stay and the world place changes: 5 + 2 * 1 = 7.
    ExpectNear(c->transform()->position(), {7, 5, 0});
    EXPECT_EQ(a->childCount(), 2);
    EXPECT_EQ(c->GetSiblingIndex(), 1);
    c->transform()->SetAsFirstSibling();
    EXPECT_EQ(a->GetChild(0), c);
    // c is already a child of a, so this would close a loop in the tree.
    EXPECT_THROW(a->SetParent(c), std::invalid_argument);
}

TEST(Transform, FindFollowsPaths) {
    Harness h;
    GameObject* root = GameObject::Create("Root");
    GameObject* arm = GameObject::Create("Arm", root);
    GameObject* hand = GameObject::Create("Hand", arm);
    // The path starts below the object it is called on, so Root itself isn't named in it.
    EXPECT_EQ(root->transform()->Find("Arm/Hand"), hand->transform());
    EXPECT_EQ(root->transform()->Find("Arm"), arm->transform());
    EXPECT_EQ(root->transform()->Find("Arm/Foot"), nullptr);
    EXPECT_EQ(root->transform()->Find(""), nullptr);
}

TEST(RectTransform, AnchorsPlaceTheRectInItsParent) {
    Harness h;
    GameObject* canvas = GameObject::CreateUI("Canvas");
    auto* root = static_cast<RectTransform*>(canvas->transform());
    root->SetRootSize({2048, 1536});
    GameObject* corner = GameObject::CreateUI("Corner", canvas);
    auto* rt = static_cast<RectTransform*>(corner->transform());
    rt->SetAnchors({1, 1}, {1, 1});  // top right
    rt->SetPivot({1, 1});
    rt->SetSizeDelta({200, 100});
    // Counted from the anchor to the pivot, both at the top right: 1024 - 10 and 768 - 20.
    rt->SetAnchoredPosition({-10, -20});
    // The canvas's rect is centred on its pivot, so its top right corner is (1024, 768).
    ExpectNear(rt->localPosition(), {1014, 748, 0});
    root->SetRootSize({1000, 1000});
    // The corner follows the new parent size without a call on it: 500 - 10 and 500 - 20.
    ExpectNear(rt->localPosition(), {490, 480, 0});
    // Stretching anchors size the rect from the parent.
    rt->SetAnchors({0, 0}, {1, 1});
    // With the anchors apart, the size delta is added to the span between them: 1000 - 100 = 900.
    // With both anchors at one point it was the size itself.
    rt->SetSizeDelta({-100, -100});
    EXPECT_FLOAT_EQ(rt->rect().width, 900);
}

TEST(Ref, TurnsNullWhenTheTargetDies) {
    Harness h;
    GameObject* go = GameObject::Create("A");
    Link* link = go->AddComponent<Link>();
    Ref<GameObject> refGo(go);
    Ref<Link> refLink(link);
    // A Ref to a derived type converts to one of its base and follows the same target, so both
    // turn null together.
    Ref<Component> asBase = refLink;
    EXPECT_EQ(asBase.get(), link);
    // Destroys the component alone; the object and the Ref to it live on until the next call.
    DestroyImmediate(link);
    EXPECT_FALSE(refLink);
    EXPECT_FALSE(asBase);
    EXPECT_TRUE(refGo);
    DestroyImmediate(go);
    EXPECT_FALSE(refGo);
    EXPECT_EQ(refGo, nullptr);
}

TEST(Instantiate, CopiesTheSubtreeAndRepointsInnerReferences) {
    Harness h;
    GameObject* outside = GameObject::Create("Outside");
    GameObject* t = GameObject::Create("Template");
    GameObject* part = GameObject::Create("Part", t);
    t->transform()->SetPosition({3, 4, 0});
    Link* root = t->AddComponent<Link>();
    Link* inner = part->AddComponent<Link>();
    root->other = part;
    root->peer = inner;
    // One entry inside the subtree and one outside it, so a single list shows both rules.
    root->list = {part->transform(), outside->transform()};
    root->value = 42;
    inner->other = outside;
    inner->peer = root;

    GameObject* copy = Instantiate(t);
    ASSERT_NE(copy, t);
    Link* croot = copy->GetComponent<Link>();
    GameObject* cpart = copy->GetChild(0);
    // Looked up through the copy's own child, so the comparisons below tell the copied part from
    // the original.
    Link* cinner = cpart->GetComponent<Link>();
    EXPECT_EQ(croot->value, 42);
    EXPECT_EQ(croot->other.get(), cpart) << "inner reference re-pointed";
    EXPECT_EQ(croot->peer.get(), cinner);
    EXPECT_EQ(croot->list[0].get(), cpart->transform());
    EXPECT_EQ(croot->list[1].get(), outside->transform()) << "outer reference kept";
    EXPECT_EQ(cinner->other.get(), outside);
    EXPECT_EQ(cinner->peer.get(), croot);
    EXPECT_EQ(root->other.get(), part) << "the original is untouched";
    ExpectNear(copy->transform()->position(), {3, 4, 0});

    // Copies the object that inner sits on and places it under outside. Its peer, root, belongs to
    // the parent, which isn't part of this copy, so the reference still leads to the original.
    Link* typed = Instantiate(inner, outside);
    EXPECT_EQ(typed->gameObject()->parent(), outside);
    EXPECT_EQ(typed->peer.get(), root) << "a component copy keeps references outside its object";
}

TEST(LookUps, ComponentsInChildrenAndParents) {
    Harness h;
    GameObject* root = GameObject::Create("Root");
    GameObject* hidden = GameObject::Create("Hidden", root);
    GameObject* deep = GameObject::Create("Deep", hidden);
    Link* l = deep->AddComponent<Link>();
    hidden->SetActive(false);
    // Deep was never switched off itself, but its parent was, and that is enough to hide it unless
    // inactive objects are asked for.
    EXPECT_EQ(root->GetComponentInChildren<Link>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Link>(true), l);
    EXPECT_EQ(root->GetComponentsInChildren<Link>(true).size(), 1u);
    root->AddComponent<Link>();
    EXPECT_NE(deep->GetComponentInParent<Link>(), nullptr);
    // The search begins at the object itself, so its own Link is found before the one on Root.
    EXPECT_EQ(deep->GetComponentInParent<Link>(), l);
    EXPECT_EQ(GameObject::Find("Deep"), nullptr) << "Find sees active objects only";
    EXPECT_EQ(GameObject::Find("Root"), root);
}

struct Listener : Component {
    std::string got;
    bool HandleMessage(std::string_view name, const MessageArg& arg) override {
        // Returning false tells the sender that nobody took the message. The name must be checked
        // before the argument is read, since a message such as Nobody carries no string.
        if (name != "StartGame") return false;
        got = std::get<std::string>(arg);
        return true;
    }
};

TEST(Messages, ReachTheHandlerOrWarn) {
    Harness h;
    GameObject* go = GameObject::Create("Button");
    auto* l = go->AddComponent<Listener>();
    go->SendMessage("StartGame", std::string("ChickenCoop"));
    EXPECT_EQ(l->got, "ChickenCoop");
    go->SendMessage("Nobody");
    EXPECT_TRUE(h.HasLog(LogLevel::Warning, "SendMessage Nobody has no receiver on 'Button'!"));
}

TEST(Matrix, InverseUndoesTransform) {
    // Turned and scaled differently along each axis, so an inverse that ignored either would miss
    // the point. No scale is zero, as such a matrix has no inverse.
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
    Vector3 p{0.5f, -7, 2};
    ExpectNear(m.InverseAffine().MultiplyPoint(m.MultiplyPoint(p)), p);
}

}  // namespace
