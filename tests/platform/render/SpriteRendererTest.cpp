/*
 * Checks the rendering side of the engine: sorting layers, per-renderer materials, sprite
 * geometry, the SVG asset cache and mesh validation. The tests built on the RenderTest fixture
 * share one pattern: h.BuildScene runs a lambda that creates the objects, raw pointers captured
 * there are used afterwards, and h.Step or render->Capture lets the engine act on later changes.
 * Results are read back as bounds, pixels, log entries or cache counts. Assets and SceneManager
 * are reached through static calls, so cache counts depend on the order of loads, releases and
 * scene changes within a test.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/SortingLayer.h"

namespace hayloft::test {
namespace {

using engine::Color32;

TEST(SortingLayerTest, FixedListInDrawOrder) {
    // The position in this array is the expected ID, so Background is 0 and UI Overlay is 6.
    // Inserting or moving a layer shifts the IDs after it and has to be matched here.
    const char* names[] = {"Background", "Default", "Foreground", "Effects", "Drag", "UI", "UI Overlay"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(engine::SortingLayer::NameToID(names[i]), i);
        EXPECT_EQ(engine::SortingLayer::IDToName(i), names[i]);
    }
    // -1 cannot be mistaken for a layer, because the real IDs start at 0.
    EXPECT_EQ(engine::SortingLayer::NameToID("Nope"), -1);
    EXPECT_EQ(engine::SortingLayer::IDToName(99), "");
}

TEST_F(RenderTest, UnknownSortingLayerWarnsAndUsesDefault) {
    engine::SpriteRenderer* r = nullptr;
    // Starting on Foreground makes the fallback visible: a setter that merely ignored the unknown
    // name would leave Foreground in place and fail the check.
    h.BuildScene("S", [&](engine::Scene&) { r = MakeSprite("A", "red.svg", {0, 0, 0}, "Foreground"); });
    r->SetSortingLayerName("Nope");
    EXPECT_EQ(r->sortingLayerName(), "Default");
    EXPECT_TRUE(h.HasLog(engine::LogLevel::Warning, "Unknown sorting layer: Nope"));
    // 42 lies outside the IDs 0 to 6. The renderer is already on Default by now, so the logged
    // warning is what shows that the bad ID was noticed.
    r->SetSortingLayerID(42);
    EXPECT_EQ(r->sortingLayerID(), engine::SortingLayer::kDefaultID);
    EXPECT_TRUE(h.HasLog(engine::LogLevel::Warning, "Unknown sorting layer id: 42"));
}

TEST_F(RenderTest, InstanceMaterialIsCopiedOnFirstUseAndCopiesGetTheirOwn) {
    engine::SpriteRenderer *a = nullptr, *b = nullptr;
    auto shared = engine::Material::Create("Appear");
    shared->SetFloat("_CutoffHeight", 2);
    h.BuildScene("S", [&](engine::Scene&) {
        a = MakeSprite("A", "red.svg", {0, 0, 0});
        b = MakeSprite("B", "red.svg", {1, 0, 0});
        a->SetSharedMaterial(shared);
        b->SetSharedMaterial(shared);
    });
    // The first material() call replaces a's shared material with a private copy, and from then on
    // a->sharedMaterial() returns that copy. The keyword therefore lands on a alone, while b keeps
    // the original.
    a->material()->EnableKeyword("INVERSE");
    EXPECT_NE(a->sharedMaterial(), shared);
    EXPECT_FALSE(shared->IsKeywordEnabled("INVERSE"));
    EXPECT_FLOAT_EQ(a->material()->GetFloat("_CutoffHeight"), 2) << "the instance starts as a copy";
    EXPECT_EQ(b->sharedMaterial(), shared);
    EXPECT_EQ(a->material(), a->material()) << "one instance per renderer";

    // A copy of the object shares the instance until it asks for its own.
    auto* copy = engine::Instantiate(a);
    EXPECT_EQ(copy->sharedMaterial(), a->sharedMaterial());
    copy->material()->SetFloat("_CutoffHeight", 7);
    // Had the copied object still been using a's instance, this would read the 7 just written.
    EXPECT_FLOAT_EQ(a->material()->GetFloat("_CutoffHeight"), 2);

    // Named properties: the cut-off goes to the renderer's own material.
    EXPECT_TRUE(b->SetNamedProperty("_CutoffHeight", 0.5f));
    EXPECT_FLOAT_EQ(shared->GetFloat("_CutoffHeight"), 2);
    engine::PropertyValue v;
    // An assertion rather than an expectation, because std::get<float> below throws if v holds
    // another type.
    ASSERT_TRUE(b->GetNamedProperty("_CutoffHeight", v));
    EXPECT_FLOAT_EQ(std::get<float>(v), 0.5f);
    // This name reaches the renderer's own colour instead of a material property, so the same call
    // serves both kinds.
    EXPECT_TRUE(b->SetNamedProperty("color", engine::Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(b->color(), (engine::Color{1, 0, 0, 0.5f}));
}

TEST_F(RenderTest, CutoffHeightFollowsTheMaterialEachFrame) {
    engine::SpriteRenderer* r = nullptr;
    h.BuildScene("S", [&](engine::Scene&) {
        MakeCamera();
        r = MakeSprite("Stem", "column.svg", {0, 0, 0});  // 1 x 2 units, foot at y = -1
    });
    r->material()->SetFloat("_CutoffHeight", 0);
    auto shot = render->Capture();
    // Rows count upwards from the bottom, so this point is in the lower half of the column.
    // Reading the dark background there proves that the column is hidden, not merely shortened.
    EXPECT_TRUE(Near(shot->GetPixel32(512, 384 - 40), {26, 26, 26, 255})) << "height 0 shows nothing";
    // The cut-off is measured from the foot: -1 + 1.5 = 0.5. Rows 404 and 414 lie on either side
    // of that edge, the lower one still sprite and the upper one background.
    r->material()->SetFloat("_CutoffHeight", 1.5f);  // up to y = 0.5
    shot = render->Capture();
    EXPECT_TRUE(Near(shot->GetPixel32(512, 384 + 20), {255, 0, 255, 255}));
    EXPECT_TRUE(Near(shot->GetPixel32(512, 384 + 30), {26, 26, 26, 255}));
}

TEST_F(RenderTest, WorldBoundsFollowTransformPivotAndFlip) {
    engine::SpriteRenderer* r = nullptr;
    h.BuildScene("S", [&](engine::Scene&) { r = MakeSprite("A", "halves.svg", {1, 2, 0}); });  // 2 x 1 units
    engine::Bounds b = r->bounds();
    // Extents are half sizes, so 2 x 1 units give 1 and 0.5 around the position.
    EXPECT_NEAR(b.center.x, 1, 1e-4f);
    EXPECT_NEAR(b.extents.x, 1, 1e-4f);
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-4f);
    r->transform()->SetEulerAngles({0, 0, 90});
    // Scale applies before rotation: the half width 1 becomes 2 and is then turned upright, giving
    // extents 0.5 and 2. Rotating first and scaling afterwards would give 1 and 1.
    r->transform()->SetLocalScale({2, 1, 1});
    b = r->bounds();
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-4f);
    EXPECT_NEAR(b.extents.y, 2, 1e-4f);

    // A foot pivot: the sprite stands on its position; flipY hangs it below.
    auto sprite = engine::Sprite::FromTexture(r->sprite()->texture(), {0.5f, 0});
    r->SetSprite(sprite);
    // Rotation and scale go back to neutral so that only the new pivot affects the bounds.
    r->transform()->SetEulerAngles({0, 0, 0});
    r->transform()->SetLocalScale({1, 1, 1});
    EXPECT_NEAR(r->bounds().min().y, 2, 1e-4f);
    // The flip mirrors about the pivot, not the centre: the sprite covered y 2 to 3 and now covers
    // 1 to 2, so its top is at the position.
    r->SetFlipY(true);
    EXPECT_NEAR(r->bounds().max().y, 2, 1e-4f);
}

TEST(SpriteTest, RectPivotAndSizeFromTheTexture) {
    auto t = engine::Texture::Create(300, 200);
    // Rect and texture are in pixels, the pivot is a fraction of the rect. The width is 100 / 100
    // = 1 unit, the pivot 0.25 * 100 = 25 pixels, the UV origin 100 / 300 and 50 / 200, and the
    // centre lies 0.5 - 0.25 = 0.25 units right of the pivot.
    auto s = engine::Sprite::Create(t, engine::Rect{100, 50, 100, 100}, {0.25f, 0.5f}, 100);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->worldSize().x, 1);
    EXPECT_FLOAT_EQ(s->pivot().x, 25);
    engine::Rect uv = s->uvRect();
    EXPECT_FLOAT_EQ(uv.x, 1.0f / 3);
    EXPECT_FLOAT_EQ(uv.y, 0.25f);
    EXPECT_NEAR(s->bounds().center.x, 0.25f, 1e-5f);

    // A texture rasterised at half scale: the rect is in its pixels, the world size is unchanged.
    auto half = engine::Texture::Create(150, 100);
    half->SetRasterScale(0.5f);
    // 100 pixels per unit at scale 0.5 become 50 in the texture's own pixels, so a rect 50 wide
    // still spans one unit.
    auto hs = engine::Sprite::Create(half, engine::Rect{50, 25, 50, 50}, {0.5f, 0.5f}, 100);
    EXPECT_FLOAT_EQ(hs->worldSize().x, 1);
    EXPECT_FLOAT_EQ(hs->rect().width, 50);
    EXPECT_FLOAT_EQ(hs->texturePixelsPerUnit(), 50);
}

TEST_F(RenderTest, AssetsCacheSharesTexturesAndReleasesUnusedOnUnload) {
    std::shared_ptr<engine::Sprite> keep;
    h.BuildScene("Level", [&](engine::Scene&) {
        MakeSprite("A", "red.svg", {0, 0, 0});
        MakeSprite("B", "red.svg", {1, 0, 0});
        MakeSprite("C", "blue.svg", {2, 0, 0});
    });
    auto* a = engine::GameObject::Find("A")->GetComponent<engine::SpriteRenderer>();
    auto* b = engine::GameObject::Find("B")->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(a->sprite()->texture(), b->sprite()->texture());
    EXPECT_EQ(a->sprite()->texture()->width(), 100) << "200 px art at the 768 px screen's half scale";
    // Three sprites but two pictures, since A and B share red.
    EXPECT_EQ(engine::Assets::cachedCount(), 2);
    // Holding the sprite keeps its texture in use after the scene that showed it has gone.
    keep = engine::GameObject::Find("C")->GetComponent<engine::SpriteRenderer>()->sprite();

    engine::SceneManager::CreateScene("Other");
    engine::SceneManager::UnloadSceneAsync(engine::SceneManager::GetSceneAt(0)->name());
    // The unload is asynchronous, so a frame runs before the cache is counted.
    h.Step();
    EXPECT_EQ(engine::Assets::cachedCount(), 1) << "red freed, blue still held";
    keep.reset();
    // Letting go of the last reference does not empty the cache; this call does, and returns how
    // many entries it freed.
    EXPECT_EQ(engine::Assets::ReleaseUnused(), 1);

    EXPECT_EQ(engine::Assets::LoadSprite("art/none.svg"), nullptr);
    EXPECT_TRUE(h.HasLog(engine::LogLevel::Error, "Missing asset: art/none.svg"));
}

TEST_F(RenderTest, PreparedArtIsTakenReadyByTheSceneThatLoadsIt) {
    // A folder's art made ahead: the scene takes the very pixels a load of its own would make.
    engine::Assets::Prepare(RenderFixturePath(""));
    engine::Assets::FinishPreparing();
    // Kept so that the later counts can be stated relative to the folder's size.
    const int prepared = engine::Assets::preparedCount();
    EXPECT_EQ(prepared, 7) << "every SVG of the folder";
    EXPECT_EQ(engine::Assets::cachedCount(), 0) << "held apart from the cache until taken";
    std::shared_ptr<engine::Texture> halves;
    h.BuildScene("Prepared", [&](engine::Scene&) { halves = engine::Assets::LoadTexture(RenderFixturePath("halves.svg")); });
    ASSERT_NE(halves, nullptr);
    // Loaded straight from the file at the same size, giving pixels that owe nothing to the
    // preparation.
    auto direct = engine::Texture::LoadSVG(RenderFixturePath("halves.svg"), halves->width(), halves->height());
    EXPECT_EQ(halves->width(), std::lround(halves->authoredSize().x * engine::Assets::rasterScale()));
    EXPECT_EQ(halves->GetPixels32(), direct->GetPixels32());
    EXPECT_EQ(engine::Assets::preparedCount(), 0) << "what the scene did not take goes once it has loaded";

    // Art the coming scene shares with the one leaving survives the unloading in between.
    std::shared_ptr<engine::Texture> red = engine::Assets::LoadTexture(RenderFixturePath("red.svg"));
    // Red is prepared while it is still in use. Its last holder then lets go and the cache is
    // purged, yet the prepared count must stay at 1.
    engine::Assets::Prepare(RenderFixturePath("red.svg"));
    red.reset();
    engine::Assets::ReleaseUnused();
    EXPECT_EQ(engine::Assets::preparedCount(), 1);

    // A new raster scale makes prepared pictures the wrong size: they go.
    engine::Assets::Prepare(RenderFixturePath("blue.svg"));
    engine::Assets::FinishPreparing();
    // Red from the step above plus blue.
    EXPECT_EQ(engine::Assets::preparedCount(), 2);
    const float scale = engine::Assets::rasterScale();
    engine::Assets::SetRasterScale(scale * 2);
    EXPECT_EQ(engine::Assets::preparedCount(), 0);
    // Put back because the sizes computed below rely on this scale.
    engine::Assets::SetRasterScale(scale);

    // Pictures named apart (by a whole path or how it ends) are left out; a load at a size of
    // its own takes a prepared picture of just that size (a scene's edge art at the screen's
    // scale), with the same pixels.
    engine::Assets::Clear();
    engine::Assets::Prepare(RenderFixturePath(""), {RenderFixturePath("red.svg"), "/yellow.svg"});
    engine::Assets::FinishPreparing();
    EXPECT_EQ(engine::Assets::preparedCount(), prepared - 2);
    // This h hides the one used for scenes above until the test ends.
    float w = 0, h = 0;
    ASSERT_TRUE(engine::Texture::ReadSVGSize(RenderFixturePath("blue.svg"), w, h));
    const int width = static_cast<int>(std::lround(w * scale));
    // A precondition on the art: the height derived from the rounded width must equal the height
    // rounded on its own, or the sized load below would not match the prepared picture.
    ASSERT_EQ(static_cast<int>(std::ceil(h * (static_cast<float>(width) / w))), std::lround(h * scale));
    auto sized = engine::Assets::LoadTexture(RenderFixturePath("blue.svg"), width, 0);
    ASSERT_TRUE(sized);
    EXPECT_EQ(engine::Assets::preparedCount(), prepared - 3) << "taken";
    auto made = engine::Texture::LoadSVG(RenderFixturePath("blue.svg"), width, 0);
    EXPECT_EQ(sized->width(), made->width());
    EXPECT_EQ(sized->height(), made->height());
    EXPECT_EQ(sized->GetPixels32(), made->GetPixels32());
    // Another size is made anew.
    auto other = engine::Assets::LoadTexture(RenderFixturePath("green.svg"), width + 3, 0);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->width(), width + 3);
    // The prepared green has a different width, so it stays where it is: 7 - 3 = 4 remain.
    EXPECT_EQ(engine::Assets::preparedCount(), prepared - 3);
    engine::Assets::Clear();
}

TEST_F(RenderTest, ResizedScreenRerasterisesSvgOnceSettledButNotPaintedTextures) {
    std::shared_ptr<engine::Texture> plain, painted;
    h.BuildScene("S", [&](engine::Scene&) {
        plain = engine::Assets::LoadTexture(RenderFixturePath("red.svg"));
        painted = engine::Assets::LoadTexture(RenderFixturePath("blue.svg"));
    });
    // Writing one pixel is enough to mark the texture as painted; redrawing it from the SVG would
    // lose that pixel.
    painted->SetPixel(0, 0, {1, 1, 1, 1});
    auto sprite = engine::Sprite::FromTexture(plain);
    render->Resize(2048, 1536);
    h.Step();
    EXPECT_EQ(plain->width(), 100) << "a window still being resized draws the old pictures stretched";
    h.StepSeconds(engine::RenderSystem::kSettleSeconds);
    // The screen height doubled from 768 to 1536, so 100 pixels become 200, while the world size
    // below stays at 2 units.
    EXPECT_EQ(plain->width(), 200);
    EXPECT_EQ(painted->width(), 100) << "a painted texture keeps its pixel grid";
    EXPECT_FLOAT_EQ(sprite->worldSize().x, 2);
    EXPECT_FLOAT_EQ(sprite->rect().width, 200) << "the sprite shows the whole of the new picture";
    // Smaller again: the art is made small again too, as a window started at that size has it.
    render->Resize(768, 576);
    h.StepSeconds(engine::RenderSystem::kSettleSeconds + 0.02);
    // 576 / 768 of the original 100 pixels is 75.
    EXPECT_EQ(plain->width(), 75);
    EXPECT_FLOAT_EQ(sprite->rect().height, static_cast<float>(plain->height()));
    render->Resize(1024, 768);
}

TEST_F(RenderTest, MeshWithBadIndicesIsReportedOnceAndNotDrawn) {
    auto mesh = engine::Mesh::Create("Broken");
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Three vertices allow the indices 0 to 2, so 5 is out of range.
    mesh->SetTriangles({0, 1, 5});
    engine::MeshRenderer* r = nullptr;
    h.BuildScene("S", [&](engine::Scene&) {
        MakeCamera();
        r = engine::GameObject::Create("M")->AddComponent<engine::MeshRenderer>();
        r->SetSharedMesh(mesh);
    });
    // Several frames give the warning a chance to repeat; the count must still be 1.
    h.Step(3);
    EXPECT_EQ(h.CountLogs("Mesh Broken has triangle indices outside its vertices"), 1);
    // Bounds come from the vertices, which run from 0 to 1 in x, so they hold even though the
    // triangles are rejected.
    EXPECT_NEAR(r->bounds().extents.x, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace hayloft::test
