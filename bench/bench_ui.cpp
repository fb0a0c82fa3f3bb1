// UI costs at 1024 x 768 in software: a whole frame of a scrolling page (40 rows of an image, a
// two-line label and a button in a vertical layout, laid out and drawn every frame), the same
// frame without drawing (the UI's own work), the pointer lookup under a finger, and rasterising
// a paragraph again after its text changed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/VerticalLayoutGroup.h"

using namespace engine;

namespace {

// The cast is unchecked, so pass only objects whose transform really is a RectTransform, such as
// those from CreateUI; the camera below is made with Create and never comes through here.
RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

// The page; returns the first row's label.
TextLabel* BuildPage() {
    // Builds into the current engine, so each benchmark constructs its Engine before calling this.
    SceneManager::CreateScene("Bench");
    auto* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition({0, 0, -10});
    camera->AddComponent<Camera>();
    auto* canvas = GameObject::CreateUI("Canvas");
    canvas->AddComponent<Canvas>();
    auto* view = GameObject::CreateUI("View", canvas);
    Rect(view)->SetSizeDelta({1600, 1400});
    view->AddComponent<Image>();
    view->AddComponent<RectMask>();
    auto* scroll = view->AddComponent<ScrollRect>();
    auto* content = GameObject::CreateUI("Content", view);
    // Stretched along the view's top edge with a top pivot: a width delta of 0 means the view's
    // full 1600, and extra height grows downwards.
    Rect(content)->SetAnchors({0, 1}, {1, 1});
    Rect(content)->SetPivot({0.5f, 1});
    Rect(content)->SetSizeDelta({0, 0});
    scroll->SetContent(Rect(content));
    auto* column = content->AddComponent<VerticalLayoutGroup>();
    column->SetSpacing(20);
    column->SetChildControlWidth(true);
    // Height follows the rows: 40 of 140 plus 39 gaps of 20 make 6380 units, far more than the
    // 1400 of the view.
    content->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::EFit::PreferredSize);
    TextLabel* first = nullptr;
    for (int i = 0; i < 40; ++i) {
        auto* row = GameObject::CreateUI("Row" + std::to_string(i), content);
        // The width delta is 0 because the column sets the width; only the height of 140 counts
        // here.
        Rect(row)->SetSizeDelta({0, 140});
        row->AddComponent<Image>()->SetColor({0.9f, 0.85f, 0.7f, 1});
        row->AddComponent<Button>();
        auto* label = GameObject::CreateUI("Label", row)->AddComponent<TextLabel>();
        Rect(label->gameObject())->SetAnchors({0, 0}, {1, 1});
        // With stretched anchors the delta is relative to the row: 40 narrower and 20 lower, so
        // 120 high.
        Rect(label->gameObject())->SetSizeDelta({-40, -20});
        label->SetFontSize(48);
        label->SetText("Row " + std::to_string(i) + ": the quick brown fox jumps over the <color=#0000FF><link=\"l\">lazy dog</link></color>.\nSecond line.");
        if (!first) first = label;
    }
    return first;
}

void BM_UiFrame(benchmark::State& state) {
    Engine engine;
    // Declared after the engine, so it is destroyed before it.
    RenderSystem render(RenderDevice::CreateOffscreen(1024, 768));
    render.SetPresent(false);
    BuildPage();
    engine.Frame(1.0 / 60);  // lays out and rasterises the text once
    for (auto _ : state) engine.Frame(1.0 / 60);
    // Read after the loop, so the count is that of the last frame.
    state.SetLabel(std::to_string(render.lastFrame().drawn) + " draws");
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMillisecond);

// No RenderSystem is created here, so the difference from BM_UiFrame is the cost of drawing.
void BM_UiFrameNoDraw(benchmark::State& state) {
    Engine engine;
    BuildPage();
    engine.Frame(1.0 / 60);
    for (auto _ : state) engine.Frame(1.0 / 60);
}
BENCHMARK(BM_UiFrameNoDraw)->Unit(benchmark::kMillisecond);

void BM_PointerLookup(benchmark::State& state) {
    Engine engine;
    BuildPage();
    // Lays the page out first, so that the lookups meet rows in their final places.
    engine.Frame(1.0 / 60);
    EventSystem& events = EventSystem::Get();
    for (auto _ : state) benchmark::DoNotOptimize(events.Raycast({512, 500}));
}
BENCHMARK(BM_PointerLookup)->Unit(benchmark::kMicrosecond);

void BM_TextRasterisedAgain(benchmark::State& state) {
    Engine engine;
    RenderSystem render(RenderDevice::CreateOffscreen(1024, 768));
    render.SetPresent(false);
    TextLabel* label = BuildPage();
    engine.Frame(1.0 / 60);
    // Numbers the texts ("Changed 1", "Changed 2"), so no iteration sets the string already shown.
    int n = 0;
    for (auto _ : state) {
        label->SetText("Changed " + std::to_string(++n) + ": the quick brown fox jumps over the lazy dog.");
        // Draws without engine.Frame, which keeps the frame's logic out of the time; the figure
        // still covers a whole draw, not the label alone.
        render.DrawFrame();
    }
}
BENCHMARK(BM_TextRasterisedAgain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
