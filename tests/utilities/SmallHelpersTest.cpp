// The closest-item search, enumeration parsing and the cached component bases.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/core/GameObject.h"
#include "support/Harness.h"
#include "utilities/CachedComponent.h"
#include "utilities/EnumEx.h"
#include "utilities/FindClosest.h"

using namespace engine;
using hayloft::test::Harness;

namespace {

// Checks three small helpers that share no state. The closest-item search passes each element and
// the best bound so far to a function, which returns a lower bound to accept the element or
// nothing to pass it over. The enumeration tests supply a name table that parsing and printing
// both read. The component tests check that references to siblings are ready on creation and point
// to the right object after copying.
std::optional<float> Closer(Vector3 p, float bound) {
    float d = p.sqrMagnitude();
    return d < bound ? std::optional<float>(d) : std::nullopt;
}

TEST(FindClosest, ReturnsTheElementWithTheLowestBoundUnderTheMaximum) {
    // The squared lengths are 9, 2, 4 and 2. From 100 the bound falls to 9 and then 2; 4 is too
    // large, and the last 2 is not below 2, so the second point stays.
    std::vector<Vector3> points{{3, 0, 0}, {1, 1, 0}, {-2, 0, 0}, {1, -1, 0}};
    EXPECT_EQ(FindClosest::Find(points, 100.0f, Closer), Vector3(1, 1, 0)) << "strict test: the first of a tie";
    EXPECT_EQ(FindClosest::Find(points, 100.0f,
                                [](Vector3 p, float bound) {
                                    float d = p.sqrMagnitude();
                                    return d <= bound ? std::optional<float>(d) : std::nullopt;
                                }),
              Vector3(1, -1, 0))
        << "a function that accepts equal numbers lets the later element win";
    // The lowest squared length is 2, above the limit of 1.5, so the result is the zero vector and
    // not one of the points.
    EXPECT_EQ(FindClosest::Find(points, 1.5f, Closer), Vector3::zero()) << "none under the maximum";
    EXPECT_EQ(FindClosest::Find(std::vector<Vector3>{}, 9.0f, Closer), Vector3::zero());
    try {
        // The cast selects the form that takes a pointer. A null list is an error, while an empty
        // one, as above, just finds nothing.
        FindClosest::Find(static_cast<const std::vector<Vector3>*>(nullptr), 1.0f, Closer);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Search list param can't be null!");
    }
}

TEST(FindClosest, OverObjectsYieldsNoObjectWhenNothingQualifies) {
    Harness h;
    // The far object comes first, so the search has to replace its first choice: 81 passes the
    // bound of 1000, then 4 passes 81.
    std::vector<GameObject*> objects{GameObject::Create("far"), GameObject::Create("near")};
    objects[0]->transform()->SetPosition({9, 0, 0});
    objects[1]->transform()->SetPosition({2, 0, 0});
    auto byDistance = [](GameObject* g, float bound) { return Closer(g->transform()->position(), bound); };
    EXPECT_EQ(FindClosest::Find(objects, 1000.0f, byDistance), objects[1]);
    EXPECT_EQ(FindClosest::Find(objects, 1.0f, byDistance), nullptr);
}

struct Disco {
    enum class EAnimation { None, Idle, Dance, Walk };
    // As a friend defined inside the class, this function is found through its argument's type.
    // The argument has no name because only its type matters.
    friend constexpr auto EnumNames(EAnimation) {
        return std::array{EnumName<EAnimation>{"None", EAnimation::None}, EnumName<EAnimation>{"Idle", EAnimation::Idle},
                          EnumName<EAnimation>{"Dance", EAnimation::Dance}, EnumName<EAnimation>{"Walk", EAnimation::Walk}};
    }
};

TEST(EnumEx, ParsesNamesWithoutRegardToCase) {
    EXPECT_EQ(EnumEx::Parse<Disco::EAnimation>("Dance"), Disco::EAnimation::Dance);
    EXPECT_EQ(EnumEx::Parse<Disco::EAnimation>("wALk"), Disco::EAnimation::Walk);
    EXPECT_EQ(EnumEx::ToString(Disco::EAnimation::Idle), "Idle");
    // Dancer begins with a valid name and 2 is the numeric value of Dance, yet both are refused:
    // only a whole name counts.
    for (const char* bad : {"Dancer", "", "2"}) EXPECT_THROW(EnumEx::Parse<Disco::EAnimation>(bad), std::invalid_argument) << bad;
}

struct Beak : Component {};
struct Wing : Component {};
struct Bird : CachedComponent<Beak, Wing> {
    Ref<Beak> seenInAwake;
    void Awake() override {
        // The base runs first, and the field is copied right after it, so the test can show that
        // the sibling is already known inside Awake.
        CachedComponent::Awake();
        seenInAwake = cached1;
    }
};
struct Badge : CachedComponentUI {};

TEST(CachedComponent, KeepsItsTransformAndSiblingsFromCreation) {
    Harness h;
    GameObject* go = GameObject::Create("Bird");
    // The siblings are added before Bird, whose cached fields are checked as soon as it has been
    // created.
    Beak* beak = go->AddComponent<Beak>();
    Wing* wing = go->AddComponent<Wing>();
    Bird* bird = go->AddComponent<Bird>();
    EXPECT_EQ(bird->cachedTransform, go->transform());
    EXPECT_EQ(bird->transform(), go->transform());
    EXPECT_EQ(bird->cached1, beak);
    EXPECT_EQ(bird->cached2, wing);
    EXPECT_EQ(bird->seenInAwake, beak);
    EXPECT_TRUE(bird->IsActive());
    // Switching the component off switches off its whole game object, and IsActive follows that.
    bird->SetActive(false);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_FALSE(bird->IsActive());

    go->SetActive(true);
    Bird* copy = Instantiate(bird);
    ASSERT_NE(copy, nullptr);
    // The cached reference must lead to the Beak on the copied object. One still pointing to the
    // original's Beak would fail here.
    EXPECT_EQ(copy->cached1, copy->GetComponent<Beak>()) << "a copy keeps its own siblings";
    EXPECT_EQ(copy->transform(), copy->gameObject()->transform());

    GameObject* ui = GameObject::CreateUI("Badge");
    Badge* badge = ui->AddComponent<Badge>();
    EXPECT_EQ(badge->rectTransform.get(), static_cast<Transform*>(ui->transform()));
}

}  // namespace
