// Screen measures and the one-shot adapters on several screen shapes.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/render/Screen.h"
#include "shell/adapt/AdaptBase.h"
#include "shell/adapt/PositionAdapt.h"
#include "shell/adapt/SafeAreaHandler.h"
#include "shell/adapt/SafeAreaRectTransform.h"
#include "shell/adapt/ScaleAdapt.h"
#include "support/Harness.h"

using namespace engine;

namespace hayloft::test {
namespace {

// Builds one probe object at a time on a chosen screen size and reads back what the adapting
// component did to its transform. Most results are read as soon as BuildScene returns, without a
// step, so screen size, safe area and component settings must be in place before or during the
// build callback. A later step then shows that the position and safe area adapters have removed
// themselves. Screen size and safe area are static state shared by the tests, which is why
// TearDown puts both back.
class ScreenAdapt : public ::testing::Test {
protected:
    void TearDown() override {
        SafeAreaHandler::SetPlatformSafeArea(std::nullopt);
        Screen::SetSize(1024, 768);
    }
    // Builds one object with T under a fresh scene on a screen of w x h pixels.
    template <class T>
    T* Make(int w, int h, bool ui = false, std::function<void(T*)> tune = {}) {
        Screen::SetSize(w, h);
        T* made = nullptr;
        h_.BuildScene("adapt", [&](Scene&) {
            GameObject* go = ui ? GameObject::CreateUI("Probe") : GameObject::Create("Probe");
            // Expected positions below count from this start: x is 1 plus a shift, y is 2 plus a
            // lift.
            go->transform()->SetLocalPosition({1, 2, 0});
            made = go->AddComponent<T>();
            // Runs after the component exists but still inside the build callback, so the settings
            // are there before the adaptation is read.
            if (tune) tune(made);
        });
        return made;
    }
    Harness h_;
};

TEST_F(ScreenAdapt, MeasuresOnEachShape) {
    struct Case {
        int w, h;
        float scale, diff;
    };
    // Scale is the screen's aspect over the design's 4 : 3, and diff is the extra width at design
    // height in units of 100 pixels. For 1280 x 720, the aspect 1.7778 / 1.3333 gives 1.3333, and
    // 682.7 pixels give 6.827. At 2060 x 1536 the scale still shows the small deviation, while the
    // 12 extra pixels count as no difference.
    const Case cases[] = {
        {2048, 1536, 1.0f, 0.0f},      // the design
        {1024, 768, 1.0f, 0.0f},       // the same shape, smaller
        {2060, 1536, 1.0059f, 0.0f},   // within 0.01 of the design aspect
        {1280, 720, 1.33334f, 6.8267f},  // 16 : 9 at design height: 2730.7 - 2048 pixels
        {2732, 1536, 1.33398f, 6.84f},
        {1536, 2732, 1.33398f, 6.84f},   // portrait measures as its landscape turn
        {1280, 1024, 0.9375f, -1.28f},   // narrower than the design: 1920 - 2048 pixels
    };
    for (const Case& c : cases) {
        auto* probe = Make<AdaptBase>(c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_NEAR(probe->GetScale(), c.scale, 1e-4f);
        EXPECT_NEAR(probe->GetHorizontalDiff(), c.diff, 2e-3f);
        Vector2 size = probe->GetScreenSize();
        // Holds for the portrait case too, because the longer side is reported as x.
        EXPECT_GE(size.x, size.y);
    }
}

TEST_F(ScreenAdapt, PositionAdaptPushesWorldObjectsInUnitsAndUiObjectsInCanvasUnits) {
    struct Case {
        int w, h;
        bool ui;
        PositionAdapt::EDirection dir;
        float percentage;
        float x;  // local x (world) or anchored x (UI) afterwards, from 1
    };
    // Each side gets half of the extra width, times the percentage. At 2732 x 1536 that is 684 / 2
    // = 342 canvas units, or 3.42 world units, and 1.71 with a percentage of 0.5.
    const Case cases[] = {
        {2048, 1536, false, PositionAdapt::EDirection::Right, 1, 1},
        {2732, 1536, false, PositionAdapt::EDirection::Right, 1, 1 + 3.42f},
        {2732, 1536, false, PositionAdapt::EDirection::Left, 1, 1 - 3.42f},
        {2732, 1536, false, PositionAdapt::EDirection::Right, 0.5f, 1 + 1.71f},
        {2732, 1536, true, PositionAdapt::EDirection::Right, 1, 1 + 342},
        {2732, 1536, true, PositionAdapt::EDirection::Left, 1, 1 - 342},
    };
    for (const Case& c : cases) {
        auto* adapt = Make<PositionAdapt>(c.w, c.h, c.ui, [&](PositionAdapt* a) {
            a->direction = c.dir;
            a->percentage = c.percentage;
        });
        // In the UI cases this first probe is replaced below, since Make sets a local position and
        // not the anchored one the expectation counts from.
        GameObject* go = adapt->gameObject();
        // A UI object starts from anchored x = 1, set before it is created.
        if (c.ui) {
            Screen::SetSize(c.w, c.h);
            PositionAdapt* again = nullptr;
            h_.BuildScene("adapt-ui", [&](Scene&) {
                GameObject* ui = GameObject::CreateUI("Probe");
                static_cast<RectTransform*>(ui->transform())->SetAnchoredPosition({1, 2});
                again = ui->AddComponent<PositionAdapt>();
                again->direction = c.dir;
                again->percentage = c.percentage;
            });
            go = again->gameObject();
            EXPECT_NEAR(static_cast<RectTransform*>(go->transform())->anchoredPosition().x, c.x, 0.2f);
        } else {
            EXPECT_NEAR(go->transform()->localPosition().x, c.x, 2e-3f);
            EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 2);
        }
        // The component is gone after this step, so only go may be used from here on, not adapt or
        // again.
        h_.Step();
        EXPECT_EQ(go->GetComponent<PositionAdapt>(), nullptr) << "removes itself at its first frame";
    }
}

TEST_F(ScreenAdapt, ScaleAdaptFactors) {
    // 2458 x 1536: GetScale() is 1.2.
    struct Case {
        float scaleFactor;
        bool scaleUp, onlyWidth;
        float offsetPct;
        Vector3 scale;
        float y;
    };
    // The factor is 1 plus or minus scaleFactor x (1.2 - 1). With 0.5 it is 1.1 upwards and 0.9
    // downwards, so an x scale of 2 becomes 2.2 or 1.8. With onlyWidth the y scale stays at 1.
    const Case cases[] = {
        {1, true, false, 0, {2.4f, 1.2f, 1}, 2},
        {0.5f, true, false, 0, {2.2f, 1.1f, 1}, 2},
        {0.5f, false, false, 0, {1.8f, 0.9f, 1}, 2},
        {1, true, true, 0, {2.4f, 1, 1}, 2},
        // lifted by sy x 0.5 x (f - 1) x 15.36 = 1 x 0.5 x 0.2 x 15.36
        {1, true, false, 0.5f, {2.4f, 1.2f, 1}, 2 + 1.536f},
    };
    for (const Case& c : cases) {
        auto* adapt = Make<ScaleAdapt>(2458, 1536, false, [&](ScaleAdapt* a) {
            // Unequal axes show that x and y are multiplied separately, and z starts at 3 to show
            // that it is set to 1 instead of being scaled.
            a->transform()->SetLocalScale({2, 1, 3});
            a->scaleFactor = c.scaleFactor;
            a->scaleUp = c.scaleUp;
            a->onlyWidth = c.onlyWidth;
            a->positionOffsetPercentage = c.offsetPct;
        });
        Vector3 s = adapt->transform()->localScale();
        EXPECT_NEAR(s.x, c.scale.x, 2e-3f);
        EXPECT_NEAR(s.y, c.scale.y, 2e-3f);
        EXPECT_FLOAT_EQ(s.z, 1);
        EXPECT_NEAR(adapt->transform()->localPosition().y, c.y, 2e-3f);
    }
    // On the design shape nothing changes.
    auto* still = Make<ScaleAdapt>(2048, 1536, false, [](ScaleAdapt* a) { a->transform()->SetLocalScale({2, 1, 1}); });
    EXPECT_EQ(still->transform()->localScale(), (Vector3{2, 1, 1}));
}

TEST_F(ScreenAdapt, ScaleAdaptChildrenKeepTheirLook) {
    Screen::SetSize(2458, 1536);
    GameObject* child = nullptr;
    h_.BuildScene("adapt-children", [&](Scene&) {
        GameObject* parent = GameObject::Create("Parent");
        child = GameObject::Create("Child", parent);
        // The parent grows by 1.2 on both axes, so the child's local scale must be divided by it:
        // 1.2 / 1.2 = 1 and 2.4 / 1.2 = 2. Its overall scale then stays as set here.
        child->transform()->SetLocalScale({1.2f, 2.4f, 1});
        parent->AddComponent<ScaleAdapt>()->childrenKeepScale = true;
    });
    EXPECT_NEAR(child->transform()->lossyScale().x, 1.2f, 1e-3f);
    EXPECT_NEAR(child->transform()->localScale().x, 1.0f, 1e-3f);
    EXPECT_NEAR(child->transform()->localScale().y, 2.0f, 1e-3f);
}

TEST_F(ScreenAdapt, SafeAreaAnchors) {
    struct Case {
        int w, h;
        std::optional<Rect> area;
        std::array<float, 4> anchors;
    };
    // Anchors are min x, min y, max x, max y as shares of the screen: 80 / 2400 = 0.0333 and (80 +
    // 2240) / 2400 = 0.9667.
    const Case cases[] = {
        {2400, 1080, Rect{80, 0, 2240, 1080}, {0.0333f, 0, 0.9667f, 1}},
        {2400, 1080, Rect{80, 40, 2240, 1000}, {0.0333f, 0, 0.9667f, 1}},  // vertical insets unused
        {1024, 768, std::nullopt, {0, 0, 1, 1}},                           // no platform area
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        // Set before the panel is built, because its anchors are read without a step in between.
        SafeAreaHandler::SetPlatformSafeArea(c.area);
        auto got = SafeAreaHandler::anchorsNormalized();
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.anchors[i], 1e-4f) << i;

        RectTransform* rect = nullptr;
        h_.BuildScene("safe", [&](Scene&) {
            GameObject* panel = GameObject::CreateUI("Panel");
            rect = static_cast<RectTransform*>(panel->transform());
            panel->AddComponent<SafeAreaRectTransform>();
        });
        EXPECT_NEAR(rect->anchorMin().x, c.anchors[0], 1e-4f);
        EXPECT_NEAR(rect->anchorMax().x, c.anchors[2], 1e-4f);
        EXPECT_FLOAT_EQ(rect->anchorMin().y, 0);
        EXPECT_FLOAT_EQ(rect->anchorMax().y, 1);
        h_.Step();
        EXPECT_EQ(rect->gameObject()->GetComponent<SafeAreaRectTransform>(), nullptr);
    }
}

TEST_F(ScreenAdapt, SafeAreaFollowsAWindowThatChangesSize) {
    Screen::SetSize(2400, 1080);
    SafeAreaHandler::SetPlatformSafeArea(std::nullopt);
    EXPECT_FLOAT_EQ(SafeAreaHandler::area().width, 2400);
    // The platform area is still unset, so the area must follow the new screen size and not keep
    // the width read before.
    Screen::SetSize(1280, 720);
    EXPECT_FLOAT_EQ(SafeAreaHandler::area().width, 1280);
}

}  // namespace
}  // namespace hayloft::test
