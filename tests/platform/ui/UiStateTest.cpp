// What UI components show in the scene dump, their named properties, fades, and copies.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/app/SceneDump.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiFixture.h"

namespace hayloft::test {
namespace {

using engine::Color;
using nlohmann::ordered_json;

// The dumped state of the first component of kind on the object at path below the canvas.
ordered_json StateOf(const ordered_json& canvas, const std::vector<std::string>& path, const std::string& kind) {
    // Walks by pointer, so no level of the tree is copied on the way down.
    const ordered_json* at = &canvas;
    for (const std::string& name : path) {
        const ordered_json* next = nullptr;
        // The loop runs to the end, so among children of the same name the last one is taken.
        for (const auto& child : (*at)["children"])
            if (child["name"] == name) next = &child;
        // Becomes a JSON null, so a wrong path shows up in the caller as a failed comparison with
        // null.
        if (!next) return nullptr;
        at = next;
    }
    for (const auto& c : (*at)["components"])
        if (c["kind"] == kind) return c;
    return nullptr;
}

TEST_F(UiTest, DumpShowsWhatIsDrawnAndNamedPropertiesDriveIt) {
    engine::Image* image = nullptr;
    engine::CanvasGroup* group = nullptr;
    h.BuildScene("Dump", [&](engine::Scene&) {
        MakeCamera();
        auto* canvas = MakeCanvas();
        // Anchored to all four corners with no size delta, the panel covers the whole canvas.
        auto* panel = MakeRect("Panel", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        group = panel->gameObject()->AddComponent<engine::CanvasGroup>();
        image = MakePanel("Image", panel, {0, 0}, {100, 100}, {1, 0, 0, 0.8f});
        auto* label = MakePanel("Label", panel, {0, 300}, {600, 100}, Color::white())->gameObject();
        // MakePanel adds an Image; it is switched off so that only the text would be drawn on this
        // object.
        label->GetComponent<engine::Image>()->SetEnabled(false);
        label->AddComponent<engine::TextLabel>()->SetText("Hej <color=#00FF00>då</color>");
        auto* view = MakePanel("View", canvas, {0, -300}, {200, 200}, Color::white())->gameObject();
        auto* scroll = view->AddComponent<engine::ScrollRect>();
        // The content is as wide as the view but 600 high in a view of 200, and starts at the top,
        // which the dump reports below as position [0, 1].
        scroll->SetContent(MakeRect("Content", view->GetComponent<engine::Image>(), {0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 600}));
    });
    // Tweens reach the UI by name.
    EXPECT_TRUE(group->SetNamedProperty("alpha", 0.5f));
    EXPECT_TRUE(image->SetNamedProperty("color", Color{0, 0, 1, 0.8f}));
    // The refused call must also leave the colour alone: the dump below still shows the blue set
    // just before.
    EXPECT_FALSE(image->SetNamedProperty("color", 1.0f)) << "wrong kind of value";
    engine::PropertyValue alpha;
    // Fatal, because std::get throws when the variant does not hold a float.
    ASSERT_TRUE(group->GetNamedProperty("alpha", alpha));
    EXPECT_FLOAT_EQ(std::get<float>(alpha), 0.5f);
    h.Step();

    ordered_json dump = engine::SceneDump::Build();
    const ordered_json* canvas = nullptr;
    for (const auto& root : dump["scenes"][0]["objects"])
        if (root["name"] == "Canvas") canvas = &root;
    ASSERT_NE(canvas, nullptr);
    ordered_json img = StateOf(*canvas, {"Panel", "Image"}, "Image");
    // Equality with 0.8 holds only if the dump rounds its numbers, since the float 0.8f widened to
    // double is slightly more. This is the image's own colour, without the group's alpha.
    EXPECT_EQ(img["color"], ordered_json::parse("[0, 0, 1, 0.8]"));
    // 0.8 from the colour times 0.5 from the group.
    EXPECT_NEAR(img["alpha"].get<float>(), 0.4f, 1e-4f) << "alpha as drawn: the colour's times the group's";
    EXPECT_EQ(StateOf(*canvas, {"Panel", "Label"}, "TextLabel")["text"], "Hej <color=#00FF00>då</color>");
    EXPECT_EQ(StateOf(*canvas, {"Panel"}, "CanvasGroup")["alpha"], 0.5);
    EXPECT_EQ(StateOf(*canvas, {"View"}, "ScrollRect")["normalizedPosition"], ordered_json::parse("[0, 1]"));
    // An empty path stays on the canvas object itself.
    EXPECT_EQ(StateOf(*canvas, {}, "Canvas")["size"], ordered_json::parse("[2048, 1536]"));
}

TEST_F(UiTest, TweensFadeGroupsAndImagesAndSlideRects) {
    engine::CanvasGroup* group = nullptr;
    engine::Image* image = nullptr;
    h.BuildScene("Tweens", [&](engine::Scene&) {
        MakeCamera();
        auto* canvas = MakeCanvas();
        // Centred at pixel 512 - 200 = 312 and 100 pixels wide; sliding to 400 units puts its
        // centre at pixel 712.
        image = MakePanel("Tab", canvas, {-400, 0}, {200, 200}, {1, 1, 0, 1});
        group = image->gameObject()->AddComponent<engine::CanvasGroup>();
    });
    h.Step();
    auto* rect = static_cast<engine::RectTransform*>(image->transform());
    engine::tween::Float(group, "alpha", 0, 1);
    engine::tween::Fade(image, 0.5f, 1);
    engine::tween::AnchorPos(rect, {400, 0}, 1);
    // A little longer than the one second tweens, so all three have reached their end values.
    h.StepSeconds(1.05);
    EXPECT_FLOAT_EQ(group->alpha(), 0);
    EXPECT_FLOAT_EQ(image->color().a, 0.5f);
    auto shot = render->Capture();
    EXPECT_TRUE(Near(shot->GetPixel32(512 + 200, 384), {26, 26, 26, 255})) << "faded out where it slid to";
    // With the group opaque again, only the image's own faded alpha of 0.5 is left to see.
    group->SetAlpha(1);
    shot = render->Capture();
    // Half yellow over the background of 26: (255 + 26) / 2 is about 140 for red and green, and 26
    // / 2 = 13 for blue.
    EXPECT_TRUE(Near(shot->GetPixel32(512 + 200, 384), {140, 140, 13, 255})) << "half-alpha yellow, 200 px right";
    EXPECT_TRUE(Near(shot->GetPixel32(512 - 200, 384), {26, 26, 26, 255})) << "gone from where it was";
}

TEST_F(UiTest, CrossFadesRunInGameOrRealTime) {
    engine::Image* image = nullptr;
    engine::Image* real = nullptr;
    h.BuildScene("Fade", [&](engine::Scene&) {
        auto* canvas = MakeCanvas();
        image = MakePanel("Game", canvas, {0, 0}, {10, 10}, Color::white());
        real = MakePanel("Real", canvas, {0, 0}, {10, 10}, Color::white());
    });
    h.Step();
    engine::Time::SetTimeScale(0.5f);
    image->CrossFadeAlpha(0, 1, false);
    real->CrossFadeAlpha(0, 1, true);
    // Half a real second is a quarter second of game time at this scale, so the game-time fade is
    // at 0.75 while the real-time one is at 0.5.
    h.StepSeconds(0.5);
    EXPECT_NEAR(image->alpha(), 0.75f, 0.02f) << "half a second at half speed";
    EXPECT_NEAR(real->alpha(), 0.5f, 0.02f);
    // Two more seconds add one second of game time, 1.25 in all, which takes the slower fade past
    // its end.
    h.StepSeconds(2);
    EXPECT_FLOAT_EQ(image->alpha(), 0);
    // Checked without a step in between, so a fade of no duration must take effect inside the
    // call.
    real->CrossFadeAlpha(0.3f, 0, true);
    EXPECT_FLOAT_EQ(real->alpha(), 0.3f) << "no duration: at once";
    // The scale is global; left at 0.5 it would slow the tests that run after this one.
    engine::Time::SetTimeScale(1);
}

TEST_F(UiTest, ACopiedPanelDrawsAndClicksOnItsOwn) {
    engine::Button* original = nullptr;
    h.BuildScene("Copy", [&](engine::Scene&) {
        MakeCamera();
        auto* canvas = MakeCanvas();
        auto* image = MakePanel("Template", canvas, {-300, 0}, {200, 200}, {0, 1, 0, 1});
        original = image->gameObject()->AddComponent<engine::Button>();
    });
    h.Step();
    // Given the original's parent, so the copy lands on the same canvas and its anchored position
    // is measured alike.
    auto* copy = engine::Instantiate(original, original->gameObject()->parent());
    // Moved away from the template, so that a tap or a pixel belongs to just one of the two.
    static_cast<engine::RectTransform*>(copy->transform())->SetAnchoredPosition({300, 0});
    int originalClicks = 0, copyClicks = 0;
    // Listeners are added after copying, one counter each, so a click that reached the wrong
    // button would show in the other count.
    original->onClick().Add(this, [&] { ++originalClicks; });
    copy->onClick().Add(this, [&] { ++copyClicks; });
    h.Step();
    h.Tap(CanvasToScreen({300, 0}));
    EXPECT_EQ(copyClicks, 1);
    EXPECT_EQ(originalClicks, 0);
    auto shot = render->Capture();
    // 300 canvas units are 150 pixels: the copy is centred at pixel 662 and the template, still in
    // its place, at 362.
    EXPECT_TRUE(Near(shot->GetPixel32(512 + 150, 384), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(shot->GetPixel32(512 - 150, 384), {0, 255, 0, 255}));
}

}  // namespace
}  // namespace hayloft::test
