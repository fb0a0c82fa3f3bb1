// RectTransform placement by anchors and pivot, layout groups and content size fitters.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace hayloft::test {
namespace {

using engine::EAlignment;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// A rect's box in its parent's local units.
Rect BoxInParent(const RectTransform& rect) {
    // Corners 0 and 2 are opposite ones, bottom-left and top-right, which is enough for a box as
    // long as the rect is not rotated against its parent.
    Vector3 c[4];
    engine::RectTransformUtility::GetWorldCorners(rect, c);
    // The rect must have a parent. The box is measured from the parent's pivot, so a parent with a
    // top-left pivot gives negative y values.
    auto* parent = rect.parent();
    Vector3 lo = parent->InverseTransformPoint(c[0]), hi = parent->InverseTransformPoint(c[2]);
    return Rect::MinMax({lo.x, lo.y}, {hi.x, hi.y});
}

void ExpectBox(Rect got, Rect want, const std::string& what) {
    // These are EXPECTs, so one wrong edge does not hide the others.
    EXPECT_NEAR(got.x, want.x, 0.01f) << what << " left";
    EXPECT_NEAR(got.y, want.y, 0.01f) << what << " bottom";
    EXPECT_NEAR(got.width, want.width, 0.01f) << what << " width";
    EXPECT_NEAR(got.height, want.height, 0.01f) << what << " height";
}

TEST_F(UiTest, AnchorsPivotPositionAndSizePlaceARect) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect box;  // in the 400 x 200 parent, origin at its centre
    };
    // Position runs from the anchor point to the pivot, and the size is the anchors' span plus
    // sizeDelta. First row: the pivot is at (10, 20) and the size 100 x 50, so the left edge is 10
    // - 50 = -40 and the bottom 20 - 25 = -5. Stretched row: 400 - 20 = 380 wide and 200 - 20 =
    // 180 high.
    const Case cases[] = {
        {"centred point anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {-40, -5, 100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {50, 50}, {-195, -95, 50, 50}},
        {"top-right corner, inset", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {30, 40}, {160, 50, 30, 40}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {-190, -90, 380, 180}},
        {"stretched across, pivot at its foot", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 10}, {0, 60}, {-200, 10, 400, 60}},
        {"pivot top-left on the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 100}, {0, -100, 100, 100}},
        {"part of the parent", {0.25f, 0}, {0.75f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-100, -100, 200, 100}},
    };
    engine::Canvas* canvas = MakeCanvas();
    RectTransform* parent = MakeRect("Parent", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    std::vector<RectTransform*> rects;
    // The rects are kept in the order of the cases, and the checks below pick them by that index;
    // a row inserted in the table shifts them.
    for (const Case& c : cases) rects.push_back(MakeRect(c.what, parent, c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta));
    for (size_t i = 0; i < rects.size(); ++i) ExpectBox(BoxInParent(*rects[i]), cases[i].box, cases[i].what);

    // The parent grows to 800 x 200: anchored rects follow its edges.
    parent->SetSizeDelta({800, 200});
    // The right edge is now at 400, so the left side is 400 - 10 - 30 = 360.
    ExpectBox(BoxInParent(*rects[2]), {360, 50, 30, 40}, "top-right corner after the parent grew");
    ExpectBox(BoxInParent(*rects[3]), {-390, -90, 780, 180}, "stretched after the parent grew");
    ExpectBox(BoxInParent(*rects[0]), {-40, -5, 100, 50}, "centred rect stays");

    // Sizing keeps the anchors: a stretched rect set to 100 wide is 100 wide.
    engine::RectTransformUtility::SetSizeWithCurrentAnchors(*rects[3], 0, 100);
    ExpectBox(BoxInParent(*rects[3]), {-50, -90, 100, 180}, "stretched rect sized");
}

// Three children under a group 600 x 300 with padding 10 left, 20 right, 30 top, 40 bottom and
// spacing 5. Each child is an image whose sprite gives its preferred size (200 x 200, 200 x 100,
// 100 x 200) but whose rect starts smaller (100 x 40, 50 x 60, 80 x 20).
struct GroupCase {
    const char* what;
    bool vertical;
    Vector2 groupSize;
    EAlignment alignment;
    // Control gives a child its preferred size in place of its own. Expand shares out the space
    // left over: a controlled child grows into its share, another keeps its size and is aligned
    // within it.
    bool controlWidth, controlHeight, expandWidth, expandHeight;
    Rect children[3];  // left and top insets from the group's top-left corner, width, height
};

TEST_F(UiTest, LayoutGroupsPlaceAndSizeTheirChildren) {
    // Insets follow from the inner box, 570 x 230 for a 600 x 300 group. Centred row: widths and
    // spacing take 240, so it starts at 10 + (570 - 240) / 2 = 175. Expanded: 570 - 510 leaves 60,
    // 20 for each child. Shared space: 330 left over is 110 each, and half of it puts the first
    // child at 10 + 55 = 65. Too narrow: 260 for a preferred 500 scales widths by 0.52, so 200
    // becomes 104. Column: 530 - 510 leaves 20 above, so it starts at 50.
    const GroupCase cases[] = {
        {"row, own sizes, upper left", false, {600, 300}, EAlignment::UpperLeft, false, false, false, false,
         {{10, 30, 100, 40}, {115, 30, 50, 60}, {170, 30, 80, 20}}},
        {"row, own sizes, centred", false, {600, 300}, EAlignment::MiddleCenter, false, false, false, false,
         {{175, 125, 100, 40}, {280, 115, 50, 60}, {335, 135, 80, 20}}},
        {"row, preferred sizes", false, {600, 300}, EAlignment::UpperLeft, true, true, false, false,
         {{10, 30, 200, 200}, {215, 30, 200, 100}, {420, 30, 100, 200}}},
        {"row, preferred sizes expanded", false, {600, 300}, EAlignment::UpperLeft, true, true, true, true,
         {{10, 30, 220, 230}, {235, 30, 220, 230}, {460, 30, 120, 230}}},
        {"row, own sizes centred in shared space", false, {600, 300}, EAlignment::UpperCenter, false, false, true, false,
         {{65, 30, 100, 40}, {280, 30, 50, 60}, {445, 30, 80, 20}}},
        {"row too narrow: controlled widths shrink", false, {300, 300}, EAlignment::UpperLeft, true, false, false, false,
         {{10, 30, 104, 40}, {119, 30, 104, 60}, {228, 30, 52, 20}}},
        {"column, preferred heights, lower right", true, {600, 600}, EAlignment::LowerRight, false, true, false, false,
         {{480, 50, 100, 200}, {530, 255, 50, 100}, {500, 360, 80, 200}}},
    };
    const char* sprites[3] = {"red.svg", "halves.svg", "column.svg"};
    const Vector2 starts[3] = {{100, 40}, {50, 60}, {80, 20}};
    for (const GroupCase& c : cases) {
        engine::Canvas* canvas = MakeCanvas();
        // The group sits off the canvas centre, so children placed relative to the canvas and not
        // to the group would fail.
        RectTransform* group = MakeRect("Group", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -20}, c.groupSize);
        // The cast gives both branches of the conditional one common type, as the two group
        // classes do not convert to each other.
        engine::LayoutGroup* layout = c.vertical ? static_cast<engine::LayoutGroup*>(group->gameObject()->AddComponent<engine::VerticalLayoutGroup>())
                                                 : group->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
        layout->SetPadding({10, 20, 30, 40});
        layout->SetSpacing(5);
        layout->SetChildAlignment(c.alignment);
        layout->SetChildControlWidth(c.controlWidth);
        layout->SetChildControlHeight(c.controlHeight);
        layout->SetChildForceExpandWidth(c.expandWidth);
        layout->SetChildForceExpandHeight(c.expandHeight);
        RectTransform* children[3];
        for (int i = 0; i < 3; ++i) {
            children[i] = MakeRect("Child" + std::to_string(i), group, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, starts[i]);
            children[i]->gameObject()->AddComponent<engine::Image>()->SetSprite(engine::Assets::LoadSprite(RenderFixturePath(sprites[i])));
        }
        // An inactive child takes no place.
        MakeRect("Hidden", group, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {500, 500})->gameObject()->SetActive(false);
        // No frame is stepped in this test, so this call is what runs the layout. Without it the
        // children would still be at the group's centre.
        canvas->UpdateCanvas();
        Rect g = group->rect();
        for (int i = 0; i < 3; ++i) {
            Rect b = BoxInParent(*children[i]);
            // Rects count y upwards, the table counts down from the top edge. A 300 high group has
            // its top at 150; a 40 high child with its bottom at 80 gives 150 - 120 = 30.
            Rect insets{b.x - g.x, (g.y + g.height) - (b.y + b.height), b.width, b.height};
            ExpectBox(insets, c.children[i], std::string(c.what) + ", child " + std::to_string(i));
        }
        // Each case builds its own canvas, and it is removed at once so that the next case starts
        // without it.
        engine::DestroyImmediate(canvas->gameObject());
    }
}

TEST_F(UiTest, FitterTakesTheGroupsPreferredSizeAndARemovedGroupLeavesItsLayout) {
    engine::Canvas* canvas = MakeCanvas();
    RectTransform* group = MakeRect("Group", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {10, 10});
    auto* layout = group->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    layout->SetPadding({10, 20, 30, 40});
    layout->SetSpacing(5);
    layout->SetChildControlWidth(true);
    layout->SetChildControlHeight(true);
    auto* fitter = group->gameObject()->AddComponent<engine::ContentSizeFitter>();
    fitter->SetHorizontalFit(engine::ContentSizeFitter::EFit::PreferredSize);
    fitter->SetVerticalFit(engine::ContentSizeFitter::EFit::PreferredSize);
    const char* sprites[3] = {"red.svg", "halves.svg", "column.svg"};
    RectTransform* children[3];
    for (int i = 0; i < 3; ++i) {
        // The 1 x 1 start size makes sure that the expected width can only come from the sprites'
        // preferred sizes.
        children[i] = MakeRect("Child" + std::to_string(i), group, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1, 1});
        children[i]->gameObject()->AddComponent<engine::Image>()->SetSprite(engine::Assets::LoadSprite(RenderFixturePath(sprites[i])));
    }
    canvas->UpdateCanvas();
    // Padding 30 + widths 500 + spacing 10; padding 70 + the tallest 200.
    EXPECT_NEAR(group->rect().width, 540, 0.01f);
    EXPECT_NEAR(group->rect().height, 270, 0.01f);
    // Left is 10 + 200 + 5 + 200 + 5 = 420. The pivot is the group's top-left corner, so the
    // bottom is -(30 + 200) = -230.
    ExpectBox(BoxInParent(*children[2]), {420, -230, 100, 200}, "last child from the group's top-left pivot");

    // A pop-in effect lays out once and removes the group: children keep their places.
    engine::DestroyImmediate(layout);
    // The new sprite prefers 200 x 200 where the old one preferred 100 x 200. A group that was
    // still at work would widen the child, so an unchanged box shows that it is gone.
    children[2]->gameObject()->GetComponent<engine::Image>()->SetSprite(engine::Assets::LoadSprite(RenderFixturePath("red.svg")));
    canvas->UpdateCanvas();
    ExpectBox(BoxInParent(*children[2]), {420, -230, 100, 200}, "after the group was removed");
}

}  // namespace
}  // namespace hayloft::test
