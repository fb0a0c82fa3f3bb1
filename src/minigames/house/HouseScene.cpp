/*
 * Builds the whole house colouring scene in code and wires it up once; nothing here runs per
 * frame. BuildHouse makes the root, hangs the visible parts under one props object through the
 * helpers, and passes the pointers they return to the controller, which therefore comes last. The
 * sound holder has to exist before the picture, pots and tools, because their audio sources are
 * created under it and shared between brushes or buttons. Picture names and list positions link
 * the helpers: a brush texture, its tool button and the controller's eraser texture all name the
 * same picture file.
 */
#include "minigames/house/HouseScene.h"

#include <memory>
#include <string>
#include <vector>

#include "services/effects/InteractionFeedback.h"
#include "minigames/house/HouseController.h"
#include "minigames/common/BackdropEdge.h"
#include "minigames/common/SceneKit.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/render/Assets.h"
#include "platform/render/SpriteRenderer.h"
#include "services/characters/CharacterNormal.h"
#include "services/effects/ObjectActivator.h"
#include "shell/adapt/FingerSizeAdapt.h"
#include "shell/flow/Content.h"

using namespace engine;
using scenekit::Child;
using scenekit::AddSound;

namespace house {
namespace {

const scenekit::ArtFolder kArt{kArtFolder};

// Where the picture hangs: its centre; it is drawn at its authored size (the painter paints in
// the picture's own pixels).
const Vector3 kHouseAt{0, 1.0f, 0};
const float kPotsY = -5.75f;
// Twice the pots' collider radius of 0.8, so neighbouring pots touch but do not overlap. Eight
// pots then span 11.2 units from the first centre to the last.
const float kPotsSpacing = 1.6f;
const float kToolsX = 8.3f;
// The tool board grows from just above the pots (on square and portrait screens), so its lowest
// button stays clear of them.
const float kToolsFootY = -4.45f;

struct PotColour {
    const char* name;
    Color color;
};
// Listed from left to right as they stand on the shelf. The name only forms the object's name,
// such as "PotRed"; the colour serves both as the tint of the pot's paint and as the colour the
// pot selects.
const PotColour kPots[] = {
    {"Red", {0.95f, 0.31f, 0.29f, 1}},    {"Orange", {1.0f, 0.60f, 0.24f, 1}}, {"Yellow", {1.0f, 0.83f, 0.35f, 1}},
    {"Green", {0.42f, 0.80f, 0.37f, 1}},  {"Blue", {0.31f, 0.64f, 0.88f, 1}},  {"Purple", {0.70f, 0.49f, 0.88f, 1}},
    {"Pink", {0.96f, 0.60f, 0.72f, 1}},   {"Brown", {0.70f, 0.48f, 0.25f, 1}},
};

// Brushes, tool buttons and the controller's eraser texture are all loaded through here, so the
// same short name leads to the same file: "paint_star" gives paint_star.svg in the art folder.
std::shared_ptr<Texture> BrushImage(const std::string& name) { return Assets::LoadTexture(kArt + name + ".svg"); }

// The two draggable brushes are made with a step of 0.15, the three stamps with 1. The audio
// source is passed in rather than created here, which lets the stamps share one.
SpritePainter::Brush MakeBrush(const std::string& name, bool draggable, float step, AudioSource* audio) {
    SpritePainter::Brush brush;
    brush.brushTexture = BrushImage(name);
    brush.isDraggable = draggable;
    brush.step = step;
    brush.audio = audio;
    return brush;
}

// The happy hop goes back to sitting when it ends.
std::shared_ptr<AnimatorController> DogAnimations() {
    return CharacterAnimator::Moves("Dog", "character_idle", "character_dance", "character_walk", "house_dog_special");
}

// The sprite, collider and painter must sit on the same object, because BuildHouse later asks the
// returned painter for its BoxCollider2D.
SpritePainter* MakeHouse(GameObject* parent, GameObject* sounds) {
    GameObject* go = Child("Picture", parent, kHouseAt);
    kArt.AddSprite(go, "house.svg", "Default", 1);
    go->AddComponent<BoxCollider2D>()->SetSize({8.75f, 9.25f});
    auto* painter = go->AddComponent<SpritePainter>();
    AudioSource* brushSound = AddSound(sounds, "Brush", "house_brush", true);
    AudioSource* eraserSound = AddSound(sounds, "Eraser", "house_eraser", true);
    AudioSource* stampSound = AddSound(sounds, "Stamp", "house_stamp");
    // Each texture here is named again in the table in MakeTools, in the same order. A brush added
    // to one list needs its counterpart in the other.
    painter->brushes = {
        MakeBrush("paint_round", true, 0.15f, brushSound),  MakeBrush("paint_star", false, 1, stampSound),
        MakeBrush("paint_heart", false, 1, stampSound),     MakeBrush("paint_flower", false, 1, stampSound),
        MakeBrush("paint_eraser", true, 0.15f, eraserSound),
    };
    // The outline stays whatever is painted over it.
    painter->ignoreColor = {0x5A / 255.0f, 0x3A / 255.0f, 0x22 / 255.0f, 1};
    // The channels above are bytes divided by 255 to reach the 0 to 1 range: 0x5A is 90, which
    // gives about 0.353.
    painter->ignoreMaxDiff = 0.1f;
    return painter;
}

// Each pot is added to the group as it is made, so the group's colours keep the order of kPots.
ColorSelectGroup* MakePots(GameObject* parent, AudioSource* sound) {
    // The row of pots on its shelf, kept finger-sized around the row's middle.
    GameObject* shelf = Child("Pots", parent, {0, kPotsY, 0});
    shelf->AddComponent<FingerSizeAdapt>();
    kArt.AddSprite(Child("Shelf", shelf, {0, -1.7f, 0}), "shelf.svg", "Default", 5);
    // One highlight serves the whole row. At order 10 it lies in front of the shelf (5) and behind
    // the pots (11), so it shows around a pot without covering it.
    GameObject* glow = Child("Chosen", shelf);
    kArt.AddSprite(glow, "pot_highlight.svg", "Default", 10);
    auto* group = shelf->AddComponent<ColorSelectGroup>();
    group->selectedBg = glow->transform();
    const int count = static_cast<int>(std::size(kPots));
    for (int i = 0; i < count; ++i) {
        // Centres the row on x = 0. With eight pots the middle index is 3.5, so pot 0 lands at
        // -3.5 * 1.6 = -5.6 and pot 7 at 5.6. The division must stay in floats: an integer 3 would
        // shift the row to run from -4.8 to 6.4.
        const float x = (static_cast<float>(i) - (count - 1) / 2.0f) * kPotsSpacing;
        GameObject* pot = Child(std::string("Pot") + kPots[i].name, shelf, {x, 0, 0});
        kArt.AddSprite(pot, "pot.svg", "Default", 11);
        kArt.AddSprite(Child("Paint", pot), "pot_paint.svg", "Default", 12)->SetColor(kPots[i].color);
        pot->AddComponent<CircleCollider2D>()->SetRadius(0.8f);
        auto* select = pot->AddComponent<ColorSelect>();
        select->color = kPots[i].color;
        select->audio = sound;
        group->colors.push_back(select);
        // The pot's sound is set on its ColorSelect, so the feedback only bounces and its own
        // audio is turned off.
        auto* feedback = pot->AddComponent<InteractionFeedback>();
        feedback->bounceTarget = {1.12f, 1.12f, 1.12f};
        feedback->playAudio = false;
    }
    return group;
}

// What MakeTools hands back for the controller. There is a button for each table row but a tint
// only for rows with a paint picture, so the eraser has no tint and the two lists need not match
// by index.
struct Tools {
    std::vector<BrushSelect*> buttons;
    std::vector<HouseController::ToolTint> tints;
};

// Builds the board from its foot upwards: the origin is at kToolsFootY and the buttons sit above
// it, so scaling the board leaves its foot in place.
Tools MakeTools(GameObject* parent, AudioSource* sound) {
    GameObject* board = Child("Tools", parent, {kToolsX, kToolsFootY, 0});
    board->AddComponent<FingerSizeAdapt>();
    kArt.AddSprite(Child("Board", board, {0, 3.28f, 0}), "tool_board.svg", "Default", 4);  // its post behind the shelf
    auto* activator = board->AddComponent<ObjectActivator>();
    // The paint part of each picture (white, tinted) and its colour before any paint is chosen.
    const struct {
        const char* name;
        const char* brush;
        // Either picture may be null: the stamps have no untinted icon, and the eraser has no part
        // to tint.
        const char* icon;
        const char* paint;
        // The four colours given below repeat the blue, yellow, pink and purple of kPots. The
        // eraser's empty one is not read, because its paint is null.
        Color idle;
    } tools[] = {{"Brush", "paint_round", "tool_brush.svg", "tool_brush_tip.svg", {0.31f, 0.64f, 0.88f, 1}},
                 {"Star", "paint_star", nullptr, "tool_star.svg", {1.0f, 0.83f, 0.35f, 1}},
                 {"Heart", "paint_heart", nullptr, "tool_heart.svg", {0.96f, 0.60f, 0.72f, 1}},
                 {"Flower", "paint_flower", nullptr, "tool_flower.svg", {0.70f, 0.49f, 0.88f, 1}},
                 {"Eraser", "paint_eraser", "tool_eraser.svg", nullptr, {}}};
    // The order of the rows matters outside this function: BuildHouse takes button 0 as the
    // default tool and the brush hint, and button 1 as the stamp hint.
    Tools out;
    // The bound is written out and has to change together with the number of rows.
    for (int i = 0; i < 5; ++i) {
        // Subtracting the foot turns a height in the parent's space into one on the board. The top
        // button is meant for y = 3.6, so its local y is 3.6 + 4.45 = 8.05; the lowest is meant
        // for -3.6 and gets 0.85.
        GameObject* button = Child(std::string("Tool") + tools[i].name, board, {0, 3.6f - 1.8f * i - kToolsFootY, 0});
        kArt.AddSprite(button, "tool_button.svg", "Default", 10);
        if (tools[i].icon) kArt.AddSprite(Child("Icon", button, {0, 0.06f, 0}), tools[i].icon, "Default", 12);
        if (tools[i].paint) {
            SpriteRenderer* paint = kArt.AddSprite(Child("Paint", button, {0, 0.06f, 0}), tools[i].paint, "Default", 13);
            paint->SetColor(tools[i].idle);
            out.tints.push_back({paint, tools[i].idle});
        }
        GameObject* ring = Child("Selected", button, {0, 0.06f, 0});
        kArt.AddSprite(ring, "tool_selected.svg", "Default", 11);
        // Rings start hidden. All of them go into the one shared activator's list, and each button
        // holds that activator along with its own ring.
        ring->SetActive(false);
        activator->deactivateObjects.push_back(ring);
        button->AddComponent<CircleCollider2D>()->SetRadius(0.82f);
        auto* select = button->AddComponent<BrushSelect>();
        select->brushTexture = BrushImage(tools[i].brush);
        select->activator = activator;
        select->selectedVisuals = ring;
        select->audio = sound;
        auto* feedback = button->AddComponent<InteractionFeedback>();
        feedback->bounceTarget = {1.1f, 1.1f, 1.1f};
        feedback->playAudio = false;
        out.buttons.push_back(select);
    }
    return out;
}

// The outer object carries the collider, animator and character, while the pictures hang on a body
// below it. BuildHouse relies on the CharacterAnimator being on the same object as the returned
// character.
CharacterNormal* MakeDog(GameObject* parent) {
    GameObject* dog = Child("Pip", parent, {-7.6f, -4.1f, 0});
    GameObject* body = Child("Body", dog);
    // Feet at the object's origin, so that the hop squashes on the ground.
    auto* sprite = kArt.AddSprite(Child("Drawing", body, {0, 1.7f, 0}), "dog.svg", "Default", 20);
    // Same place as the drawing and one order higher, so it covers the open eyes when shown.
    auto* blink = kArt.AddSprite(Child("Blink", body, {0, 1.7f, 0}), "dog_blink.svg", "Default", 21);
    dog->AddComponent<Animator>()->controller = DogAnimations();
    dog->AddComponent<CharacterAnimator>();
    auto* collider = dog->AddComponent<BoxCollider2D>();
    collider->SetSize({2.6f, 3.2f});
    // Half the collider's height, so the box reaches from the feet at 0 up to 3.2.
    collider->SetOffset({0, 1.6f});
    auto* character = dog->AddComponent<CharacterNormal>();
    character->mainSprite = sprite;
    character->blinkSprite = blink;
    return character;
}

// A single puff of hearts above the dog's head. It neither loops nor plays on awake, so it stays
// still until something starts it.
ParticleSystem* MakeHearts(GameObject* dog) {
    GameObject* go = Child("Hearts", dog, {0.2f, 3.0f, 0});
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.duration = 0.4f;
    ps->main.loop = false;
    ps->main.playOnAwake = false;
    ps->main.startLifetime = MinMaxFloat(1.0f, 1.6f);
    ps->main.startSpeed = MinMaxFloat(1.2f, 2.4f);
    ps->main.startSize = MinMaxFloat(0.5f, 0.8f);
    ps->main.startColor = MinMaxColor(Color{0.96f, 0.45f, 0.62f, 1}, Color{1.0f, 0.70f, 0.80f, 1});
    // Negative gravity lets the hearts drift upwards.
    ps->main.gravityModifier = -0.02f;
    // In world space, hearts already released do not follow the dog when it moves.
    ps->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    // With no steady rate, the burst below is the only source of particles.
    ps->emission.rateOverTime = 0;
    ps->emission.bursts.push_back({0, 6, 1, 0.01f});
    ps->shape.angle = 40;
    ps->shape.radius = 0.3f;
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.start = 0.6f;
    ps->sizeOverLifetime.end = 1.1f;
    ps->colorOverLifetime.enabled = true;
    // Ending at zero alpha makes each heart fade out instead of vanishing at once.
    ps->colorOverLifetime.end = Color{1, 1, 1, 0};
    ps->sprite = Assets::LoadSprite(kArt + "spark_heart.svg");
    ps->sortingLayerName = "Foreground";
    return ps;
}

// Set up like the hearts as one burst that waits to be started, but shorter-lived and spread from
// a circle. It hangs under the props, not under the dog.
ParticleSystem* MakeTwinkles(GameObject* parent) {
    GameObject* go = Child("Twinkles", parent);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.duration = 0.2f;
    ps->main.loop = false;
    ps->main.playOnAwake = false;
    ps->main.startLifetime = MinMaxFloat(0.35f, 0.6f);
    ps->main.startSpeed = MinMaxFloat(1.5f, 3.0f);
    ps->main.startSize = MinMaxFloat(0.4f, 0.65f);
    ps->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    ps->emission.rateOverTime = 0;
    ps->emission.bursts.push_back({0, 8, 1, 0.01f});
    ps->shape.shapeType = ParticleSystem::ShapeType::Circle;
    ps->shape.radius = 0.4f;
    ps->sizeOverLifetime.enabled = true;
    // Only the end size is set here; the start keeps the component's default.
    ps->sizeOverLifetime.end = 0.3f;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.end = Color{1, 1, 1, 0};
    ps->sprite = Assets::LoadSprite(kArt + "spark_star.svg");
    ps->sortingLayerName = "Foreground";
    return ps;
}

AudioGroupPlayer* MakeVoice(GameObject* parent) {
    GameObject* go = Child("Voice", parent);
    auto* group = go->AddComponent<AudioGroupPlayer>();
    std::vector<Ref<AudioSource>> sources;
    // Counts from 1 because the clips are named house_admire1 to house_admire3.
    for (int i = 1; i <= 3; ++i) sources.push_back(AddSound(go, "Admire" + std::to_string(i), "house_admire" + std::to_string(i)));
    group->queue.SetupFrom(sources);
    return group;
}

}  // namespace

// Sounds and the controller hang directly under the root, beside the props, so they stay outside
// the content group.
void BuildHouse(Scene&) {
    GameObject* root = GameObject::Create(kRootName);
    auto* content = root->AddComponent<Content>();
    content->musicVolume = 0.4f;  // a quiet tune to paint by
    GameObject* props = Child("Props", root);
    content->contentGroup = props;

    // Drawn as it is, not stretched; the pot shelf and the tool board are their own pictures, so
    // they grow with the pots and buttons on them.
    kArt.AddSprite(Child("Garden", props), "background.svg", "Background", 0);
    BackdropEdge::AddAboveAndBelow(props, kArt + "background_above.svg", kArt + "background_below.svg");

    GameObject* sounds = Child("Sounds", root);
    SpritePainter* painter = MakeHouse(props, sounds);
    ColorSelectGroup* pots = MakePots(props, AddSound(sounds, "Pot", "house_pot"));
    Tools tools = MakeTools(props, AddSound(sounds, "Tool", "house_tool"));
    CharacterNormal* dog = MakeDog(props);

    GameObject* controllerObject = Child("Controller", root);
    auto* controller = controllerObject->AddComponent<HouseController>();
    content->controller = controller;
    // This is the box that MakeHouse sized to the picture.
    controller->houseCollider = painter->GetComponent<BoxCollider2D>();
    controller->painter = painter;
    controller->eraserBrushTexture = BrushImage("paint_eraser");
    controller->colorGroup = pots;
    controller->defaultTool = tools.buttons[0];
    controller->toolTints = tools.tints;
    controller->admirer = dog;
    controller->animAdmire = dog->GetComponent<CharacterAnimator>();
    controller->audioAdmire = MakeVoice(dog->gameObject());
    controller->admireTimeRange = {3, 6};
    controller->admireEffect = MakeHearts(dog->gameObject());
    controller->stampEffect = MakeTwinkles(props);
    controller->helpBrushTransform = tools.buttons[0]->transform();
    controller->helpStampTransform = tools.buttons[1]->transform();
    // On the roof: the drag hint from there runs down over the wall.
    controller->helpTargetTransform = Child("HelpTarget", painter->gameObject(), {-1.9f, 1.0f, 0})->transform();
    // The picture is drawn 1.25 times the world's house: handed over at the world's size.
    controller->storedPixelsPerUnit = 125;
}

}  // namespace house
