/*
 * Builds the whole disco in code as a tree of game objects and wires it to one DiscoController.
 * The controller is created before the parts, because the move buttons need its object as their
 * target and its fields take the finished dancers, lights, ball, slider and help points. Small
 * factories each build one kind of part and mostly return the component the controller keeps. At
 * play time a move button sends its method name and move name to the controller object, while a
 * lamp switches its own flare. World drawings hang under "Props"; the ball and slider sit on a
 * separate canvas.
 */
#include "minigames/disco/DiscoScene.h"

#include <memory>
#include <string>
#include <vector>

#include "services/effects/InteractionFeedback.h"
#include "services/audio/AudioGroupPlayer.h"
#include "minigames/disco/DiscoBall.h"
#include "minigames/disco/DiscoButton.h"
#include "minigames/disco/DiscoCharacter.h"
#include "minigames/disco/DiscoController.h"
#include "minigames/disco/DiscoLight.h"
#include "minigames/disco/DiscoLights.h"
#include "minigames/disco/DiscoStar.h"
#include "minigames/common/BackdropEdge.h"
#include "minigames/common/SceneKit.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioEvent.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/EventEmitter.h"
#include "platform/core/RectTransform.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/render/Assets.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "shell/adapt/FingerSizeAdapt.h"
#include "shell/flow/Content.h"
#include "shell/world/Scroll.h"

using namespace engine;
using scenekit::Child;

namespace disco {
namespace {

const scenekit::ArtFolder kArt{kArtFolder};

// Both anchors sit at the parent's centre, so the position is an offset from that centre and the
// size delta is the full size. The anchors are set first because the other two values are measured
// against them.
GameObject* UI(const std::string& name, GameObject* parent, Vector2 anchored, Vector2 size) {
    GameObject* go = GameObject::CreateUI(name, parent);
    auto* rect = static_cast<RectTransform*>(go->transform());
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(anchored);
    return go;
}

// Pictures ignore touches unless asked, so decoration such as the rope or rim can't take a touch;
// only the slider's track and handle pass true.
Image* AddImage(GameObject* go, const std::string& file, bool raycast = false) {
    auto* image = go->AddComponent<Image>();
    image->SetSprite(Assets::LoadSprite(kArt + file));
    image->SetPreserveAspect(true);
    image->SetRaycastTarget(raycast);
    return image;
}

// Each pair is a state name followed by the name of the clip it plays. The state names are what
// playing code asks for, "Lights_Blink0" for example, so renaming one here means renaming it there
// too.
std::shared_ptr<AnimatorController> Controller(const std::string& name, const std::vector<std::pair<std::string, std::string>>& states) {
    auto controller = std::make_shared<AnimatorController>();
    controller->name = name;
    for (const auto& [state, clip] : states) controller->states.push_back({state, AnimationClip::Load(clip), 1, {}});
    return controller;
}

// The clips are shared by every dancer: all four have the same rig.
std::shared_ptr<AnimatorController> RootAnimations() {
    return Controller("DancerRoot", {{"MoveHip", "disco_root_movehip"},
                                     {"Idle", "disco_root_idle"},
                                     {"Arms_Move1", "disco_root_arms1"},
                                     {"Arms_Move2", "disco_root_arms2"},
                                     {"Arms_Move3", "disco_root_arms3"}});
}

// "Legs" gives Legs_MoveHip with disco_legs_movehip and Legs_Move1 to Legs_Move3 with
// disco_legs_move1 to 3. "Arms" gets three more states, ArmsHip_Move1 to ArmsHip_Move3, seven in
// all.
std::shared_ptr<AnimatorController> PartAnimations(const std::string& part) {
    std::vector<std::pair<std::string, std::string>> states;
    // Anything other than "Legs" or "Body" falls through to the arms clips, while its state names
    // still begin with the part as given.
    const std::string lower = part == "Legs" ? "legs" : part == "Body" ? "body" : "arms";
    states.push_back({part + "_MoveHip", "disco_" + lower + "_movehip"});
    for (int i = 1; i <= 3; ++i) states.push_back({part + "_Move" + std::to_string(i), "disco_" + lower + "_move" + std::to_string(i)});
    if (part == "Arms")
        // With the hips swaying the arms do the same moves, a little wider.
        for (int i = 1; i <= 3; ++i) states.push_back({"ArmsHip_Move" + std::to_string(i), "disco_armship_move" + std::to_string(i)});
    return Controller("Dancer" + part, states);
}

// The animal is both the end of the dancer's object name and the key to its art: "cat" loads
// leg_cat.svg, body_cat.svg, head_cat.svg, blink_cat.svg and arm_cat.svg, so a new animal needs
// all five drawings.
struct DancerLook {
    const char* animal;
    float x;
    float headMove;
};

// Head and arms hang under the torso and follow whatever moves it; the legs hang beside the body,
// directly under the pose. Legs, body and arms each have their own animator, so feet and arms
// moves can be combined freely. Drawing uses the orders from order to order + 4.
DiscoCharacter* MakeDancer(const DancerLook& look, GameObject* parent, int order) {
    const std::string a = look.animal;
    GameObject* dancer = Child(std::string("Dancer_") + a, parent, {look.x, -4.35f, 0});
    dancer->transform()->SetLocalScale({0.9f, 0.9f, 1});
    GameObject* pose = Child("Pose", dancer);

    GameObject* legs = Child("Legs", pose, {0, 1.3f, 0});
    legs->AddComponent<Animator>()->controller = PartAnimations("Legs");
    // The pivot is near the top of the drawing, so a leg swings from the hip and not round its
    // middle.
    kArt.AddSprite(Child("LegL", legs, {-0.38f, 0, 0}), "leg_" + a + ".svg", "Default", order, {0.5f, 0.9f});
    kArt.AddSprite(Child("LegR", legs, {0.38f, 0, 0}), "leg_" + a + ".svg", "Default", order, {0.5f, 0.9f});

    GameObject* body = Child("Body", pose, {0, 1.05f, 0});
    body->AddComponent<Animator>()->controller = PartAnimations("Body");
    GameObject* torso = Child("Torso", body);
    // Here the pivot is near the bottom, so the torso leans from the hips. The drawing is a child
    // of its own, beside the head anchor and the arms.
    auto* torsoSprite = kArt.AddSprite(Child("Drawing", torso), "body_" + a + ".svg", "Default", order + 1, {0.5f, 0.04f});

    // The anchor carries the neck's offset of 1.62, which leaves the head itself resting at local
    // zero for its own bobbing.
    GameObject* headAnchor = Child("HeadAnchor", torso, {0, 1.62f, 0});
    GameObject* head = Child("Head", headAnchor);
    kArt.AddSprite(head, "head_" + a + ".svg", "Default", order + 2, {0.5f, 0.06f});
    // Same pivot as the head and one order above it, so the blink drawing lies in front of the
    // face and moves with it.
    auto* blink = kArt.AddSprite(Child("Blink", head), "blink_" + a + ".svg", "Default", order + 3, {0.5f, 0.06f});

    GameObject* arms = Child("Arms", torso, {0, 1.38f, 0});
    arms->AddComponent<Animator>()->controller = PartAnimations("Arms");
    kArt.AddSprite(Child("ArmL", arms, {-0.78f, 0, 0}), "arm_" + a + ".svg", "Default", order + 4, {0.5f, 0.88f});
    auto* armR = kArt.AddSprite(Child("ArmR", arms, {0.78f, 0, 0}), "arm_" + a + ".svg", "Default", order + 4, {0.5f, 0.88f});
    // One arm drawing serves both sides, so the right one is mirrored.
    armR->SetFlipX(true);

    auto* root = dancer->AddComponent<Animator>();
    root->controller = RootAnimations();
    // With the offset of 2.5 the box reaches from the feet, at 0, up to 5. Scaled by 0.9 it is
    // 2.16 wide, and neighbouring dancers stand at least 4.25 apart, so their tap areas don't
    // overlap.
    dancer->AddComponent<BoxCollider2D>()->SetSize({2.4f, 5.0f});
    dancer->GetComponent<BoxCollider2D>()->SetOffset({0, 2.5f});
    // A tap on a dancer is no move of the game, just a hop and a happy whistle.
    auto* feedback = dancer->AddComponent<InteractionFeedback>();
    feedback->bounceTarget = {1.06f, 1.06f, 1};
    GameObject* woo = Child("Woo", dancer);
    auto* group = woo->AddComponent<AudioGroupPlayer>();
    std::vector<Ref<AudioSource>> sources;
    for (const char* clip : {"disco_woo1", "disco_woo2"}) {
        auto* source = Child(clip, woo)->AddComponent<AudioSource>();
        source->clip = AudioClip::Load(clip);
        sources.push_back(source);
    }
    // The queue is filled only after the loop, when both whistles have their clips.
    group->queue.SetupFrom(sources);
    feedback->audioGroup = group;

    auto* character = dancer->AddComponent<DiscoCharacter>();
    character->mainSprite = torsoSprite;
    character->blinkSprite = blink;
    character->startAnimation = CharacterNormal::EAnimation::None;
    // The feedback component above already answers the tap, so the character is told to leave it
    // alone.
    character->ignoreClick = true;
    character->headTransform = head->transform();
    // Two different strengths from one number: the cat's 0.07 becomes 0.049 and 0.07.
    character->headMovement = {look.headMove * 0.7f, look.headMove};
    character->headeMovementSpeed = 6.2832f * 2;  // two bobs a second: the beat's 120 a minute
    return character;
}

struct LampLook {
    const char* name;
    float x;
    float angle;
    Color colour;
};

// The tilt sits on "Turn", so the lamp object with the tap area stays upright. Cone and glow are
// both inside "Flare", the object DiscoLight switches, so they go on and off together, while can
// and lens stay visible. The flare is active as built.
DiscoLight* MakeLamp(const LampLook& look, GameObject* parent, AudioClipPtr click) {
    GameObject* lamp = Child(look.name, parent, {look.x, 6.55f, 0});
    GameObject* turn = Child("Turn", lamp);
    turn->transform()->SetLocalEulerAngles({0, 0, look.angle});
    GameObject* flare = Child("Flare", turn, {0, -0.45f, 0});
    auto* cone = kArt.AddSprite(flare, "flare.svg", "Background", 6, {0.5f, 1.0f});
    cone->SetColor(look.colour);
    // The glow's order of 61 puts it over the can at 60 and under the lens at 62.
    auto* glow = kArt.AddSprite(Child("Glow", flare, {0, -0.05f, 0}), "glow.svg", "Default", 61);
    glow->SetColor(look.colour);
    kArt.AddSprite(Child("Can", turn), "lamp.svg", "Default", 60, {0.5f, 0.6f});
    auto* lens = kArt.AddSprite(Child("Lens", turn, {0, -0.44f, 0}), "lens.svg", "Default", 62);
    lens->SetColor(look.colour);
    lamp->AddComponent<CircleCollider2D>()->SetRadius(0.75f);
    // A tapped lamp nods as its flare switches.
    lamp->AddComponent<InteractionFeedback>()->playAudio = false;
    auto* light = lamp->AddComponent<DiscoLight>();
    light->flare = flare;
    auto* source = lamp->AddComponent<AudioSource>();
    // The pointer was passed by value, so moving it empties only this call's copy and the caller
    // can hand the same clip to the next lamp.
    source->clip = std::move(click);
    light->audio = source;
    return light;
}

// A beam of the light show, from the ball down towards the floor.
void MakeBeam(GameObject* lights, int index, float angle, Color colour) {
    GameObject* beam = Child("Beam" + std::to_string(index), lights);
    beam->transform()->SetLocalEulerAngles({0, 0, angle});
    // Zero alpha keeps the beam unseen at rest, yet its tint is ready for the light show. The
    // colour is a copy, so the caller's table keeps its alpha of 1.
    colour.a = 0;
    kArt.AddSprite(beam, "beam.svg", "Background", 8, {0.5f, 1.0f})->SetColor(colour);
}

// The method and value must match what DiscoController accepts: PlayFeetAnimation, for one, throws
// for a name other than "Move1" to "Move3". A misspelt string compiles and only shows up when the
// button is pressed.
DiscoButton* MakeButton(const std::string& name, GameObject* parent, Vector3 local, const std::string& art,
                        GameObject* target, const std::string& method, const std::string& value) {
    GameObject* button = Child(name, parent, local);
    // Buttons in a panel are 1.8 apart and each tap area is 1.6 across, so two never overlap.
    button->AddComponent<CircleCollider2D>()->SetRadius(0.8f);
    GameObject* ring = Child("Active", button);
    kArt.AddSprite(ring, "button_active.svg", "Foreground", 1);
    ring->SetActive(false);
    GameObject* visual = Child("Visual", button);
    kArt.AddSprite(visual, art, "Foreground", 2);
    auto* b = button->AddComponent<DiscoButton>();
    b->target = target;
    b->methodName = method;
    b->methodValue = value;
    // Only the picture bounces; the tap area and the ring keep their size.
    b->bounceTransform = visual->transform();
    b->activeLook = ring;
    auto* pop = button->AddComponent<AudioSource>();
    pop->clip = AudioClip::Load("pop");
    b->audio = pop;
    return b;
}

DiscoBall* MakeBall(GameObject* canvas) {
    GameObject* anchor = UI("BallAnchor", canvas, {0, 470}, {10, 10});
    // The ball waits 900 units above its anchor, which marks its resting place. The rope, 1600
    // long and centred at 990, ends 190 above the ball's centre, just inside its radius of 200, so
    // no gap shows.
    GameObject* ballObject = UI("Ball", anchor, {0, 900}, {400, 400});
    // Long enough to hang from above the top of a portrait screen.
    AddImage(UI("Rope", ballObject, {0, 990}, {24, 1600}), "rope.svg");
    AddImage(UI("Back", ballObject, {0, 0}, {400, 400}), "ball_back.svg");
    GameObject* tiles = UI("Tiles", ballObject, {0, 3}, {10, 10});
    AddImage(UI("Rim", ballObject, {0, 0}, {412, 412}), "ball_rim.svg");
    ballObject->AddComponent<CircleCollider2D>()->SetRadius(200);
    // The ball bounces when touched; its sparkle sounds when the finger lifts (the light show).
    ballObject->AddComponent<InteractionFeedback>()->playAudio = false;

    GameObject* templates = UI("Templates", ballObject, {0, 0}, {10, 10});
    // The tile and star under this inactive parent are patterns handed to DiscoBall and must not
    // show themselves.
    templates->SetActive(false);
    auto* tile = AddImage(UI("Tile", templates, {0, 0}, {21, 21}), "tile.svg");
    auto* star = AddImage(UI("Star", templates, {0, 0}, {34, 34}), "star.svg");
    // The star starts at zero size, so a copy is invisible until something scales it up.
    star->transform()->SetLocalScale({0, 0, 1});
    star->gameObject()->AddComponent<DiscoStar>();

    auto* ball = ballObject->AddComponent<DiscoBall>();
    ball->parent = tiles->transform();
    ball->imageTemplate = tile;
    ball->starTemplate = star;
    ball->colorQueue.SetupFrom({Color{0.96f, 0.97f, 1.0f, 1}, Color{0.80f, 0.87f, 0.96f, 1}, Color{0.66f, 0.76f, 0.90f, 1},
                                Color{1.0f, 0.84f, 0.35f, 1}, Color{0.96f, 0.60f, 0.72f, 1}, Color{0.55f, 0.80f, 0.95f, 1},
                                Color{0.88f, 0.92f, 0.98f, 1}, Color{0.72f, 0.62f, 0.90f, 1}});
    // These numbers belong together: 9 columns of 22 units make 198, the amount in endWidth, which
    // is negative like moveSpeed. Tiles are drawn 21 wide, leaving a gap of 1. Change one and
    // check the others.
    ball->itemSize = 22;
    ball->numColumns = 9;
    ball->numRows = 8;
    ball->moveSpeed = -30;
    ball->endWidth = -198;
    // Tiles fade out before the rim, so the square grid reads as a round ball.
    ball->curve.points = {{0, 0}, {0.35f, 0.05f}, {0.6f, 0.3f}, {0.78f, 0.7f}, {0.86f, 1}};
    ball->endDistortion = {0.1f, 0.3f, 1};
    ball->endScale = 0.05f;
    ball->heightOffset = 4;
    // While inactive the ball neither shows nor takes taps.
    ballObject->SetActive(false);
    return ball;
}

// Returns the scroll and hands back the handle through helpPoint, so a hint placed there follows
// the handle as it moves. The handle starts in the middle of the groove, within the band that
// keeps speed 1.
Scroll* MakeSlider(GameObject* canvas, Transform*& helpPoint) {
    // It takes touches a little wider than it is drawn (150 units), a finger's width on a phone;
    // its travel stays long enough for a small finger on square and portrait screens.
    GameObject* slider = UI("SpeedSlider", canvas, {905, -40}, {170, 600});
    slider->AddComponent<FingerSizeAdapt>();
    AddImage(UI("Track", slider, {0, 0}, {170, 600}), "slider_track.svg", true);
    GameObject* groove = UI("Groove", slider, {0, 0}, {100, 360});
    GameObject* handle = UI("Handle", groove, {0, 0}, {130, 130});
    AddImage(handle, "slider_handle.svg", true);
    auto* scroll = slider->AddComponent<Scroll>();
    scroll->containerRect = static_cast<RectTransform*>(groove->transform());
    scroll->handle = handle->transform();
    auto* click = slider->AddComponent<AudioSource>();
    click->clip = AudioClip::Load("pop");
    scroll->audioPress = click;
    helpPoint = handle->transform();
    return scroll;
}

}  // namespace

void BuildDisco(Scene&) {
    GameObject* root = GameObject::Create(kRootName);
    auto* content = root->AddComponent<Content>();
    GameObject* props = Child("Props", root);
    content->contentGroup = props;

    kArt.AddSprite(Child("Background", props), "room.svg", "Background", 0);
    // Square and portrait screens see the ceiling above and the front of the stage below.
    BackdropEdge::AddTucked(props, "CeilingAbove", kArt + "ceiling_top.svg", true);
    BackdropEdge::AddTucked(props, "StageBelow", kArt + "stage_bottom.svg", false);

    GameObject* controllerObject = Child("Controller", root);
    auto* controller = controllerObject->AddComponent<DiscoController>();
    content->controller = controller;

    // The light show: beams from the ball, dark until the ball is tapped.
    GameObject* lightsObject = Child("Lights", props, {0, 4.7f, 0});
    const Color beamColours[] = {{1.0f, 0.45f, 0.70f, 1}, {0.45f, 0.85f, 1.0f, 1}, {1.0f, 0.88f, 0.35f, 1},
                                 {0.55f, 0.95f, 0.55f, 1}, {0.75f, 0.55f, 1.0f, 1}, {1.0f, 0.62f, 0.30f, 1}};
    // Angles and colours are paired by index and the loop runs to a fixed 6, so both tables need
    // six entries.
    const float beamAngles[] = {-48, -28, -9, 9, 28, 48};
    for (int i = 0; i < 6; ++i) MakeBeam(lightsObject, i, beamAngles[i], beamColours[i]);
    auto* lightsAnimator = lightsObject->AddComponent<Animator>();
    {
        std::vector<std::pair<std::string, std::string>> states = {{"Lights_Idle", "disco_lights_idle"}};
        for (int i = 0; i < 3; ++i) states.push_back({"Lights_Blink" + std::to_string(i), "disco_lights_blink" + std::to_string(i)});
        lightsAnimator->controller = Controller("Lights", states);
    }
    auto* lights = lightsObject->AddComponent<DiscoLights>();
    // Must equal the number of Lights_Blink states added above, since DiscoLights picks numbers
    // from 0 up to this count: 3 means Lights_Blink0 to Lights_Blink2.
    lights->numAnimations = 3;
    controller->lights = lights;

    GameObject* lamps = Child("Lamps", props);
    kArt.AddSprite(Child("Truss", lamps, {0, 7.05f, 0}), "truss.svg", "Default", 59);
    const AudioClipPtr click = AudioClip::Load("disco_lamp");
    const LampLook lampLooks[] = {{"LampRed", -7.0f, -28, {1.0f, 0.42f, 0.45f, 1}},
                                  {"LampYellow", -3.9f, -12, {1.0f, 0.86f, 0.35f, 1}},
                                  {"LampGreen", 3.9f, 12, {0.50f, 0.92f, 0.50f, 1}},
                                  {"LampBlue", 7.0f, 28, {0.45f, 0.72f, 1.0f, 1}}};
    std::vector<DiscoLight*> lampList;
    for (const auto& look : lampLooks) lampList.push_back(MakeLamp(look, lamps, click));

    const DancerLook dancers[] = {{"cat", -6.4f, 0.07f}, {"pig", -2.15f, 0.06f}, {"bunny", 2.15f, 0.08f}, {"bear", 6.4f, 0.06f}};
    // Steps of 10 keep each dancer's five orders apart: 10 to 14, 20 to 24, 30 to 34 and 40 to 44,
    // all below the truss at 59 and the lamps.
    for (int i = 0; i < 4; ++i) controller->characters.push_back(MakeDancer(dancers[i], props, 10 + i * 10));

    // Two panels of three buttons and the hip button between them; each keeps finger-sized on
    // square and portrait screens. A panel grows from its inner button, mostly outwards, so it
    // stays clear of the hip button and inside the view.
    GameObject* buttons = Child("Buttons", props);
    GameObject* feetPanel = Child("PanelFeet", buttons, {-3.3f, -6.3f, 0});
    GameObject* armsPanel = Child("PanelArms", buttons, {3.3f, -6.3f, 0});
    kArt.AddSprite(Child("Panel", feetPanel, {-1.8f, 0, 0}), "panel.svg", "Foreground", 0);
    kArt.AddSprite(Child("Panel", armsPanel, {1.8f, 0, 0}), "panel.svg", "Foreground", 0);
    for (GameObject* panel : {feetPanel, armsPanel}) panel->AddComponent<FingerSizeAdapt>();
    GameObject* feet2 = nullptr;
    GameObject* arms2 = nullptr;
    for (int i = 0; i < 3; ++i) {
        // Within the scene's props the feet buttons land at x -6.9, -5.1 and -3.3, and the arms
        // buttons at 3.3, 5.1 and 6.9. The offset of 1.8 given to each panel drawing centres it on
        // the middle button.
        const std::string n = std::to_string(i + 1);
        // Feet 1 to 3 from the left edge inwards, arms 1 to 3 from the middle outwards.
        DiscoButton* f = MakeButton("Feet" + n, feetPanel, {1.8f * static_cast<float>(i - 2), 0, 0},
                                    "button_feet" + n + ".svg", controllerObject, "PlayFeetAnimation", "Move" + n);
        DiscoButton* a = MakeButton("Arms" + n, armsPanel, {1.8f * static_cast<float>(i), 0, 0},
                                    "button_arms" + n + ".svg", controllerObject, "PlayArmsAnimation", "Move" + n);
        // The list ends up as Feet1, Arms1, Feet2, Arms2, Feet3, Arms3 and last the hip button.
        controller->moveButtons.emplace_back(f);
        controller->moveButtons.emplace_back(a);
        // The middle button of each panel is kept for the help points below.
        if (i == 1) feet2 = f->gameObject(), arms2 = a->gameObject();
    }
    DiscoButton* hip = MakeButton("Hip", buttons, {0, -6.3f, 0}, "button_hip.svg", controllerObject, "PlayMoveHipAnimation", "");
    hip->gameObject()->AddComponent<FingerSizeAdapt>();
    controller->moveButtons.emplace_back(hip);
    controller->buttons = buttons;
    // The hands point at the buttons' upper halves, so all of them stays above the bottom edge.
    controller->helpLeg = Child("HelpPoint", feet2, {0.1f, 0.25f, 0})->transform();
    controller->helpArm = Child("HelpPoint", arms2, {0.1f, 0.25f, 0})->transform();
    // Index 1 is the yellow lamp, so reordering the lamp table moves this hint.
    controller->helpLamp = Child("HelpPoint", lampList[1]->gameObject(), {0.05f, -0.25f, 0})->transform();

    GameObject* canvas = GameObject::CreateUI("DiscoCanvas", root);
    canvas->AddComponent<Canvas>()->SetSortingLayerName("UI");
    DiscoBall* ball = MakeBall(canvas);
    controller->discoBall = ball;
    // The hint uses the anchor and not the ball, as the anchor stays at the resting place while
    // the ball drops and bounces.
    controller->helpDisco = ball->transform()->parent();
    // MakeSlider fills a plain Transform pointer by reference, which the controller's Ref field
    // can't bind to, hence the local variable.
    Transform* helpSpeed = nullptr;
    controller->speedScroll = MakeSlider(canvas, helpSpeed);
    controller->helpSpeed = helpSpeed;

    auto* beat = controllerObject->AddComponent<EventEmitter>();
    beat->event = AudioEvent::Load("disco_beat");
    // Together with the disabled state below, this makes enabling the emitter the act that starts
    // the beat.
    beat->playOnEnable = true;
    beat->SetEnabled(false);  // the beat starts when the ball has landed
    controller->beatEvent = beat;
    // The beat is resampled to change its tempo, so the whole disco keeps to a range in which
    // the music still sounds like music; dancers and beat share the same factor (the beat's
    // speed curve is the identity over this range).
    controller->speedLowerMin = 0.5f;
    // These limits replace the header's 0.1 and 2, so the slider runs from half speed to one and a
    // half, evenly around 1.
    controller->speedUpperMax = 1.5f;
    // The sound hangs under the controller and not the ball, so it doesn't depend on the ball
    // object being active.
    auto* sparkle = Child("BallSound", controllerObject)->AddComponent<AudioSource>();
    sparkle->clip = AudioClip::Load("disco_sparkle");
    controller->ballAudio = sparkle;
}

}  // namespace disco
