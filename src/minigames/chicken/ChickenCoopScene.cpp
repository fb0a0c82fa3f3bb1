#include "minigames/chicken/ChickenCoopScene.h"

#include <memory>
#include <string>
#include <vector>

#include "services/effects/InteractionFeedback.h"
#include "minigames/chicken/CharacterChicken.h"
#include "minigames/chicken/ChickenController.h"
#include "minigames/common/BackdropEdge.h"
#include "minigames/common/SceneKit.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/render/Assets.h"
#include "platform/render/SpriteRenderer.h"
#include "shell/flow/Content.h"

using namespace engine;
using scenekit::Child;
using scenekit::AddSound;
using scenekit::AddGroup;

namespace chicken {
namespace {

const scenekit::ArtFolder kArt{kArtFolder};

// The special flap goes back to standing when it ends.
std::shared_ptr<AnimatorController> HenAnimations() {
    return CharacterAnimator::Moves("Chicken", "chicken_idle", "chicken_dance", "chicken_idle", "chicken_special");
}

std::shared_ptr<AnimatorController> WolfAnimations() {
    return CharacterAnimator::Moves("Wolf", "wolf_idle", "wolf_dance", "wolf_idle", "wolf_dance");
}

ChickenNest* MakeNest(const std::string& name, GameObject* parent, Vector3 at, int order) {
    GameObject* go = Child(name, parent, at);
    auto* nest = go->AddComponent<ChickenNest>();
    kArt.AddSprite(Child("Back", go, {0, 0.1f, 0}), "nest_back.svg", "Default", order);
    kArt.AddSprite(Child("Front", go, {0, -0.25f, 0}), "nest_front.svg", "Default", order + 3);
    const float xs[] = {-0.55f, 0, 0.55f};
    for (int i = 0; i < 3; ++i) {
        // Pivot at the egg's foot, so that a rattle rocks it in the straw.
        GameObject* slot = Child("Egg" + std::to_string(i + 1), go, {xs[i], i == 1 ? -0.32f : -0.24f, 0});
        kArt.AddSprite(slot, "egg.svg", "Default", order + 1, {0.5f, 0.05f});
        nest->eggs.push_back(slot);
    }
    return nest;
}

CharacterChicken* MakeHen(const std::string& name, const std::string& colour, GameObject* parent, Vector3 at,
                          ChickenNest* nest, float headMove, int order) {
    GameObject* hen = Child(name, parent, at);
    // Bottom-anchored so that the squash and stretch stands on her feet.
    GameObject* dance = Child("Dance", hen, {0, -1.0f, 0});
    GameObject* body = Child("Body", dance);
    auto* bodySprite = kArt.AddSprite(Child("Drawing", body, {0, 1.0f, 0}), "hen_body_" + colour + ".svg", "Default", order);
    GameObject* headAnchor = Child("HeadAnchor", body, {-0.75f, 1.75f, 0});
    GameObject* head = Child("Head", headAnchor);
    kArt.AddSprite(head, "hen_head_" + colour + ".svg", "Default", order + 1);
    auto* blink = kArt.AddSprite(Child("Blink", head), "hen_blink_" + colour + ".svg", "Default", order + 2);

    auto* animator = hen->AddComponent<Animator>();
    animator->controller = HenAnimations();
    hen->AddComponent<CharacterAnimator>();
    hen->AddComponent<BoxCollider2D>()->SetSize({2.6f, 2.8f});
    auto* feedback = hen->AddComponent<InteractionFeedback>();
    feedback->bounceTarget = {1.08f, 1.08f, 1.08f};
    feedback->playAudio = false;

    auto* danceComp = hen->AddComponent<ChickenDance>();
    danceComp->mainTransform = dance->transform();
    danceComp->mainScale = 1.12f;
    danceComp->mainDuration = 0.25f;  // one stretch per beat at 120 a minute
    danceComp->mainEaseType = Ease::InOutSine;
    danceComp->headTransform = head->transform();
    danceComp->headMovement = {-headMove, headMove};
    danceComp->headDuration = 0.5f;
    danceComp->headEaseType = Ease::InOutSine;
    danceComp->SetEnabled(false);  // the beat starts stopped

    auto* chicken = hen->AddComponent<CharacterChicken>();
    chicken->mainSprite = bodySprite;
    chicken->blinkSprite = blink;
    chicken->selectOnDown = true;  // the interaction routine must see the press while it is held
    chicken->nest = nest;
    chicken->audioEffect = AddGroup(hen, "Clucks", {"cluck", "chicken_cluck2"});
    chicken->audioFart = AddGroup(hen, "Farts", {"chicken_fart1", "chicken_fart2"});
    chicken->audioEffectSpecial = AddSound(hen, "Special", "chicken_special");

    GameObject* puff = Child("FartPuff", hen, {0.9f, -0.1f, 0});
    puff->transform()->SetLocalEulerAngles({0, 0, -70});  // out of her tail feathers, to the right
    auto* ps = puff->AddComponent<ParticleSystem>();
    ps->main.duration = 0.3f;
    ps->main.loop = false;
    ps->main.playOnAwake = false;
    ps->main.startLifetime = MinMaxFloat(0.6f, 1.0f);
    ps->main.startSpeed = MinMaxFloat(1.0f, 2.2f);
    ps->main.startSize = MinMaxFloat(0.5f, 0.9f);
    ps->main.startColor = MinMaxColor(Color{0.62f, 0.80f, 0.36f, 1}, Color{0.85f, 0.90f, 0.50f, 1});
    ps->main.gravityModifier = -0.03f;
    ps->emission.rateOverTime = 0;
    ps->emission.bursts.push_back({0, 14, 1, 0.01f});
    ps->shape.angle = 35;
    ps->shape.radius = 0.15f;
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.start = 0.6f;
    ps->sizeOverLifetime.end = 1.6f;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.start = Color::white();
    ps->colorOverLifetime.end = Color{1, 1, 1, 0};
    ps->sortingLayerName = "Foreground";
    chicken->fartSystem = ps;
    return chicken;
}

CharacterNormal* MakeWolf(GameObject* parent, Vector3 at) {
    GameObject* wolf = Child("Wolf", parent, at);
    GameObject* body = Child("Body", wolf, {0, -1.7f, 0});
    auto* sprite = kArt.AddSprite(Child("Drawing", body, {0, 1.7f, 0}), "wolf_body.svg", "Default", 20);
    auto* blink = kArt.AddSprite(Child("Blink", body, {0, 1.7f, 0}), "wolf_blink.svg", "Default", 21);
    wolf->AddComponent<Animator>()->controller = WolfAnimations();
    wolf->AddComponent<CharacterAnimator>();
    wolf->AddComponent<BoxCollider2D>()->SetSize({2.6f, 3.3f});
    auto* feedback = wolf->AddComponent<InteractionFeedback>();
    feedback->bounceTarget = {1.08f, 1.08f, 1.08f};
    // The same wolf as in the flower garden, with his voice.
    feedback->audioGroup = AddGroup(wolf, "Voice", {"flower_wolf1", "flower_wolf2"});
    auto* character = wolf->AddComponent<CharacterNormal>();
    character->mainSprite = sprite;
    character->blinkSprite = blink;
    // The wolf only bounces: a tap on him is no hen tap for the hints.
    character->ignoreClick = true;
    return character;
}

}  // namespace

void BuildChickenCoop(Scene&) {
    GameObject* root = GameObject::Create(kRootName);
    auto* content = root->AddComponent<Content>();
    GameObject* props = Child("Props", root);
    content->contentGroup = props;

    kArt.AddSprite(Child("Background", props), "coop.svg", "Background", 0);
    // Wider screens see more wall and straw at both sides. The sides reach a hair under the
    // coop's edges (drawn behind it), so no line of the clear colour shows where they meet, and
    // each side's planks, beam and straw go on from where the coop's own leave off.
    kArt.AddSprite(Child("WallLeft", props, {-15.33f, 0, 0}), "coop_side_left.svg", "Background", -1);
    kArt.AddSprite(Child("WallRight", props, {15.33f, 0, 0}), "coop_side_right.svg", "Background", -1);
    // Square and portrait screens see the wall go on up to the roof and the straw further down.
    BackdropEdge::AddTucked(props, "WallAbove", kArt + "coop_top.svg", true);
    BackdropEdge::AddTucked(props, "StrawBelow", kArt + "straw_bottom.svg", false);

    GameObject* eggTemplate = Child("EggTemplate", root);
    kArt.AddSprite(eggTemplate, "egg.svg", "Default", 2, {0.5f, 0.05f});
    eggTemplate->SetActive(false);

    auto* controllerObject = Child("Controller", root);
    auto* controller = controllerObject->AddComponent<ChickenController>();
    content->controller = controller;

    const struct {
        const char* colour;
        float x;
        float headMove;
    } hens[] = {{"white", -6.2f, 0.12f}, {"brown", -1.6f, 0.18f}, {"gold", 3.0f, 0.15f}};
    for (int i = 0; i < 3; ++i) {
        const int order = 1 + i * 5;
        ChickenNest* nest = MakeNest("Nest" + std::to_string(i + 1), props, {hens[i].x, -4.3f, 0}, order);
        controller->chickens.push_back(
            MakeHen("Hen" + std::to_string(i + 1), hens[i].colour, props, {hens[i].x, 1.3f, 0}, nest, hens[i].headMove, order));
    }

    controller->wolf = MakeWolf(props, {7.6f, -2.6f, 0});

    GameObject* button = Child("PlayButton", props, {8.0f, 4.8f, 0});
    button->AddComponent<CircleCollider2D>()->SetRadius(0.85f);
    GameObject* play = Child("Play", button);
    kArt.AddSprite(play, "button_play.svg", "Foreground", 0);
    GameObject* stop = Child("Stop", button);
    kArt.AddSprite(stop, "button_stop.svg", "Foreground", 0);
    stop->SetActive(false);
    // The button itself answers every press with a pop and a bounce; the beat follows.
    auto* press = button->AddComponent<InteractionFeedback>();
    press->bounceTarget = {1.15f, 1.15f, 1};
    press->audioSource = AddSound(button, "Press", "pop");
    controller->playButton = button;
    controller->playVisuals = play;
    controller->stopVisuals = stop;
    controller->helpPlayButton = Child("HelpPoint", button, {0.1f, -0.1f, 0})->transform();

    auto* beat = controllerObject->AddComponent<AudioSource>();
    beat->clip = AudioClip::Load("chicken_beat");
    beat->loop = true;
    controller->audioMainBeat = beat;
    controller->eggTemplate = eggTemplate->transform();
    controller->eggFallSpeed = 6;
    controller->eggFallEaseType = Ease::InQuad;
    controller->eggFallAudio = AddSound(controllerObject, "EggFall", "chicken_eggfall");
    controller->eggFallAudioDelay = 0.15f;

    // The highest chance that passes the roll wins: clucks are the fallback, a fart passes three
    // rolls in ten and comes at the latest after four misses, the special call passes only through
    // its counter (eight misses) and then wins at the next tap without a fart.
    controller->randomSource.randoms = {
        ChickenRandom::Create<ChickenRandom>(0, 0, EChickenEffect::Sound),
        ChickenRandom::Create<ChickenRandom>(0.3f, 4, EChickenEffect::Fart),
        ChickenRandom::Create<ChickenRandom>(0.08f, 8, EChickenEffect::Special),
    };
}

}  // namespace chicken
