#include "shell/ambience/Ambience.h"

#include <memory>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Assets.h"
#include "platform/render/SpriteRenderer.h"
#include "services/audio/AudioManagerBuilder.h"
#include "shell/ambience/BirdFront.h"
#include "shell/ambience/GlobalSprite.h"
#include "shell/world/InputTunnel.h"
#include "shell/ambience/Rattler.h"
#include "shell/ambience/SceneTracker.h"
#include "shell/ambience/SceneTrackerEntries.h"

using engine::GameObject;
using engine::Vector3;

namespace {
// Height of a place's area above its foot, in units.
constexpr float kPlaceHeight = 6;
// Under the main theme the barn's music stays a soft background.
constexpr float kDiscoVolume = 0.35f;
constexpr float kHelpCircleSize = 3.2f;
constexpr int kIgnoreRaycastLayer = 2;

// A sprite of world art drawn width units wide, feet or centre at pivot, in the foreground.
GameObject* Art(GameObject* parent, const std::string& name, const std::string& file, Vector3 at, float width,
                int order, engine::Vector2 pivot = {0.5f, 0.5f}) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(at);
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    auto sprite = engine::Assets::LoadSprite("art/world/" + file, pivot);
    r->SetSprite(sprite);
    r->SetSortingLayerName("Foreground");
    r->SetSortingOrder(order);
    if (sprite && sprite->bounds().size().x > 0) go->transform()->SetLocalScale(Vector3::one() * (width / sprite->bounds().size().x));
    return go;
}

// Where the front bird lives: near the right end, where the opening move leaves the camera, clear
// of the signs; it rises from below the screen's bottom edge.
constexpr float kBirdX = 40.2f;
constexpr float kBirdShownY = -6.3f;
constexpr float kBirdHiddenY = -9.6f;

void BuildBird(GameObject* parent) {
    GameObject* go = GameObject::Create("BirdFront", parent);
    go->transform()->SetLocalPosition({kBirdX, kBirdShownY, 0});
    Art(go, "Body", "bird.svg", {0, 0, 0}, 2.4f, 20, {0.5f, 0});
    GameObject* wing = Art(go, "Wing", "bird_wing.svg", {-0.15f, 0.9f, 0}, 1.2f, 21);
    auto* bird = go->AddComponent<BirdFront>();
    bird->showOffset = kBirdShownY;
    bird->hideOffset = kBirdHiddenY;
    bird->wing = wing;
    // Held in the beak, in front of the body.
    const std::pair<const char*, const char*> items[] = {
        {"Flower", "bird_item_flower.svg"}, {"Apple", "bird_item_apple.svg"}, {"Egg", "bird_item_egg.svg"}};
    for (const auto& [name, file] : items)
        bird->handItems.data.emplace_back(Art(go, name, file, {1.25f, 1.0f, 0}, 0.7f, 22));
}

// An animal of a place, standing at `at` (local to the place), its drawing on the "Body" the
// clips move; mirrored faces the other way.
CharacterAnimator* Animal(GameObject* place, const std::string& name, const std::string& file, Vector3 at,
                          float width, int order, bool mirrored = false) {
    GameObject* go = GameObject::Create(name, place);
    go->transform()->SetLocalPosition(at);
    GameObject* body = GameObject::Create("Body", go);
    GameObject* drawing = Art(body, "Drawing", file, {0, 0, 0}, width, order, {0.5f, 0});
    if (mirrored) {
        Vector3 scale = drawing->transform()->localScale();
        drawing->transform()->SetLocalScale({-scale.x, scale.y, scale.z});
    }
    go->AddComponent<engine::Animator>()->controller = CharacterAnimator::Moves(
        "WorldAnimal", "character_idle", "character_dance", "character_walk", "character_special");
    return go->AddComponent<CharacterAnimator>();
}

SceneTrackerEntry* AddEntry(GameObject* trackerObject, const World::Place& p, GameObject* place) {
    GameObject* go = GameObject::Create(p.sceneName, trackerObject);
    // Areas must not catch touches meant for the start buttons.
    go->SetLayer(kIgnoreRaycastLayer);
    const Vector3 foot = place->transform()->position();
    go->transform()->SetPosition({foot.x, foot.y + kPlaceHeight * 0.5f, 0});
    go->AddComponent<engine::BoxCollider2D>()->SetSize({p.width, kPlaceHeight});
    SceneTrackerEntry* entry = nullptr;
    if (p.sceneName == "ChickenCoop") {
        auto* chicken = go->AddComponent<SceneTrackerEntryChicken>();
        // One on the coop's ramp, where the coop's art leaves room for her, one at its left side.
        chicken->chicken1 = Animal(place, "Hen1", "coop_hen_white.svg", {2.02f, 1.41f, 0}, 1.41f, 4);
        chicken->chicken2 = Animal(place, "Hen2", "coop_hen_brown.svg", {-2.75f, 0.05f, 0}, 1.41f, 4, true);
        entry = chicken;
    } else if (p.sceneName == "SheepPen") {
        auto* sheep = go->AddComponent<SceneTrackerEntrySheep>();
        // Behind the pen's art, so its fence stands in front of her.
        sheep->sheep = Animal(place, "Sheep", "sheep.svg", {-0.9f, 0.17f, 0}, 3.22f, 2);
        entry = sheep;
    } else if (p.sceneName == "Disco") {
        auto* music = go->AddComponent<engine::AudioSource>();
        music->clip = engine::AudioClip::Load(MusicSetup::kDiscoThemeClip);
        music->volume = kDiscoVolume;
        music->loop = true;
        auto* disco = go->AddComponent<SceneTrackerEntryDisco>();
        // The barn throbs in a holder of its own: the art's scale is its drawn size.
        if (engine::Transform* art = place->transform()->Find("Art")) {
            GameObject* holder = GameObject::Create("Bounce", place);
            art->SetParent(holder->transform());
            disco->bounceTarget = holder->transform();
        }
        entry = disco;
    } else {
        entry = go->AddComponent<SceneTrackerEntry>();
    }
    return entry;
}
}  // namespace

GameObject* Ambience::Build(GameObject* worldRoot, const World::Built& built) {
    GameObject* trackerObject = GameObject::Create("Tracker", worldRoot);
    trackerObject->SetActive(false);
    auto* tracker = trackerObject->AddComponent<SceneTracker>();

    GameObject* circle = GameObject::Create("HelpCircle", trackerObject);
    auto* ring = circle->AddComponent<engine::SpriteRenderer>();
    auto ringSprite = engine::Assets::LoadSprite("art/world/help_circle.svg");
    ring->SetSprite(ringSprite);
    ring->SetSortingLayerName("Foreground");
    ring->SetSortingOrder(5);
    if (ringSprite && ringSprite->bounds().size().x > 0)
        circle->transform()->SetLocalScale(Vector3::one() * (kHelpCircleSize / ringSprite->bounds().size().x));
    circle->SetActive(false);
    tracker->helpCircle = circle->transform();

    auto* rattler = trackerObject->AddComponent<Rattler>();
    const auto& places = World::Places();
    for (size_t i = 0; i < places.size() && i < built.tunnels.size(); ++i) {
        InputTunnel* tunnel = built.tunnels[i];
        GameObject* place = tunnel->gameObject()->parent();
        // A place whose mini-game is not in this build shows no sign: no help circle, no shaking.
        const bool hasGame = engine::SceneManager::IsRegistered(places[i].sceneName);
        SceneTrackerEntry* entry = AddEntry(trackerObject, places[i], place);
        entry->hasGame = hasGame;
        tracker->entries.emplace_back(entry);

        // The camera's opening move ends at the right end: the places there come first.
        if (hasGame) {
            Rattler::RattleItem item;
            item.key = places[i].sceneName;
            item.importance = static_cast<float>(i + 1);
            item.transforms.SetupFrom({engine::Ref<engine::Transform>(tunnel->bounceTransform.get())});
            rattler->rattlers.push_back(item);
            // The far end of the world, reached last: a pointing hand once only one or two are left.
            if (rattler->helpKey.empty()) rattler->helpKey = item.key;
        }

        if (places[i].sceneName == "House")
            if (engine::Transform* art = place->transform()->Find("Art"))
                art->gameObject()->AddComponent<GlobalSpriteConnection>()->identifier = "house";
    }
    BuildBird(trackerObject);

    return trackerObject;
}
