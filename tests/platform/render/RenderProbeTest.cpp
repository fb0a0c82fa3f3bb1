// A fixture scene drawn headless and checked by pixel probes at known places.
#include <gtest/gtest.h>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFixture.h"

namespace hayloft::test {
namespace {

using engine::Color32;
using engine::Vector2;

const Color32 kBackground{26, 26, 26, 255};
const Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255};
const Color32 kMagenta{255, 0, 255, 255};

class RenderProbeTest : public RenderTest {
protected:
    void BuildFixture() {
        h.BuildScene("Probes", [this](engine::Scene&) {
            MakeCamera();
            // Layers beat orders: the front one is made first and has the lower order.
            MakeSprite("RedFront", "red.svg", {-6, 4, 0}, "Foreground", -5);
            MakeSprite("BlueBack", "blue.svg", {-7, 4, 0}, "Background", 100);
            // Orders within a layer: the higher order wins although it was made first.
            MakeSprite("GreenHigh", "green.svg", {-2, 4, 0}, "Default", 5);
            MakeSprite("YellowLow", "yellow.svg", {-1.5f, 4, 0}, "Default", 1);
            // Same layer and order: the nearer one wins although it was made first.
            MakeSprite("RedNear", "red.svg", {2, 4, 0});
            MakeSprite("BlueFar", "blue.svg", {2.5f, 4, 5});

            // Rotated a quarter turn anticlockwise and scaled 1.5: red half below, blue above.
            auto* turned = MakeSprite("Turned", "halves.svg", {-4, -3, 0});
            turned->transform()->SetEulerAngles({0, 0, 90});
            turned->transform()->SetLocalScale({1.5f, 1.5f, 1});

            // Cut off at half height: the lower half stays, and with INVERSE the upper half.
            auto cutoff = engine::Material::Create("Cutoff");
            cutoff->SetFloat("_CutoffHeight", 1.0f);
            auto* lower = MakeSprite("CutLower", "column.svg", {1, -3, 0});
            lower->SetSharedMaterial(cutoff);
            auto* upper = MakeSprite("CutUpper", "column.svg", {3, -3, 0});
            upper->SetSharedMaterial(cutoff->Copy());
            upper->sharedMaterial()->EnableKeyword("INVERSE");
            // Lying on its side the quad is clipped as geometry: only the lower half of its height.
            auto* lying = MakeSprite("CutLying", "column.svg", {6, -3, 0});
            lying->transform()->SetEulerAngles({0, 0, 90});
            auto lyingCut = cutoff->Copy();
            lyingCut->SetFloat("_CutoffHeight", 0.5f);
            lying->SetSharedMaterial(lyingCut);

            // Tint and flip.
            MakeSprite("Tinted", "yellow.svg", {-7, 0, 0})->SetColor({1, 0.5f, 1, 1});
            MakeSprite("Flipped", "halves.svg", {-1, 0, 0})->SetFlipX(true);

            // Not drawn: a disabled renderer and an inactive object.
            MakeSprite("Disabled", "yellow.svg", {0, -6, 0})->SetEnabled(false);
            MakeSprite("Inactive", "yellow.svg", {3, -6, 0})->gameObject()->SetActive(false);

            // Authored art with a stroke and a rounded outline.
            MakeSprite("Badge", "badge.svg", {6, -6, 0});

            // A quad mesh with a colour per corner.
            auto* meshObject = engine::GameObject::Create("Mesh");
            meshObject->transform()->SetPosition({7.5f, 1, 0});
            auto mesh = engine::Mesh::Create("Quad");
            mesh->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
            mesh->SetColors({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}});
            mesh->SetTriangles({0, 1, 2, 0, 2, 3});
            meshObject->AddComponent<engine::MeshRenderer>()->SetSharedMesh(mesh);
        });
        h.Step();
        shot = render->Capture();
        ASSERT_NE(shot, nullptr);
    }

    Color32 At(Vector2 world) const {
        Vector2 s = ToScreen(world);
        return shot->GetPixel32(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    std::shared_ptr<engine::Texture> shot;
};

TEST_F(RenderProbeTest, FixtureSceneShowsWhatEachRendererPromises) {
    BuildFixture();
    struct Probe {
        const char* what;
        Vector2 world;
        Color32 expected;
    };
    const Probe probes[] = {
        {"background where nothing is drawn", {0, 6.5f}, kBackground},
        {"back layer alone", {-7.7f, 4}, kBlue},
        {"front layer over back layer", {-6.5f, 4}, kRed},
        {"higher order over lower", {-1.75f, 4}, kGreen},
        {"lower order where alone", {-0.7f, 4}, kYellow},
        {"nearer over further", {2.25f, 4}, kRed},
        {"further where alone", {3.3f, 4}, kBlue},
        {"turned: red half now below", {-4, -3.75f}, kRed},
        {"turned: blue half now above", {-4, -2.25f}, kBlue},
        {"turned and scaled: 1.5 units tall per half", {-4, -4.4f}, kRed},
        {"turned: 0.75 units half-width", {-4.6f, -3.5f}, kRed},
        {"turned: outside its width", {-4.9f, -3.5f}, kBackground},
        {"cut-off keeps the lower half", {1, -3.5f}, kMagenta},
        {"cut-off hides the upper half", {1, -2.5f}, kBackground},
        {"inverse cut-off hides the lower half", {3, -3.5f}, kBackground},
        {"inverse cut-off keeps the upper half", {3, -2.5f}, kMagenta},
        {"lying cut-off keeps below the cut", {6, -3.25f}, kMagenta},
        {"lying cut-off hides above the cut", {6, -2.75f}, kBackground},
        {"lying sprite is two units wide", {6.9f, -3.25f}, kMagenta},
        {"tint multiplies the colour", {-7, 0}, {255, 128, 0, 255}},
        {"flipX: blue half on the left", {-1.5f, 0}, kBlue},
        {"flipX: red half on the right", {-0.5f, 0}, kRed},
        {"disabled renderer", {0, -6}, kBackground},
        {"inactive object", {3, -6}, kBackground},
        {"svg art: the badge's white circle", {5.25f, -6}, {255, 255, 255, 255}},
        {"svg art: the badge's orange body", {6.5f, -6}, {242, 164, 58, 255}},
        {"mesh corner colour red", {6.6f, 0.1f}, {230, 13, 13, 255}},
        {"mesh corner colour green", {8.4f, 0.1f}, {13, 230, 13, 255}},
        {"mesh corner colour blue", {8.4f, 1.9f}, {13, 13, 230, 255}},
        {"mesh middle mixes red and blue", {7.5f, 1}, {128, 0, 128, 255}},
    };
    for (const Probe& p : probes) EXPECT_TRUE(Near(At(p.world), p.expected, 24)) << p.what;

    // Kept for a look by eye (the test log names the file).
    std::string path = ::testing::TempDir() + "render_probes.png";
    EXPECT_TRUE(render->SaveScreenshot(path));
    std::printf("screenshot: %s\n", path.c_str());
}

TEST_F(RenderProbeTest, DrawsFollowTheMainCameraAndItsBackground) {
    BuildFixture();
    auto* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    camera->SetBackgroundColor({1, 1, 1, 1});
    camera->transform()->SetPosition({-7.7f, 4, -10});  // the blue square's left part at the centre
    shot = render->Capture();
    EXPECT_TRUE(Near(shot->GetPixel32(512, 384), kBlue));
    EXPECT_TRUE(Near(shot->GetPixel32(512, 740), {255, 255, 255, 255})) << "background colour";
    EXPECT_TRUE(Near(shot->GetPixel32(512 - 10, 384), kBlue)) << "0.2 units left at 50 px per unit";
    // Zoomed out: 25 px per unit, so 10 px left is 0.4 units left, past the square's edge at -8.
    camera->SetOrthographicSize(7.68f * 2);
    shot = render->Capture();
    EXPECT_TRUE(Near(shot->GetPixel32(512 - 5, 384), kBlue));
    EXPECT_TRUE(Near(shot->GetPixel32(512 - 10, 384), {255, 255, 255, 255}));
}

}  // namespace
}  // namespace hayloft::test
