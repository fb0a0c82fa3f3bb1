#include "shell/front/FrontScreens.h"

#include "platform/render/Assets.h"
#include "platform/render/SpriteRenderer.h"
#include "shell/front/LogoSlider.h"
#include "shell/front/ViewFollower.h"

using engine::GameObject;
using Dir = ContentSlider::EDirection;
using ESlide = SceneSlider::ESlide;

namespace {
GameObject* Picture(const char* name, GameObject* parent, const std::string& art, engine::Vector3 at, int order) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(at);
    auto* renderer = go->AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(engine::Assets::LoadSprite(art));
    renderer->SetSortingLayerName(FrontScreens::kSortingLayer);
    // The order counts from the shared base: in the main slide the sky gets 1000, the barn 1001
    // and the hills 1002, so the hills cover the barn's foot.
    renderer->SetSortingOrder(FrontScreens::kSortingOrder + order);
    return go;
}

GameObject* BuildMainSlide(GameObject* root) {
    GameObject* slide = GameObject::Create("MainSlide", root);
    // The logo part is a whole screen of sky, so nothing of the world shows before it leaves.
    GameObject* logo = GameObject::Create("Logo", slide);
    Picture("Sky", logo, FrontScreens::kSkyArt, {0, 0, 0}, 0);
    Picture("Barn", logo, FrontScreens::kLogoArt, {0, 0.9f, 0}, 1);
    // Hills is a sibling of Logo, not its child, so the two can move in opposite directions while
    // sky and barn travel together.
    GameObject* hills = GameObject::Create("Hills", slide);
    Picture("HillsPicture", hills, FrontScreens::kHillsArt, {0, -5.1f, 0}, 2);

    auto* parting = slide->AddComponent<LogoSlider>();
    parting->logo = logo->transform();
    parting->hills = hills->transform();
    return slide;
}
}  // namespace

SceneSlider* FrontScreens::Build() {
    GameObject* root = GameObject::Create("FrontScreens");
    root->SetActive(false);  // the slider wakes once it has its slides
    root->AddComponent<ViewFollower>();

    // Plain sky behind the slides while one leaves and the next comes in: the world stays hidden
    // until the barn's own slide parts.
    GameObject* curtain = GameObject::Create("Curtain", root);
    Picture("Sky", curtain, kClearSkyArt, {0, 0, 0}, -1);

    GameObject* logo = GameObject::Create("LogoSlide", root);
    Picture("Sky", logo, kSkyArt, {0, 0, 0}, 0);
    GameObject* main = BuildMainSlide(root);
    GameObject* loading = GameObject::Create("LoadingSlide", root);
    Picture("Sky", loading, kSkyArt, {0, 0, 0}, 0);
    Picture("Hen", loading, kHenArt, {0, -1, 0}, 1);

    auto* slider = root->AddComponent<SceneSlider>();
    // The sky drifts off to the left and the barn comes in after it from the right.
    slider->slides = {{ESlide::Logo, Dir::Left, Dir::Left, logo->transform()},
                      {ESlide::Main, Dir::Left, Dir::Left, main->transform()},
                      {ESlide::Loading, Dir::Up, Dir::Down, loading->transform()}};
    slider->curtain = curtain;
    root->SetActive(true);
    return slider;
}

void FrontScreens::Skip() {
    // Does nothing when the screens were never built or are already gone.
    if (GameObject* root = GameObject::Find("FrontScreens")) engine::DestroyImmediate(root);
}
