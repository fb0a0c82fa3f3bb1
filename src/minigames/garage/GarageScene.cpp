/*
 * Builds the garage in code and wires it into GarageController. BuildGarage makes the root, the
 * scenery and the ground, then calls the Make functions, which create objects under a given
 * parent, add colliders, art, sounds and components, and return the component the controller
 * needs. Bodies come from the outlines in Shapes, and the collider, the paint mesh and the wheel
 * places are computed from the same numbers. Order matters where one part is handed to another:
 * bodies before the panel, the nut handler before the drawers, the paint sound before the pots use
 * it.
 */
#include "minigames/garage/GarageScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "services/characters/CharacterDraggable.h"
#include "input/CollisionNotifier.h"
#include "services/effects/InteractionFeedback.h"
#include "minigames/garage/GarageBody.h"
#include "minigames/garage/GarageBodyItem.h"
#include "minigames/garage/GarageBodySelection.h"
#include "minigames/garage/GarageController.h"
#include "minigames/garage/GarageDrawer.h"
#include "minigames/garage/GarageHook.h"
#include "minigames/garage/GarageNut.h"
#include "minigames/garage/GarageNutHandler.h"
#include "minigames/garage/GarageOil.h"
#include "minigames/garage/GarageWheel.h"
#include "minigames/garage/GarageWrench.h"
#include "minigames/common/BackdropEdge.h"
#include "minigames/common/SceneKit.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/WheelJoint2D.h"
#include "platform/render/Assets.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "services/audio/AudioGroupPlayer.h"
#include "services/characters/CharacterNormal.h"
#include "services/painting/ColorSelect.h"
#include "services/painting/ColorSelectGroup.h"
#include "services/inventory/InventoryGroup.h"
#include "services/inventory/InventoryGroupItem.h"
#include "services/inventory/InventoryItem.h"
#include "services/painting/MeshPainter.h"
#include "services/effects/ParticleTrigger.h"
#include "services/effects/ShadowNew.h"
#include "shell/flow/Content.h"

using namespace engine;
using scenekit::Child;
using scenekit::AddSound;

namespace garage {
namespace {

const scenekit::ArtFolder kArt{kArtFolder};
// World height of the ground's top face. BuildGarage centres a box 2 high one unit lower, at -4.6,
// so it spans -5.6 to -3.6.
constexpr float kFloorY = -3.6f;
constexpr float kWheelRadius = 0.72f;
// Height of an axle whose wheel just touches the floor: -3.6 + 0.72 = -2.88.
constexpr float kAxleY = kFloorY + kWheelRadius;
// Shared by the hook, the trolley and the drop node, which keeps them on one vertical line.
constexpr float kHookX = -0.5f;

// --- small builders --------------------------------------------------------------------------

BoxCollider2D* AddBox(GameObject* go, Vector2 size, Vector2 offset = {}, bool trigger = true) {
    auto* box = go->AddComponent<BoxCollider2D>();
    box->SetSize(size);
    box->SetOffset(offset);
    // Boxes are triggers unless the caller says otherwise. The vehicle body and the ground pass
    // false, because they have to take real contacts.
    box->SetIsTrigger(trigger);
    return box;
}

// Turns object names into art names, so "Pickup" finds "pickup_body.svg". The unsigned char
// matters: tolower is undefined for a negative char, which bytes above 127 can be.
std::string Lower(std::string n) {
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return n;
}

// A state with a single transition, to "Idle", so the controller it is added to needs a state of
// that name.
AnimatorController::State Once(const std::string& name, const std::string& clip) {
    return {name, AnimationClip::Load(clip), 1, {{"Idle", "", {}, 0}}};
}

// --- vehicle bodies --------------------------------------------------------------------------

// A body's side outline in its own units (origin on the axle line, front to the left): the roof
// line as points from left to right, and a flat underside cut by round wheel arches. The paint
// mesh and the outline drawing are made from the same numbers, so the paint fills the drawing.
struct BodyShape {
    std::string name;
    // Centred on x = 0: the mesh and the collider both run from -width / 2 to width / 2, so the
    // ends of the roof line must lie there too.
    float width;
    // Sorted by x and not empty: TopAt takes the first pair of points that encloses x and falls
    // back on the last point. Two points may share an x to make an upright edge.
    std::vector<Vector2> top;
    std::vector<float> arches;  // x of each wheel
    float ringX;                // where the hook grips, on the roof
    Rect door;                  // x, y, width, height: the entrance
    float speed;
};

constexpr float kUnderside = -0.25f;
constexpr float kArchRadius = 1.05f;

// Roof height at x, read off the straight piece between two neighbouring points. For the car at x
// = -1.1, between (-1.3, 1.6) and (-0.9, 2.45), it is 1.6 + 0.85 * 0.2 / 0.4 = 2.025.
float TopAt(const BodyShape& s, float x) {
    for (size_t i = 0; i + 1 < s.top.size(); ++i) {
        const Vector2 a = s.top[i], b = s.top[i + 1];
        // An upright edge has b.x equal to a.x; it returns the first point's height instead of
        // dividing by zero.
        if (x >= a.x && x <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x) : a.y;
    }
    // An x outside the roof line, which rounding can produce at the right end, gets the last
    // point's height.
    return s.top.back().y;
}

// Height of the lower edge at x: the flat underside, or the arch where that is higher. On the car,
// x = -0.92 is 0.63 from the wheel at -1.55, so the edge is at -0.25 + sqrt(1.1025 - 0.3969) =
// 0.59.
float BottomAt(const BodyShape& s, float x) {
    float y = kUnderside;
    for (float a : s.arches) {
        const float d = x - a;
        // The distance test also keeps the number under the root positive.
        if (std::abs(d) < kArchRadius) y = std::max(y, kUnderside + std::sqrt(kArchRadius * kArchRadius - d * d));
    }
    return y;
}

// Highest roof point above the axle line, 2.75 for the car. The search starts at 0, so the result
// is not negative even for an empty outline.
float RoofHeight(const BodyShape& s) {
    float top = 0;
    for (Vector2 p : s.top) top = std::max(top, p.y);
    return top;
}

// Columns of cells from the underside to the roof line: dense enough that a brush stroke
// colours a soft patch, and the outline falls exactly on the mesh's edge. Each cell has its own
// four corners, pushed out by a hair so that neighbouring cells overlap: shared edges would let
// the wall show through as hairlines where the rasteriser leaves a pixel out.
std::shared_ptr<Mesh> BodyMesh(const BodyShape& s) {
    constexpr float kColumn = 0.1f;
    constexpr int kRows = 16;
    constexpr float kOverlap = 0.01f;
    // Rounded, not cut off: 5.4 / 0.1 in floats may land just under 54 and would lose a column.
    // The car gets 54 columns of 16 rows, so 864 cells and 3456 vertices.
    const int columns = static_cast<int>(std::round(s.width / kColumn));
    auto corner = [&](int i, int j) {
        const float x = -s.width / 2 + s.width * static_cast<float>(i) / static_cast<float>(columns);
        // The roof is held at least 0.01 above the lower edge, so a cell cannot collapse or turn
        // over where an arch comes close to the roof line.
        const float lo = BottomAt(s, x), hi = std::max(TopAt(s, x), lo + 0.01f);
        // The rows share out whatever height the column has. In the middle of the car that is 2.75
        // + 0.25 = 3, so a row is 0.1875 high; above an arch the rows are thinner.
        return Vector3{x, lo + (hi - lo) * static_cast<float>(j) / kRows, 0};
    };
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < kRows; ++j) {
            // Index of this cell's first corner, so it has to be read before the four corners are
            // added.
            const int a = static_cast<int>(vertices.size());
            const Vector3 c00 = corner(i, j), c10 = corner(i + 1, j), c01 = corner(i, j + 1), c11 = corner(i + 1, j + 1);
            vertices.push_back(c00 + Vector3{-kOverlap, -kOverlap, 0});
            vertices.push_back(c10 + Vector3{kOverlap, -kOverlap, 0});
            vertices.push_back(c01 + Vector3{-kOverlap, kOverlap, 0});
            vertices.push_back(c11 + Vector3{kOverlap, kOverlap, 0});
            // Both triangles run the same way round (lower left, lower right, upper left; then
            // upper left, lower right, upper right), so the two halves face the same side.
            triangles.insert(triangles.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
        }
    auto mesh = Mesh::Create(s.name + "Paint");
    mesh->SetVertices(std::move(vertices));
    // The local list has been moved away by now, so the count is read back from the mesh. That is
    // why the vertices have to be set before the colours.
    mesh->SetColors(std::vector<Color>(mesh->vertices().size(), Color::white()));
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}

// The order counts: wheel sprites, shelf slots and drag sounds are all made by walking this list.
// "blue", at index 2, gets the third slot and the clip "garage_tyre3". A new entry needs its own
// picture and clip.
const std::vector<std::string> kTyres = {"black", "red", "blue", "sunny"};

std::vector<std::shared_ptr<Sprite>> TyreSprites() {
    std::vector<std::shared_ptr<Sprite>> out;
    for (const auto& t : kTyres) out.push_back(Assets::LoadSprite(kArt + "tyre_" + t + ".svg"));
    return out;
}

// Makes one vehicle from its outline: a solid box and a paint mesh on the body, drawings above
// them, trigger boxes for the door and the frame, and one jointed wheel for each arch. GarageBody
// is added last, when the parts it points to exist.
GarageBody* MakeBody(const BodyShape& s, GameObject* parent) {
    GameObject* go = Child(s.name, parent);
    const float roof = RoofHeight(s);
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->SetMass(4);
    rb->SetAngularDrag(2);
    // Spans the underside to the roof. For the car it is 3 high and centred at (2.75 - 0.25) / 2 =
    // 1.25, so it reaches from -0.25 to 2.75. The arches are not cut out of it.
    AddBox(go, {s.width, roof - kUnderside}, {0, (roof + kUnderside) / 2}, false);

    GameObject* paint = Child("Paint", go);
    auto* meshRenderer = paint->AddComponent<MeshRenderer>();
    meshRenderer->SetSharedMesh(BodyMesh(s));
    meshRenderer->SetSortingLayerName("Default");
    // Drawing order on "Default": paint 10, outline 11, driver 12, rims 13, nuts 14, front of the
    // hook 15. A new part of a vehicle has to fit into this row.
    meshRenderer->SetSortingOrder(10);
    auto* painter = paint->AddComponent<MeshPainter>();
    painter->colorScaleBlend = 0.5f;  // a few strokes cover a patch: small hands tire quickly

    // The drawing frame reaches 0.45 past the sides, 0.35 above the roof and 0.7 below the axle.
    const float frameHeight = roof + 0.35f + 0.7f;
    // The pivot puts the axle line of the drawing on the body's origin. For the car the frame is
    // 3.8 high, so the pivot sits 0.7 / 3.8, about 0.18, up from the bottom; art with other
    // margins would slip off the paint.
    kArt.AddSprite(Child("Outline", go), Lower(s.name) + "_body.svg", "Default", 11, {0.5f, 0.7f / frameHeight});

    // The head sits a little right of the door's middle, 0.45 below its top. The top is capped at
    // 2.5, so in the bus, whose door reaches 3.1, the head is at 2.05 as in the car.
    GameObject* driver = Child("Driver", go, {s.door.x + s.door.width * 0.55f, std::min(s.door.y + s.door.height, 2.5f) - 0.45f, 0});
    kArt.AddSprite(driver, "bird_head.svg", "Default", 12)->transform()->SetLocalScale({0.42f, 0.42f, 1});

    // Measured from the highest point of the roof, not from the roof at ringX, so it clears the
    // whole outline.
    GameObject* anchor = Child("AnchorPoint", go, {s.ringX, roof + 0.24f, 0});
    GameObject* entrance = Child("Entrance", go);
    // The door is stored by its lower left corner, but the box is placed by its centre. The car's
    // door at (-0.95, 0.2), 1.3 by 2.3, is centred at (-0.3, 1.35).
    auto* entranceBox = AddBox(entrance, {s.door.width, s.door.height}, {s.door.x + s.door.width / 2, s.door.y + s.door.height / 2});
    entrance->transform()->SetLocalPosition({0, 0, -0.5f});
    GameObject* frame = Child("Frame", go, {0, 0, -0.5f});
    // The box stops 0.25 short of either end of the body and covers heights 0.15 to 1.35.
    auto* frameBox = AddBox(frame, {s.width - 0.5f, 1.2f}, {0, 0.75f});

    const auto tyres = TyreSprites();
    int index = 0;
    for (float x : s.arches) {
        GameObject* wheel = Child("Wheel" + std::to_string(++index), go, {x, 0, 0});
        // Oil drops collide by layer; without this one they would fall past the wheel.
        wheel->SetLayer(kWheelLayer);
        auto* wheelBody = wheel->AddComponent<Rigidbody2D>();
        wheelBody->SetMass(0.6f);
        wheel->AddComponent<CircleCollider2D>()->SetRadius(kWheelRadius);
        kArt.AddSprite(wheel, "wheel_rim.svg", "Default", 13);
        // The joint sits on the body and reaches out to the wheel, so a body carries one joint per
        // arch. That is why every wheel is told which one is its own.
        auto* joint = go->AddComponent<WheelJoint2D>();
        joint->SetConnectedBody(wheelBody);
        joint->SetAnchor({x, 0});
        joint->SetSuspension({0.7f, 4, 90});
        auto* w = wheel->AddComponent<GarageWheel>();
        w->sprites = tyres;
        w->joint = joint;
    }

    auto* body = go->AddComponent<GarageBody>();
    body->speed = s.speed;
    body->driveEaseType = Ease::InQuad;
    body->anchorPoint = anchor->transform();
    body->entrance = entranceBox;
    body->frameCollider = frameBox;
    body->driver = driver;
    // Its parent is inactive already; the body's own flag keeps it off under an active parent too.
    go->SetActive(false);
    return body;
}

// The vehicles in card order. The outer roof points match the width (the car's -2.7 and 2.7 for
// 5.4), and the arches stay inside it: the car's left one starts at -1.55 - 1.05 = -2.6. The name
// also picks the art, so "Bus" needs "bus_body.svg" and "bus_icon.svg".
std::vector<BodyShape> Shapes() {
    return {
        {"Car", 5.4f,
         {{-2.7f, 0.35f}, {-2.66f, 0.95f}, {-2.45f, 1.3f}, {-1.9f, 1.5f}, {-1.3f, 1.6f}, {-0.9f, 2.45f}, {-0.5f, 2.75f},
          {0.9f, 2.75f}, {1.4f, 2.5f}, {1.9f, 1.65f}, {2.45f, 1.45f}, {2.68f, 1.1f}, {2.7f, 0.35f}},
         {-1.55f, 1.55f}, 0.2f, {-0.95f, 0.2f, 1.3f, 2.3f}, 7},
        {"Pickup", 6.4f,
         {{-3.2f, 0.3f}, {-3.16f, 1.0f}, {-2.9f, 1.4f}, {-1.6f, 1.55f}, {-1.2f, 2.6f}, {-0.9f, 2.8f}, {0.3f, 2.8f},
          {0.45f, 2.6f}, {0.55f, 1.7f}, {3.1f, 1.7f}, {3.2f, 1.55f}, {3.2f, 0.3f}},
         {-1.9f, 2.0f}, -0.3f, {-1.35f, 0.2f, 1.75f, 2.35f}, 6},
        {"Bus", 6.2f,
         {{-3.1f, 0.3f}, {-3.1f, 1.4f}, {-2.8f, 2.6f}, {-2.5f, 3.2f}, {-2.1f, 3.35f}, {2.8f, 3.35f}, {3.05f, 3.2f},
          {3.1f, 2.9f}, {3.1f, 0.3f}},
         {-1.8f, 1.9f}, 0.3f, {-1.6f, 0.2f, 1.35f, 2.9f}, 5},
    };
}

// --- the crane -------------------------------------------------------------------------------

GarageHook* MakeHook(GameObject* parent) {
    GameObject* go = Child("Hook", parent, {kHookX, 10.5f, 0.2f});
    AddBox(go, {1.7f, 2.2f}, {0, 0});
    // The drawings sit in a holder of their own, so a tap can swing them without the body that
    // hangs on the anchor.
    GameObject* looks = Child("Looks", go);
    // The pivot at the bottom edge makes the cable run upwards from 0.8 above the hook.
    kArt.AddSprite(Child("Cable", looks, {0, 0.8f, 0}), "cable.svg", "Default", 5, {0.5f, 0});
    kArt.AddSprite(Child("Back", looks), "hook.svg", "Default", 6);
    GameObject* front = Child("Front", looks);
    kArt.AddSprite(front, "hook_front.svg", "Default", 15);
    // Off while nothing hangs on the hook. At order 15 it covers the body's drawings once it is
    // shown.
    front->SetActive(false);
    GameObject* anchor = Child("Anchor", go, {0, -0.78f, 0});
    // A static body is not moved by forces, so the weight of a hanging vehicle cannot pull the
    // grip down.
    anchor->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
    auto* hook = go->AddComponent<GarageHook>();
    hook->anchor = anchor->GetComponent<Rigidbody2D>();
    hook->frontHook = front;
    // These two replace the header's defaults of 5 and 3.
    hook->speedEmpty = 6;
    hook->speedWeight = 4.5f;
    hook->audioLoop = AddSound(go, "Motor", "garage_hook_loop", true);
    hook->audioAttach = AddSound(go, "Attach", "garage_hook_attach");
    hook->audioDettach = AddSound(go, "Detach", "garage_hook_detach");
    hook->audioTap = AddSound(go, "Tap", "garage_hook_tap");
    hook->swingTarget = looks->transform();
    return hook;
}

// Reads the name back from the object, so renaming a body object would lose its icon.
std::string BodyFileName(const GarageBody* body) { return Lower(body->gameObject()->name()); }

// --- body panel ------------------------------------------------------------------------------

GarageBodySelection* MakePanel(GameObject* parent, const std::vector<GarageBody*>& bodies) {
    // A little above the bottom edge, so the hint hand that points at a card stays whole; the
    // panel's art runs on below the edge.
    GameObject* holder = Child("PanelSpot", parent, {0, -6.0f, 0});
    // Starts three units below its spot, at world height -6 - 3 = -9. The holder marks the spot,
    // so local zero is the panel's place in view.
    GameObject* go = Child("BodySelection", holder, {0, -3, 2});
    // The pivot lies 155 of the art's 360 units below its top edge; the other 205 hang down from
    // there.
    kArt.AddSprite(go, "panel.svg", "UI", 0, {0.5f, 1 - 155.0f / 360});
    // Swallows touches between the cards, so nothing under the panel answers.
    AddBox(go, {37, 3.1f}, {0, 0});
    GameObject* entries = Child("Entries", go);
    auto* panel = go->AddComponent<GarageBodySelection>();
    // One place per card. The loop stops at three because of this array, so a fourth body would
    // get no card. Cards are 4.4 wide and 5.2 apart, which leaves gaps of 0.8.
    const float xs[] = {-5.2f, 0, 5.2f};
    for (size_t i = 0; i < bodies.size() && i < 3; ++i) {
        GameObject* entry = Child(bodies[i]->gameObject()->name() + "Entry", entries, {xs[i], -0.05f, 0.1f});
        AddBox(entry, {4.4f, 2.4f});
        GameObject* normal = Child("Normal", entry);
        kArt.AddSprite(normal, "card.svg", "UI", 1);
        GameObject* selected = Child("Selected", entry);
        kArt.AddSprite(selected, "card_selected.svg", "UI", 1);
        selected->SetActive(false);
        GameObject* icon = Child("Icon", entry, {0, 0.08f, 0});
        kArt.AddSprite(icon, BodyFileName(bodies[i]) + "_icon.svg", "UI", 2);
        icon->transform()->SetLocalScale({0.5f, 0.5f, 1});
        auto* item = entry->AddComponent<GarageBodyItem>();
        item->normal = normal;
        item->selected = selected;
        // The card and its body are added in the same pass, so the same index in both lists
        // belongs to one vehicle.
        panel->items.emplace_back(item);
        panel->bodies.emplace_back(bodies[i]);
    }
    // Has to exist before the loop below hands it to the cards.
    panel->audioSelect = AddSound(go, "Select", "garage_panel_select");
    // Every card answers the finger with its click and a hop, also while the panel still slides
    // in and takes no choice yet.
    for (auto& item : panel->items) {
        auto* feedback = item->gameObject()->AddComponent<InteractionFeedback>();
        feedback->bounceTarget = {1.06f, 1.06f, 1};
        feedback->audioSource = panel->audioSelect;
    }
    return panel;
}

// --- tyres and paint -------------------------------------------------------------------------

InventoryGroup* MakeTyreShelf(GameObject* parent, GameObject* items) {
    GameObject* go = Child("Tyres", parent);
    // Off while the slots are filled in and on again at the end, so the group does not start work
    // with a half-built list.
    go->SetActive(false);
    auto* group = go->AddComponent<InventoryGroup>();
    group->controlLayout = false;
    // Tyres taken from the shelf go under a holder of their own, not under the shelf.
    group->spawnParent = items->transform();
    group->spawnType = InventoryGroup::ESpawnType::HideItem;
    group->numSpawnsAvailable = 1;
    group->dragLayerName = "Drag";
    // Unlike the scene's Templates object, this holder stays active, so the tyres in it have to be
    // switched off one by one.
    GameObject* templates = Child("TyreTemplates", parent);
    for (size_t i = 0; i < kTyres.size(); ++i) {
        const std::string name = "Tyre_" + kTyres[i];
        GameObject* item = Child(name, templates);
        kArt.AddSprite(item, "tyre_" + kTyres[i] + ".svg", "Foreground", 8);
        auto* inventoryItem = item->AddComponent<InventoryItem>();
        auto* sound = item->AddComponent<AudioSource>();
        sound->clip = AudioClip::Load("garage_tyre" + std::to_string(i + 1));
        item->SetActive(false);

        // The icons stand at -8.4, -6.65, -4.9 and -3.15. With boxes 1.6 wide, 0.15 stays free
        // between neighbours, and the row ends well left of the first paint pot at 0.3.
        GameObject* icon = Child(name + "Icon", go, {-8.4f + 1.75f * static_cast<float>(i), -6.4f, 0});
        AddBox(icon, {1.6f, 1.6f});
        kArt.AddSprite(icon, "tyre_" + kTyres[i] + ".svg", "Foreground", 6);
        auto* slot = icon->AddComponent<InventoryGroupItem>();
        // Ties the icon on the shelf to the hidden tyre it stands for.
        slot->inventoryItem = inventoryItem;
        group->availableItems.emplace_back(slot);
    }
    go->SetActive(true);
    return group;
}

// Returns the group and, through helpPaint, the point the hint hand aims at, which hangs on the
// first pot.
ColorSelectGroup* MakePalette(GameObject* parent, Transform*& helpPaint) {
    GameObject* go = Child("Palette", parent);
    const struct {
        const char* name;
        Color color;
    } pots[] = {{"red", {0.949f, 0.314f, 0.294f, 1}},    {"orange", {1.0f, 0.604f, 0.235f, 1}},
                {"yellow", {1.0f, 0.831f, 0.353f, 1}},   {"green", {0.424f, 0.796f, 0.373f, 1}},
                {"blue", {0.310f, 0.639f, 0.878f, 1}},   {"purple", {0.698f, 0.486f, 0.878f, 1}}};
    GameObject* ring = Child("Chosen", go);
    // One step below the pots, at 7 against 8, so the ring shows around the chosen pot without
    // covering it.
    kArt.AddSprite(ring, "pot_ring.svg", "Foreground", 7);
    auto* group = go->AddComponent<ColorSelectGroup>();
    group->selectedBg = ring->transform();
    int i = 0;
    for (const auto& pot : pots) {
        // The counter moves on inside the position, so the pots stand at 0.3, 1.9 and so on up to
        // 8.3. Boxes 1.4 wide leave 0.2 between them.
        GameObject* p = Child(std::string("Pot_") + pot.name, go, {0.3f + 1.6f * static_cast<float>(i++), -6.35f, 0});
        AddBox(p, {1.4f, 1.5f});
        kArt.AddSprite(p, std::string("pot_") + pot.name + ".svg", "Foreground", 8);
        // Silent for now, because the paint sound does not exist yet; BuildGarage turns it on
        // after making it.
        p->AddComponent<InteractionFeedback>()->playAudio = false;
        auto* select = p->AddComponent<ColorSelect>();
        select->color = pot.color;
        group->colors.emplace_back(select);
    }
    // The hand points at the pot's upper half, so all of it stays above the bottom edge.
    helpPaint = Child("HelpPoint", group->colors.front()->gameObject(), {0, 0.25f, 0})->transform();
    return group;
}

// --- tools -----------------------------------------------------------------------------------

GarageOil* MakeOilCan(GameObject* parent, ParticleTrigger*& trigger) {
    // Returns the can and, through trigger, the part that watches its drops, because the
    // controller needs both.
    GameObject* go = Child("OilCan", parent, {-8.3f, 1.35f, 0.5f});
    AddBox(go, {1.6f, 1.5f}, {0.1f, -0.05f});
    kArt.AddSprite(Child("Drawing", go), "oil_can.svg", "Default", 30)->transform()->SetLocalScale({0.8f, 0.8f, 1});
    GameObject* spout = Child("Spout", go, {-0.86f, 0.6f, 0});
    auto* drops = spout->AddComponent<ParticleSystem>();
    // Not looping, not started on waking and with an emission rate of zero, the system lets no
    // drop fall by itself; one has to be asked for.
    drops->main.loop = false;
    drops->main.playOnAwake = false;
    drops->main.startLifetime = 2.5f;
    drops->main.startSpeed = 0.2f;
    drops->main.startSize = 0.3f;
    drops->main.gravityModifier = 0.45f;
    // In world space a drop already falling keeps its path when the can is moved or tilted.
    drops->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    drops->emission.rateOverTime = 0;
    drops->shape.shapeType = ParticleSystem::ShapeType::Point;
    drops->collision.enabled = true;
    // A mask with one bit for each layer. It lets drops hit the wheels and the ground and pass
    // through a vehicle's body on the way.
    drops->collision.collidesWith = (1 << kWheelLayer) | (1 << kGroundLayer);
    // A loss of 1 takes the drop's whole life, so it ends at its first contact instead of lying
    // there.
    drops->collision.lifetimeLoss = 1;
    drops->collision.bounce = 0;
    drops->sprite = Assets::LoadSprite(kArt + "oil_drop.svg");
    drops->sortingLayerName = "Effects";
    trigger = spout->AddComponent<ParticleTrigger>();
    trigger->particleSystem = drops;
    // A tap that does not carry the can away still gets a hop (the pick-up sound plays).
    go->AddComponent<InteractionFeedback>()->playAudio = false;
    auto* can = go->AddComponent<GarageOil>();
    can->interactionNode = spout->transform();
    can->oilDropVFX = drops;
    can->returnSpeed = 14;
    can->dragLayer = "Drag";
    can->audioPickup = AddSound(go, "Pickup", "garage_pickup");
    can->audioReturn = AddSound(go, "Return", "garage_return");
    return can;
}

GarageWrench* MakeWrench(GameObject* parent) {
    GameObject* go = Child("Wrench", parent, {6.9f, 4.9f, 0.5f});
    // The grip: touching the jaw over a nut reaches the nut instead.
    AddBox(go, {1.9f, 0.8f}, {0.45f, 0});
    kArt.AddSprite(Child("Drawing", go), "wrench.svg", "Default", 31)->transform()->SetLocalScale({0.85f, 0.85f, 1});
    // Lies on the jaw, outside the grip: the grip's box begins at 0.45 - 0.95 = -0.5, while this
    // point is at -0.93.
    GameObject* pivot = Child("Pivot", go, {-0.93f, 0, 0});
    go->AddComponent<InteractionFeedback>()->playAudio = false;
    auto* wrench = go->AddComponent<GarageWrench>();
    wrench->pivot = pivot->transform();
    wrench->returnSpeed = 14;
    wrench->dragLayer = "Drag";
    wrench->audioPickup = AddSound(go, "Pickup", "garage_pickup");
    wrench->audioReturn = AddSound(go, "Return", "garage_return");
    wrench->audioAttach = AddSound(go, "Attach", "garage_wrench_attach");
    wrench->audioRotate = AddSound(go, "Rotate", "garage_wrench_rotate", true);
    return wrench;
}

GarageNut* MakeNutTemplate(GameObject* parent, const std::string& name, const std::string& file, float size, bool small) {
    GameObject* go = Child(name, parent);
    AddBox(go, {size, size});
    kArt.AddSprite(go, file, "Default", 14);
    auto* nut = go->AddComponent<GarageNut>();
    // Chosen as soon as the finger comes down, so the same gesture can carry the nut.
    nut->selectOnDown = true;
    nut->isSmall = small;
    // This one serves only as a pattern, so it stays switched off.
    go->SetActive(false);
    return nut;
}

// Makes the three drawers from top to bottom (small, red, big). They share one nut handler and
// each has its own nut template. The list keeps that order, and BuildGarage picks the hint's
// drawer from it by index.
std::vector<GarageDrawer*> MakeCabinet(GameObject* parent, GameObject* templates, GarageNutHandler* handler) {
    GameObject* cabinet = Child("Cabinet", parent, {-8.5f, kFloorY + 2.1f, 0});
    // Behind the car, which drives past it.
    kArt.AddSprite(Child("Frame", cabinet), "cabinet.svg", "Default", -20);
    const struct {
        const char* kind;
        float size;
        bool small;
    } kinds[] = {{"small", 0.56f, true}, {"red", 0.7f, false}, {"big", 0.84f, false}};
    std::vector<GarageDrawer*> drawers;
    const float ys[] = {1.05f, -0.15f, -1.35f};
    for (int i = 0; i < 3; ++i) {
        GameObject* go = Child(std::string("Drawer_") + kinds[i].kind, cabinet, {0, ys[i], 0});
        AddBox(go, {2.4f, 1.0f});
        // The box stays on the drawer object and only this child slides, so the place to tap does
        // not move when the drawer opens.
        GameObject* front = Child("Front", go);
        // Each tray lies one step behind its own front, and a lower drawer lies over the one
        // above: -18 and -17, then -16 and -15, then -14 and -13.
        kArt.AddSprite(front, std::string("drawer_") + kinds[i].kind + ".svg", "Default", -17 + i * 2);
        // Hangs on the front and moves with it. Opening by -0.5 brings it from 0.62 down to 0.12
        // above the drawer's middle.
        GameObject* inside = Child("Inside", front, {0, 0.62f, 0});
        kArt.AddSprite(inside, std::string("inside_") + kinds[i].kind + ".svg", "Default", -18 + i * 2);
        inside->SetActive(false);
        auto* drawer = go->AddComponent<GarageDrawer>();
        drawer->nutHandler = handler;
        drawer->nutTemplate = MakeNutTemplate(templates, std::string("Nut_") + kinds[i].kind,
                                              std::string("nut_") + kinds[i].kind + ".svg", kinds[i].size, kinds[i].small);
        drawer->front = front->transform();
        drawer->inside = inside;
        drawer->openOffset = {0, -0.5f, 0};
        drawer->audioOpen = AddSound(go, "Open", "garage_drawer_open");
        drawer->audioClose = AddSound(go, "Close", "garage_drawer_close");
        drawers.push_back(drawer);
    }
    return drawers;
}

// --- characters ------------------------------------------------------------------------------

std::shared_ptr<AnimatorController> BirdAnimations() {
    return CharacterAnimator::Moves("GarageBird", "garage_bird_idle", "garage_bird_walk", "garage_bird_walk",
                                    "garage_bird_special");
}

std::shared_ptr<AnimatorController> DogAnimations() {
    auto controller = CharacterAnimator::Moves("GarageDog", "garage_dog_idle", "garage_dog_react1", "garage_dog_idle",
                                               "garage_dog_react0");
    // The names have to match what GarageOnlooker plays, "React" followed by 0, 1 or 2. A further
    // reaction needs a state here, a clip and an entry in that queue.
    for (int i = 0; i < 3; ++i)
        controller->states.push_back(Once("React" + std::to_string(i), "garage_dog_react" + std::to_string(i)));
    return controller;
}

CharacterDraggable* MakeBird(GameObject* parent) {
    GameObject* spot = Child("BirdSpot", parent, {5.3f, kFloorY, 0});
    // Starts beyond the right edge of the widest screen and walks in with the first body.
    GameObject* go = Child("Bird", spot, {13.5f, 0, 0.3f});
    // The offset is half the height, so the box stands on the feet; the dog's is set the same way.
    AddBox(go, {1.4f, 1.8f}, {0, 0.9f});
    GameObject* body = Child("Body", go);
    auto* sprite = kArt.AddSprite(Child("Drawing", body, {0, 0.91f, 0}), "bird.svg", "Default", 20);
    sprite->transform()->SetLocalScale({0.7f, 0.7f, 1});
    // Same place and scale as the drawing, one step above it, so the closed eyes fall exactly on
    // the open ones.
    auto* blink = kArt.AddSprite(Child("Blink", body, {0, 0.91f, 0}), "bird_blink.svg", "Default", 21);
    blink->transform()->SetLocalScale({0.7f, 0.7f, 1});
    go->AddComponent<Animator>()->controller = BirdAnimations();
    go->AddComponent<CharacterAnimator>();
    auto* bird = go->AddComponent<CharacterDraggable>();
    bird->mainSprite = sprite;
    bird->blinkSprite = blink;
    bird->returnSpeed = 12;
    bird->audioPickup = AddSound(go, "Pickup", "garage_bird_pickup");
    bird->audioDrop = AddSound(go, "Drop", "garage_bird_drop");
    // Also when the bird cannot be picked up (no car yet), a tap gets a chirp and a hop.
    auto* feedback = go->AddComponent<InteractionFeedback>();
    feedback->bounceTarget = {1.08f, 1.08f, 1.08f};
    // Borrows the pick-up source, so that has to be made first.
    feedback->audioSource = bird->audioPickup;
    return bird;
}

CharacterAnimator* MakeDog(GameObject* parent) {
    GameObject* go = Child("Dog", parent, {8.4f, kFloorY, 0});
    AddBox(go, {2.2f, 3.0f}, {0, 1.5f});
    GameObject* body = Child("Body", go);
    auto* sprite = kArt.AddSprite(Child("Drawing", body, {0, 1.7f, 0}), "dog.svg", "Default", 20);
    auto* blink = kArt.AddSprite(Child("Blink", body, {0, 1.7f, 0}), "dog_blink.svg", "Default", 21);
    go->AddComponent<Animator>()->controller = DogAnimations();
    auto* animator = go->AddComponent<CharacterAnimator>();
    auto* feedback = go->AddComponent<InteractionFeedback>();
    feedback->bounceTarget = {1.06f, 1.06f, 1.06f};
    // A tapped dog answers in his own voice (his admiring woofs).
    feedback->audioGroup = scenekit::AddGroup(go, "Voice", {"garage_admire1", "garage_admire2", "garage_admire3"});
    auto* dog = go->AddComponent<CharacterNormal>();
    dog->mainSprite = sprite;
    dog->blinkSprite = blink;
    // The controller gets the animator, because it passes reactions to it; the blinking part works
    // by itself on the dog.
    return animator;
}

}  // namespace

void BuildGarage(Scene&) {
    GameObject* root = GameObject::Create(kRootName);
    auto* content = root->AddComponent<Content>();
    GameObject* props = Child("Props", root);
    // Only Props is in the content group. The templates and the controller are its siblings, so
    // what is done to the group does not touch them.
    content->contentGroup = props;
    GameObject* templates = Child("Templates", root);
    // Switched off before it is filled, so the bodies and nuts made under it do not show up in the
    // scene.
    templates->SetActive(false);

    scenekit::AddBackdrop(Child("Background", props), kArt + "background.svg");
    BackdropEdge::AddTucked(props, "WallAbove", kArt + "wall_top.svg", true);
    BackdropEdge::AddTucked(props, "FloorBelow", kArt + "floor_bottom.svg", false);
    kArt.AddSprite(Child("Beam", props, {0, 7.23f, 0}), "beam.svg", "Foreground", 0);
    kArt.AddSprite(Child("Trolley", props, {kHookX, 7.0f, 0}), "trolley.svg", "Foreground", 1);
    // On "Foreground" the shelf at 5 lies behind what stands on it: tyre icons at 6, the ring at 7
    // and the pots at 8.
    kArt.AddSprite(Child("Shelf", props, {0, -6.33f, 0}), "shelf.svg", "Foreground", 5);

    GameObject* ground = Child("Ground", props, {0, kFloorY - 1, 0});
    ground->SetLayer(kGroundLayer);
    // Solid, and 60 wide: it reaches from -30 to 30, well past the bird's starting place at 18.8.
    AddBox(ground, {60, 2}, {}, false);
    auto* notifier = ground->AddComponent<CollisionNotifier>();

    GameObject* workshop = Child("Workshop", props);
    GameObject* shadowObject = Child("Shadow", props, {0, kFloorY + 0.05f, 0});
    kArt.AddSprite(Child("Drawing", shadowObject), "shadow.svg", "Default", 3)->transform()->SetLocalScale({1.2f, 1, 1});
    auto* shadow = shadowObject->AddComponent<ShadowNew>();
    shadow->scaleRange = {1, 0.3f};
    shadow->maxHeight = 10;

    GameObject* controllerObject = Child("Controller", root);
    auto* controller = controllerObject->AddComponent<GarageController>();
    content->controller = controller;

    std::vector<GarageBody*> bodies;
    // The order of Shapes becomes the order of the cards from left to right: car, pickup, bus.
    for (const BodyShape& s : Shapes()) bodies.push_back(MakeBody(s, templates));

    controller->workshop = workshop;
    controller->shadow = shadow;
    controller->groundCollisionNotifier = notifier;
    controller->hook = MakeHook(props);
    // A body's origin is on its axle line, so this point is 2.2 above where the body comes to
    // rest, at -0.68.
    controller->dropNode = Child("DropNode", props, {kHookX, kAxleY + 2.2f, 0})->transform();
    controller->bodySelection = MakePanel(props, bodies);

    GameObject* items = Child("TyresOut", props);
    controller->tires = MakeTyreShelf(props, items);
    // A plain pointer, because MakePalette fills it by reference and cannot bind to the
    // controller's Ref field.
    Transform* helpPaint = nullptr;
    controller->colorSelectGroup = MakePalette(props, helpPaint);
    controller->helpPaint = helpPaint;

    ParticleTrigger* trigger = nullptr;
    controller->oilCan = MakeOilCan(props, trigger);
    controller->oilParticleTrigger = trigger;
    // Replaces the header's default of 2.
    controller->oilToWheelHighestY = 0;
    controller->wrench = MakeWrench(props);

    GameObject* nutsObject = Child("Nuts", props);
    auto* handler = nutsObject->AddComponent<GarageNutHandler>();
    // The handler's own object is also the parent of the nuts it makes.
    handler->spawnParent = nutsObject;
    handler->audioDrag = AddSound(nutsObject, "Drag", "garage_nut_drag");
    handler->audioDrop = AddSound(nutsObject, "Drop", "garage_nut_drop");
    handler->audioDragSmall = AddSound(nutsObject, "DragSmall", "garage_nut_drag_small");
    handler->audioDropSmall = AddSound(nutsObject, "DropSmall", "garage_nut_drop_small");
    // After the handler, which is passed to the drawers here.
    std::vector<GarageDrawer*> drawers = MakeCabinet(props, templates, handler);
    // Index 1 is the middle drawer, the one with the red nuts.
    controller->helpDrawer = drawers[1]->transform();

    controller->character = MakeBird(props);
    // A point of its own, not the bird, because the bird starts far off to the right and can be
    // dragged about. 0.9 is half the height of its box.
    controller->helpBird = Child("HelpBird", props, {5.3f, kFloorY + 0.9f, 0})->transform();
    controller->admireAnimations = MakeDog(props);

    auto& a = controller->audios;
    a.intro = AddSound(controllerObject, "Intro", "garage_intro");
    a.tireDrag = AddSound(controllerObject, "TireDrag", "garage_tire_drag");
    a.tireDrop = AddSound(controllerObject, "TireDrop", "garage_tire_drop");
    a.paintSelect = AddSound(controllerObject, "PaintSelect", "garage_paint_select");
    // A paint pot answers every tap, also before there is a body to paint.
    for (auto& pot : controller->colorSelectGroup->colors)
        if (auto* feedback = pot ? pot->GetComponent<InteractionFeedback>() : nullptr) {
            // Undoes the silence MakePalette set, now that the paint sound exists; a pot without
            // feedback is left out.
            feedback->playAudio = true;
            feedback->audioSource = a.paintSelect;
        }
    a.paintApply = AddSound(controllerObject, "PaintApply", "garage_paint_apply", true);
    a.vehicleHitGround = AddSound(controllerObject, "HitGround", "garage_hit_ground");
    a.oilUse = AddSound(controllerObject, "OilUse", "garage_oil_use");
    a.doorOpen = AddSound(controllerObject, "Door", "garage_door");
    a.engine = AddSound(controllerObject, "Engine", "garage_engine", true);
    // The same three clips as the dog's tap voice, but with sources of their own, so the two
    // groups do not share a player.
    GameObject* admire = Child("Admire", controllerObject);
    auto* group = admire->AddComponent<AudioGroupPlayer>();
    std::vector<Ref<AudioSource>> sources;
    for (int i = 1; i <= 3; ++i) sources.emplace_back(AddSound(admire, "Admire" + std::to_string(i), "garage_admire" + std::to_string(i)));
    // The queue takes its sources as a finished list, so they are collected first.
    group->queue.SetupFrom(sources);
    a.admire = group;
    // Counted in work, not in clock time: one to two seconds of painting, or four to eight tyres
    // at a quarter each.
    controller->admireTimeRange = {1, 2};
}

}  // namespace garage
