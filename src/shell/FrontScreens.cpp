/*
 * Assembles the scene's opening cover from three sprites in two movable groups, and can take it
 * away again. Build hands the group transforms to a LogoSlider on the root; Skip finds that root
 * by name, so both must use the same name.
 */
#include "shell/FrontScreens.h"

#include "platform/render/Assets.h"
#include "platform/render/SpriteRenderer.h"

using engine::GameObject;

namespace {
GameObject* Picture(const char* name, GameObject* parent, const std::string& art, engine::Vector3 at, int order) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(at);
    auto* renderer = go->AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(engine::Assets::LoadSprite(art));
    renderer->SetSortingLayerName(FrontScreens::kSortingLayer);
    // The order is relative to the base of 1000: sky 1000, barn 1001, hills 1002, so the hills
    // draw over the sky's foot.
    renderer->SetSortingOrder(FrontScreens::kSortingOrder + order);
    return go;
}
}  // namespace

LogoSlider* FrontScreens::Build() {
    GameObject* root = GameObject::Create("FrontScreens");
    // The logo part is a whole screen of sky, so nothing of the world shows before it leaves.
    GameObject* logo = GameObject::Create("Logo", root);
    Picture("Sky", logo, kSkyArt, {0, 0, 0}, 0);
    Picture("Barn", logo, kLogoArt, {0, 0.9f, 0}, 1);
    GameObject* hills = GameObject::Create("Hills", root);
    Picture("HillsPicture", hills, kHillsArt, {0, -5.1f, 0}, 2);

    auto* slider = root->AddComponent<LogoSlider>();
    slider->logo = logo->transform();
    slider->hills = hills->transform();
    return slider;
}

void FrontScreens::Skip() {
    if (GameObject* root = GameObject::Find("FrontScreens")) engine::DestroyImmediate(root);
}
