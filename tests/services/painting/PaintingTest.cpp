// Painting: brush stamps on a sprite's texture, vertex tinting on a mesh, brush and colour
// selectors and the palette's deselection.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/render/Assets.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "services/painting/BrushSelect.h"
#include "services/painting/ColorSelect.h"
#include "services/painting/ColorSelectGroup.h"
#include "services/painting/MeshPainter.h"
#include "services/effects/ObjectActivator.h"
#include "services/painting/SpritePainter.h"
#include "support/Harness.h"

using namespace engine;
using hayloft::test::Harness;

namespace {

const Color kGrey{0.5f, 0.5f, 0.5f, 1};
const Color kRed{1, 0, 0, 1};
// Zero alpha is what marks erasing: a stroke in this colour puts the source's colours back instead
// of painting, as the erasing test shows.
const Color kClear{0, 0, 0, 0};

// The name matters for brushes, because a brush is looked up by the name of its image. Pictures
// can leave it empty.
std::shared_ptr<Texture> Solid(int w, int h, Color c, const std::string& name = "") {
    auto t = Texture::Create(w, h);
    t->Fill(c);
    t->SetName(name);
    return t;
}

// A 100 x 100 pixel picture (1 x 1 unit at the origin, 100 pixels per unit), grey, painted with a
// brush; local point (u, 0) lands on pixel column 50 + 100 u.
struct Canvas {
    Harness h;
    GameObject* go = nullptr;
    SpritePainter* painter = nullptr;
    std::shared_ptr<Texture> source = Solid(100, 100, kGrey);

    // The draw callback edits the source before the scene is built, so the sprite and the
    // painter's working copy both start from the edited picture. The source is kept as the
    // reference that later pixel comparisons are made against.
    explicit Canvas(std::vector<SpritePainter::Brush> brushes, bool activateFirst = true,
                    const std::function<void(Texture&)>& draw = {}) {
        if (draw) draw(*source);
        h.BuildScene("Wall", [&](Scene&) {
            go = GameObject::Create("Wall");
            go->AddComponent<SpriteRenderer>()->SetSprite(Sprite::FromTexture(source));
            painter = go->AddComponent<SpritePainter>();
            painter->brushes = std::move(brushes);
            painter->activateFirstBrush = activateFirst;
            // Opaque black is the outline colour that strokes must leave alone. The grey source is
            // far from it, so a plain canvas can be painted everywhere.
            painter->ignoreColor = {0, 0, 0, 1};
        });
    }
    // The texture is fetched from the painter on each call rather than stored, since ResetSprite
    // gives the painter a new sprite.
    Texture& tex() const { return *painter->texture(); }
    // Pixels that differ from the source.
    std::set<std::pair<int, int>> Changed() const {
        // The comparison uses stored 8-bit values, so a pixel painted in exactly its source colour
        // does not count as changed.
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (tex().GetPixel32(x, y) != source->GetPixel32(x, y)) out.insert({x, y});
        return out;
    }
};

// The step is in local units, so 0.1 is 10 pixel columns on the canvas. A brush of size 1 marks a
// single pixel per stamp, which lets a test read the stamp positions straight from the changed
// pixels.
SpritePainter::Brush MakeBrush(int size, Color c = Color::white(), bool draggable = true, float step = 0.1f,
                               const std::string& name = "dot") {
    SpritePainter::Brush b;
    b.brushTexture = Solid(size, size, c, name);
    b.isDraggable = draggable;
    b.step = step;
    return b;
}

// Strokes in these tests run along local y = 0, which is pixel row 50, so a column number is
// enough to name a pixel.
std::set<std::pair<int, int>> Cols(std::initializer_list<int> xs) {
    std::set<std::pair<int, int>> out;
    for (int x : xs) out.insert({x, 50});
    return out;
}

// --- SpritePainter --------------------------------------------------------------------------

TEST(SpritePainterTest, StampsLieAtStepsAndAlwaysOneAtTheEnd) {
    struct Case {
        const char* what;
        bool draggable;
        // The stroke starts at local x 0 and ends here. With a step of 0.1, an end at 0.25 gives
        // stamps at 0, 0.1 and 0.2 plus one at the end itself: columns 50, 60, 70 and 75.
        float toX;
        std::set<std::pair<int, int>> expected;
    } cases[] = {
        {"single position: one stamp", true, 0.0f, Cols({50})},
        {"ends closer than the step: two stamps", true, 0.05f, Cols({50, 55})},
        {"longer stroke: every step, then the end", true, 0.25f, Cols({50, 60, 70, 75})},
        {"stamp tool ignores the far end", false, 0.3f, Cols({50})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new canvas for each case keeps the stamps of one stroke out of the next one's changed
        // set.
        Canvas canvas({MakeBrush(1, Color::white(), c.draggable)});
        canvas.painter->Paint({0, 0, 0}, {c.toX, 0, 0}, kRed, true);
        EXPECT_EQ(canvas.Changed(), c.expected);
        EXPECT_EQ(canvas.tex().GetPixel32(50, 50), (Color32{255, 0, 0, 255}));
        // Paint applies its own pixel changes, so the caller has no separate step to make them
        // visible.
        EXPECT_FALSE(canvas.tex().hasUnappliedChanges());
        EXPECT_EQ(canvas.source->GetPixel32(50, 50), Color32::From(kGrey)) << "the source stays pristine";
    }
}

TEST(SpritePainterTest, AStrokeUploadsItsWholeRegionOnce) {
    Canvas canvas({MakeBrush(4)});
    auto device = RenderDevice::CreateOffscreen(64, 64);
    ASSERT_TRUE(device);
    // The device receives the texture before the stroke, so that the byte count read below
    // describes the stroke's region and not the whole 100 x 100 picture.
    device->GpuTexture(canvas.tex());
    // Stamps 4 px wide centred on columns 50 to 80 cover columns 48..81: one upload of the whole
    // 34 x 4 band, not one of the last stamp.
    canvas.painter->Paint({0, 0, 0}, {0.3f, 0, 0}, kRed, false);
    // 34 columns by 4 rows at 4 bytes a pixel is 544 bytes. Uploading the last stamp alone would
    // give 4 * 4 * 4 = 64.
    EXPECT_EQ(canvas.tex().lastUploadBytes(), size_t{34 * 4 * 4});
}

TEST(SpritePainterTest, StrokeIsDroppedWhenAnEndIsOffTheSpriteOrNoBrushIsActive) {
    {
        Canvas canvas({MakeBrush(1)});
        // Local x 0.8 would be column 130. The start is on the sprite, yet nothing may be stamped
        // there either: the stroke is dropped whole, not clipped. The next call checks the same
        // with the ends swapped.
        canvas.painter->Paint({0, 0, 0}, {0.8f, 0, 0}, kRed, true);  // the sprite ends at 0.5
        canvas.painter->Paint({0.8f, 0, 0}, {0, 0, 0}, kRed, true);
        EXPECT_TRUE(canvas.Changed().empty());
    }
    Canvas idle({MakeBrush(1)}, false);
    // Without an active brush the step is the largest float rather than zero, and the painter
    // reports that it is not draggable. The literal below pins the same value down as a number.
    EXPECT_EQ(idle.painter->GetBrushStepSize(), std::numeric_limits<float>::max());
    EXPECT_EQ(idle.painter->GetBrushStepSize(), 3.4028235e38f);
    EXPECT_FALSE(idle.painter->GetIsBrushDraggable());
    idle.painter->Paint({0, 0, 0}, kRed, true);
    EXPECT_TRUE(idle.Changed().empty());
}

TEST(SpritePainterTest, TransparentAndOutlinePixelsAreNeverPainted) {
    Canvas canvas({MakeBrush(3)}, true, [](Texture& t) {
        t.SetPixel(49, 50, {1, 1, 1, 0});       // a hole in the picture (not outline-dark)
        t.SetPixel(51, 50, {0, 0, 0, 1});       // outline
        t.SetPixel(50, 51, {0.02f, 0, 0, 1});   // near-black, within the tolerance set below
    });
    // The near-black pixel differs from the ignored colour by about 0.02 in red, more than this
    // value, and must still count as outline. The tolerance is therefore not a plain limit on each
    // channel's difference.
    canvas.painter->ignoreMaxDiff = 0.01f;
    canvas.painter->Paint({0, 0, 0}, {0, 0.5f, 1, 1}, false);
    for (auto [x, y] : {std::pair{49, 50}, {51, 50}, {50, 51}})
        EXPECT_EQ(canvas.tex().GetPixel32(x, y), canvas.source->GetPixel32(x, y)) << x << "," << y;
    // The 3 x 3 stamp covers 9 pixels, and the hole and the two dark ones are skipped, which
    // leaves 6.
    EXPECT_EQ(canvas.Changed().size(), 6u);
}

TEST(SpritePainterTest, ErasingRestoresTheSourceOpaque) {
    // Half alpha in the source tells apart the two things erasing does: it restores the colour
    // channels but not the transparency.
    const Color translucent{0.2f, 0.4f, 0.6f, 0.5f};
    Canvas canvas({MakeBrush(3)}, true, [&](Texture& t) { t.SetPixel(50, 50, translucent); });
    canvas.painter->Paint({0, 0, 0}, kRed, false);
    EXPECT_EQ(canvas.tex().GetPixel32(50, 50), (Color32{255, 0, 0, 255})) << "painting makes pixels opaque";
    canvas.painter->Paint({0, 0, 0}, kClear, false);
    EXPECT_TRUE(canvas.painter->isClearColor());
    Color32 want = Color32::From(translucent);
    // The erased pixel keeps the full alpha that painting gave it, so it is not byte-equal to a
    // translucent source pixel and would still show up in Changed.
    want.a = 255;
    EXPECT_EQ(canvas.tex().GetPixel32(50, 50), want);
    // This is a corner of the 3 x 3 stamp, red after the first stroke. It shows that erasing
    // covers the whole brush area and not just the centre.
    EXPECT_EQ(canvas.tex().GetPixel32(49, 49), Color32::From(kGrey));
}

TEST(SpritePainterTest, HalfAlphaBrushHalvesTheDistanceEveryStamp) {
    Canvas canvas({MakeBrush(1, {1, 1, 1, 0.5f})}, true, [](Texture& t) { t.Fill(Color::white()); });
    // An alpha of 0.5 is 127.5 out of 255 and is stored as 128, so the weight is about 0.502.
    // Using 0.5 here would let the expected values drift from the stored ones.
    const float a = 128 / 255.0f;  // the brush image keeps 8 bits
    float expected = 1;
    for (int stamp = 0; stamp < 3; ++stamp) {
        canvas.painter->Paint({0, 0, 0}, {0, 0, 0, 1}, false);
        // Each stamp moves the pixel towards black by the weight times the remaining distance. In
        // 8-bit terms, white goes 255, 127, 63, 31.
        expected += a * (0 - expected);
        // Rounding has to happen inside the loop, because each stamp starts from the value already
        // stored in the texture.
        expected = std::lround(expected * 255) / 255.0f;  // stored as 8 bits between stamps
        Color got = canvas.tex().GetPixel(50, 50);
        // The tolerance is half of one 8-bit step, so a stored value that is off by one fails.
        EXPECT_NEAR(got.r, expected, 0.5 / 255) << "stamp " << stamp;
        EXPECT_EQ(got.a, 1);
    }
}

TEST(SpritePainterTest, ColourTableIsBuiltOncePerColour) {
    Canvas canvas({MakeBrush(2)});
    SpritePainter::Brush& brush = *canvas.painter->activeBrush();
    // The table is built on demand: it is null until the first stroke supplies a colour, while the
    // brush sizes are already known.
    EXPECT_EQ(brush.brushColors(), nullptr);
    EXPECT_EQ(brush.brushSize(), (SpritePainter::Size2{2, 2}));
    EXPECT_EQ(brush.brushHalfSize(), (SpritePainter::Size2{1, 1}));
    canvas.painter->Paint({0, 0, 0}, kRed, false);
    const auto* table = brush.brushColors();
    ASSERT_NE(table, nullptr);
    // Changing the image does not show until the colour changes or the table is forgotten.
    brush.brushTexture->Fill(kClear);
    canvas.painter->Paint({0, 0, 0}, kRed, false);
    // The same address after a second stroke in the same colour shows that the table was reused.
    // Its first entry is still opaque although the image is now clear.
    EXPECT_EQ(brush.brushColors(), table);
    EXPECT_EQ((*table)[0].a, 1);
    // Forgetting the table makes the next stroke build it from the cleared image, where each entry
    // is transparent. The sprite must be reset as well, or the red pixels of the earlier strokes
    // would still count as changed.
    brush.ResetColors();
    canvas.painter->ResetSprite();
    canvas.painter->Paint({0, 0, 0}, kRed, false);
    EXPECT_TRUE(canvas.Changed().empty());
}

TEST(SpritePainterTest, ResetSpriteShowsTheUnpaintedPictureAndPaintingStartsAgainFromIt) {
    Canvas canvas({MakeBrush(3)});
    canvas.painter->Paint({0, 0, 0}, kRed, false);
    auto painted = canvas.painter->GetSprite();
    canvas.painter->ResetSprite();
    EXPECT_NE(canvas.painter->GetSprite(), painted);
    EXPECT_EQ(canvas.painter->GetSprite()->texture(), canvas.painter->texture());
    EXPECT_TRUE(canvas.Changed().empty());
    // This stamp is centred on column 60 and covers columns 59 to 61, well clear of the first one.
    // The grey pixel at column 50 therefore proves that the first stroke is gone and was not
    // carried into the new picture.
    canvas.painter->Paint({0.1f, 0, 0}, kRed, false);
    EXPECT_EQ(canvas.Changed().size(), 9u);
    EXPECT_EQ(canvas.tex().GetPixel32(50, 50), Color32::From(kGrey));
    EXPECT_EQ(canvas.painter->srcTexture(), canvas.source);
}

TEST(SpritePainterTest, SetBrushReportsUnknownBrushesAndKeepsTheActiveOne) {
    // The two brushes differ in step and in draggability, so the getters reveal which one is
    // active.
    Canvas canvas({MakeBrush(1, Color::white(), true, 0.1f, "dot"), MakeBrush(3, Color::white(), false, 0.2f, "stamp")});
    canvas.painter->SetBrush("stamp");
    EXPECT_FALSE(canvas.painter->GetIsBrushDraggable());
    EXPECT_FLOAT_EQ(canvas.painter->GetBrushStepSize(), 0.2f);
    // Index 2 is one past the end of the two brushes. The call logs an error and changes nothing,
    // as does the unknown name below.
    canvas.painter->SetBrush(2);
    EXPECT_TRUE(canvas.h.HasLog(LogLevel::Error, "Index out of range!"));
    canvas.painter->SetBrush("Dot");  // names are case-sensitive
    EXPECT_TRUE(canvas.h.HasLog(LogLevel::Error, "Failed to find brush: Dot"));
    EXPECT_FLOAT_EQ(canvas.painter->GetBrushStepSize(), 0.2f);
    canvas.painter->SetBrush(0);
    EXPECT_FLOAT_EQ(canvas.painter->GetBrushStepSize(), 0.1f);
}

AudioSource* Sound(const char* name) {
    auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
    // Ten seconds of sound outlast the half-second waits in the test, so a source that is found
    // stopped was stopped by the painter and did not run out.
    const auto frames = static_cast<size_t>(10 * Mixer::kSampleRate);
    s->clip = std::make_shared<AudioClip>(name, 1, Mixer::kSampleRate, std::vector<float>(frames, 0.1f));
    return s;
}

TEST(SpritePainterTest, BrushSoundsRunWithTheStrokesAndStopOnBrushChange) {
    Canvas canvas({MakeBrush(1, Color::white(), true, 0.1f, "roller"), MakeBrush(1, Color::white(), false, 0.1f, "stamp")});
    AudioSource* roller = Sound("roller");
    AudioSource* stamp = Sound("stamp");
    canvas.painter->brushes[0].audio = roller;
    canvas.painter->brushes[1].audio = stamp;

    canvas.painter->Paint({0.9f, 0, 0}, kRed, true);
    EXPECT_FALSE(roller->isPlaying()) << "a dropped stroke makes no sound";
    canvas.painter->Paint({0, 0, 0}, kRed, true);
    EXPECT_TRUE(roller->isPlaying());
    canvas.h.StepSeconds(0.5);
    canvas.painter->Paint({0, 0, 0}, kRed, true);
    // After half a second of playing, a position above 0.3 means the second stroke left the sound
    // running. A restart would put it near zero.
    EXPECT_GT(roller->time(), 0.3f) << "a playing brush sound carries on";

    canvas.painter->SetBrush("stamp");
    EXPECT_FALSE(roller->isPlaying()) << "changing brush by name stops the old sound";
    canvas.painter->Paint({0, 0, 0}, kRed, true);
    canvas.h.StepSeconds(0.5);
    // The position must be well advanced first, otherwise the check for a restart below would pass
    // without one.
    ASSERT_GT(stamp->time(), 0.3f);
    canvas.painter->Paint({0, 0, 0}, kRed, true);
    EXPECT_LT(stamp->time(), 0.1f) << "a stamp tool restarts its sound every call";

    // Selecting by index differs from selecting by name: it switches the brush but does not stop
    // the previous brush's sound.
    canvas.painter->SetBrush(0);
    EXPECT_TRUE(stamp->isPlaying()) << "by index the old sound is left alone";
    canvas.painter->Paint({0, 0, 0}, kRed, true);
    // The argument chooses between pausing and stopping. The following call with false ends the
    // paused sound for good, so it is neither playing nor paused.
    canvas.painter->StopAudio(true);
    EXPECT_TRUE(roller->isPaused());
    canvas.painter->StopAudio(false);
    EXPECT_FALSE(roller->isPlaying());
    EXPECT_FALSE(roller->isPaused());
}

TEST(SpritePainterTest, PivotAndWorldPositionsFollowTheSprite) {
    // The picture is not square, so a pivot given in pixels, here 25 and 50, could not be mistaken
    // for the expected fractions 0.25 and 1.
    auto t = Solid(100, 50, kGrey);
    EXPECT_EQ(SpritePainter::GetSpritePivot(*Sprite::FromTexture(t, {0.25f, 1})), (Vector2{0.25f, 1}));
    // A painter away from the origin takes world positions through its transform.
    Canvas canvas({MakeBrush(1)});
    // With the object at x 3, world x 3.1 is local 0.1, which is column 60. World coordinates used
    // as local ones would fall off the sprite and paint nothing.
    canvas.go->transform()->SetPosition({3, 2, 0});
    canvas.painter->Paint({3.1f, 2, 0}, kRed, true);
    EXPECT_EQ(canvas.Changed(), Cols({60}));
}

TEST(SpritePainterTest, SharedBrushArtLoadsWithItsNameAndAlpha) {
    auto round = Assets::LoadTexture(Application::assetPath() + "/art/painting/brush_round.svg");
    ASSERT_TRUE(round);
    SpritePainter::Brush b;
    b.brushTexture = round;
    // This brush belongs to no painter, so the test prepares it by hand before reading its name
    // and size.
    b.Setup();
    EXPECT_EQ(b.name(), "brush_round");
    EXPECT_GT(b.brushSize().x, 0);
    b.SetColor(kRed);
    const auto& table = *b.brushColors();
    const int w = b.brushSize().x, h = b.brushSize().y;
    EXPECT_EQ(table[0].a, 0) << "corners are transparent";
    // The table is stored row by row, so the pixel at x, y is entry x + y * w. The middle gets a
    // small tolerance, while the red channel comes straight from the paint colour and is compared
    // exactly.
    EXPECT_NEAR(table[w / 2 + (h / 2) * w].a, 1, 0.01) << "the middle is solid";
    EXPECT_EQ(table[w / 2 + (h / 2) * w].r, 1);
}

// --- MeshPainter ----------------------------------------------------------------------------

// A 9 x 9 grid of vertices half a unit apart over [x0, x0 + 4] x [-2, 2], plus one vertex off the plane.
struct Sheet {
    Harness h;
    GameObject* go = nullptr;
    MeshPainter* painter = nullptr;
    // The renderer shares this mesh and the painter writes its colours into it, so the tests read
    // the results directly from here.
    std::shared_ptr<Mesh> mesh = Mesh::Create("Body");

    explicit Sheet(float x0 = -2, Color start = Color::white()) {
        std::vector<Vector3> v;
        for (int r = 0; r < 9; ++r)
            for (int k = 0; k < 9; ++k) v.push_back({x0 + k * 0.5f, -2 + r * 0.5f, 0});
        // The extra vertex sits over the middle of the sheet, half a unit off the plane. It is
        // added last, so its colour is the last entry of the mesh's colours.
        v.push_back({x0 + 2, 0, 0.5f});
        mesh->SetVertices(v);
        h.BuildScene("Garage", [&](Scene&) {
            go = GameObject::Create("Car");
            go->AddComponent<MeshRenderer>()->SetSharedMesh(mesh);
            painter = go->AddComponent<MeshPainter>();
            painter->startColor = start;
        });
    }
    // Exact comparison works because the grid coordinates are multiples of 0.5, which floats hold
    // without rounding. A position that is not on the grid records a test failure and yields a
    // default colour.
    Color At(float x, float y) const {
        const auto& v = mesh->vertices();
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] == Vector3{x, y, 0}) return mesh->colors()[i];
        ADD_FAILURE() << "no vertex at " << x << "," << y;
        return {};
    }
};

TEST(MeshPainterTest, PlainStrokeReplacesColoursWithinTheWorkingRadius) {
    Sheet sheet;
    const Color blue{0, 0, 1, 1};
    EXPECT_TRUE(sheet.painter->ApplyColor({0, 0, 0}, {0, 0, 0}, 8, blue, false));  // radius 8 -> 1 unit
    EXPECT_EQ(sheet.At(0, 0), blue);
    EXPECT_EQ(sheet.At(1, 0), blue) << "the rim is inclusive";
    EXPECT_EQ(sheet.At(0.5f, 0.5f), blue);
    // This vertex is about 1.12 from the centre and stays white, while the one at 0.5, 0.5 is
    // about 0.71 away and is painted.
    EXPECT_EQ(sheet.At(1, 0.5f), Color::white());
    EXPECT_EQ(sheet.At(1.5f, 0), Color::white());
    // The vertex is only 0.5 from the stroke's centre, inside the working radius of 1, so distance
    // alone would not exclude it.
    EXPECT_EQ(sheet.mesh->colors().back(), Color::white()) << "a vertex off the plane is never painted";
}

TEST(MeshPainterTest, BlendedStrokeWithEqualEndsStampsTwice) {
    Sheet sheet;
    const Color black{0, 0, 0, 1};
    ASSERT_TRUE(sheet.painter->ApplyColor({0, 0, 0}, {0, 0, 0}, 8, black, true));
    // Centre moves 25 % per stamp, rim 6.25 %; twice each.
    EXPECT_NEAR(sheet.At(0, 0).r, 0.75f * 0.75f, 1e-5);
    // Both stamps blend towards black, so the factors multiply: 0.75 twice leaves 0.5625 at the
    // centre, and 0.9375 twice leaves about 0.879 on the rim.
    EXPECT_NEAR(sheet.At(1, 0).r, 0.9375f * 0.9375f, 1e-5);
    EXPECT_NEAR(sheet.At(0, 0).a, 1, 1e-6);
    EXPECT_EQ(sheet.At(1.5f, 0), Color::white());
}

TEST(MeshPainterTest, StrokeFarFromEveryVertexLeavesTheMeshUntouched) {
    Sheet sheet;
    const uint64_t version = sheet.mesh->version();
    EXPECT_FALSE(sheet.painter->ApplyColor({10, 10, 0}, {12, 10, 0}, 8, kRed, false));
    // A stroke that reaches no vertex returns false and leaves the version alone, so the mesh is
    // not marked as changed for nothing.
    EXPECT_EQ(sheet.mesh->version(), version);
    EXPECT_FALSE(sheet.painter->ApplyColor({0, 0, 0}, {1, 0, 0}, 0, kRed, false)) << "no radius, no stroke";
}

TEST(MeshPainterTest, GridIsCentredOnTheLocalOrigin) {
    // The sheet spans x 0..4, but the 4 cells span -2..2: vertices beyond x 2 are never found.
    Sheet sheet(0);
    // The call still returns true, because the part of the stroke inside the grid reaches
    // vertices. Those at 2.5 and 3.5 lie on the stroke itself and stay white only because no cell
    // holds them.
    EXPECT_TRUE(sheet.painter->ApplyColor({1.5f, 0, 0}, {3.5f, 0, 0}, 8, kRed, false));
    EXPECT_EQ(sheet.At(1.5f, 0), kRed);
    EXPECT_EQ(sheet.At(2, 0), kRed);
    EXPECT_EQ(sheet.At(2.5f, 0), Color::white());
    EXPECT_EQ(sheet.At(3.5f, 0), Color::white());
    ASSERT_EQ(sheet.painter->searchGrid().size(), 16u);
    // The 16 cells are 4 by 4, each one unit wide, so the first spans -2 to -1 on both axes and
    // has its centre at -1.5.
    EXPECT_EQ(sheet.painter->searchGrid()[0].first.center, (Vector3{-1.5f, -1.5f, 0}));
}

TEST(MeshPainterTest, StartColourOnCreationResetToWhite) {
    const Color yellow{1, 1, 0, 1};
    Sheet sheet(-2, yellow);
    EXPECT_EQ(sheet.At(-2, -2), yellow);
    sheet.painter->ApplyColor({0, 0, 0}, {0, 0, 0}, 8, kRed, false);
    // Reset goes to white and not back to the start colour. The yellow start makes the difference
    // visible, also on vertices the red stroke never touched.
    sheet.painter->Reset();
    for (const Color& c : sheet.mesh->colors()) EXPECT_EQ(c, Color::white());
}

// --- Selectors and the palette --------------------------------------------------------------

struct Palette {
    Harness h;
    ColorSelectGroup* group = nullptr;
    ColorSelect* red = nullptr;
    ColorSelect* blue = nullptr;
    GameObject* highlight = nullptr;
    // Announcements are kept in the order they arrive, including null ones, which stand for no
    // colour being chosen.
    std::vector<ColorSelect*> heard;

    Palette() {
        h.BuildScene("Palette", [&](Scene&) {
            GameObject* go = GameObject::Create("Palette");
            auto pot = [&](const char* name, float x, Color c) {
                // The pots are children of the object that carries the group, and the group finds
                // both of them without being given a list.
                GameObject* p = GameObject::Create(name, go);
                p->transform()->SetPosition({x, 1, 0});
                auto* s = p->AddComponent<ColorSelect>();
                s->color = c;
                return s;
            };
            red = pot("Red", -1, kRed);
            blue = pot("Blue", 1, {0, 0, 1, 1});
            highlight = GameObject::Create("Highlight", go);
            group = go->AddComponent<ColorSelectGroup>();
            group->selectedBg = highlight->transform();
        });
        // The event is static and shared by all colour selectors, so this listener outlives the
        // scene unless it is removed. It captures this, which is why the destructor must take it
        // off. Listening starts after the scene is built, so announcements made during building
        // are not recorded.
        InputSelector<ColorSelect>::OnSelect.Add(this, [this](ColorSelect* c) { heard.push_back(c); });
    }
    ~Palette() { InputSelector<ColorSelect>::OnSelect.Remove(this); }
};

TEST(ColorSelectGroupTest, SecondTapDeselectsAndAnnouncesNoColourAtTheEndOfTheFrame) {
    Palette p;
    ASSERT_EQ(p.group->GetColorSelects().size(), 2u);
    EXPECT_FALSE(p.highlight->activeSelf()) << "nothing chosen at the start";
    p.h.Step();
    EXPECT_TRUE(p.heard.empty()) << "no announcement when nothing was chosen";

    p.red->InvokeSelect(true);
    EXPECT_EQ(p.group->lastSelected.get(), p.red);
    EXPECT_TRUE(p.highlight->activeSelf());
    EXPECT_EQ(p.highlight->transform()->position(), (Vector3{-1, 1, 0}));
    EXPECT_EQ(p.red->GetColor(), kRed);

    // The group must not take a null announcement as a deselection, or its own message at the end
    // of the frame would act on it again. The recorder hears this one too, which is one reason the
    // list is cleared before the second tap.
    InputSelector<ColorSelect>::OnSelect.Raise(nullptr);  // an empty announcement while chosen
    EXPECT_EQ(p.group->lastSelected.get(), p.red);

    p.blue->InvokeSelect(true);
    EXPECT_EQ(p.highlight->transform()->position(), (Vector3{1, 1, 0}));
    p.heard.clear();
    // The second tap on the chosen pot still announces the pot itself at once. The group clears
    // its choice and hides the highlight straight away, and only the null announcement is left for
    // the next step.
    p.blue->InvokeSelect(true);
    EXPECT_EQ(p.group->lastSelected.get(), nullptr);
    EXPECT_FALSE(p.highlight->activeSelf());
    EXPECT_EQ(p.heard, (std::vector<ColorSelect*>{p.blue})) << "the empty announcement waits for the frame's end";
    p.h.Step();
    EXPECT_EQ(p.heard, (std::vector<ColorSelect*>{p.blue, nullptr}));
    p.h.Step(3);
    EXPECT_EQ(p.heard.size(), 2u) << "announced once";
}

TEST(ColorSelectGroupTest, ADisabledPaletteIgnoresSelections) {
    Palette p;
    p.group->SetEnabled(false);
    p.red->InvokeSelect(true);
    EXPECT_EQ(p.group->lastSelected.get(), nullptr);
    // The same tap is repeated after enabling, which shows that the group takes up selections
    // again and that the earlier one was ignored, not queued.
    p.group->SetEnabled(true);
    p.red->InvokeSelect(true);
    EXPECT_EQ(p.group->lastSelected.get(), p.red);
}

TEST(BrushSelectTest, SelectionShowsItsVisualsAndAnnouncesTheImage) {
    Harness h;
    BrushSelect* button = nullptr;
    GameObject *visuals = nullptr, *otherHighlight = nullptr;
    auto image = Solid(4, 4, Color::white(), "stamp_star");
    h.BuildScene("Brushes", [&](Scene&) {
        GameObject* go = GameObject::Create("Star");
        visuals = GameObject::Create("Selected", go);
        // The visuals start hidden and the other highlight starts shown, so both checks at the end
        // need a real change made by the selection.
        visuals->SetActive(false);
        otherHighlight = GameObject::Create("OtherSelected");
        auto* activator = go->AddComponent<ObjectActivator>();
        activator->deactivateObjects.push_back(otherHighlight);
        button = go->AddComponent<BrushSelect>();
        button->brushTexture = image;
        button->activator = activator;
        button->selectedVisuals = visuals;
    });
    Texture* heard = nullptr;
    // The address of the local variable serves as the listener's key. The listener must be removed
    // before the function ends, because the static event would otherwise keep a reference to a
    // dead variable.
    InputSelector<Texture>::OnSelect.Add(&heard, [&](Texture* t) { heard = t; });
    button->InvokeSelect(true);
    InputSelector<Texture>::OnSelect.Remove(&heard);
    EXPECT_EQ(heard, image.get());
    EXPECT_TRUE(visuals->activeSelf());
    EXPECT_FALSE(otherHighlight->activeSelf());
}

}  // namespace
