#pragma once
// The farm world of "Main": sky, hills, a winding path and the eight places with their start
// buttons, laid out five design screens wide and centred on the origin, and the world camera that
// opens over it and scrolls it.
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

class InputTunnel;
class MainCamera;

namespace World {

// Five design screens wide, one high, centred on the origin.
constexpr float kWidth = 5 * 20.48f;
constexpr float kHeight = 15.36f;
constexpr float kLeft = -kWidth * 0.5f;
constexpr float kRight = kWidth * 0.5f;
// Where followTarget waits before the opening move (the move goes on to the right end).
constexpr float kOpeningX = -10.24f;

struct Place {
    std::string sceneName;  // the mini-game's scene, carried by its start button
    std::string art;        // the place, standing on the ground
    std::string sign;       // the start button's round sign
    float x;                // centre of the place
    float width;            // world units the place art is drawn at
    engine::Vector2 signOffset;  // the sign's centre from the place's foot
};

// Left to right.
const std::vector<Place>& Places();

// Starts rasterising the world's art off the game thread, for the scene that comes next (the
// greeting calls it, so the frame that builds the world does not stall on it), with the art of
// the front screens it opens behind.
void PrepareArt(const std::vector<std::string>& frontArt);

struct Built {
    MainCamera* camera = nullptr;
    std::vector<InputTunnel*> tunnels;  // one per place, in Places() order
    engine::GameObject* parentsButton = nullptr;
};

// Draws the world under worldRoot, makes cameraObject the world camera (follow camera, confiner,
// MainCamera with its follow target and box) and puts the parents' page button under
// parentInfo (may be null). Start buttons whose scene is not registered stay hidden.
// The world camera on cameraObject over worldBox: a follow camera with a confiner, the point it
// follows (starting at openingX) and MainCamera, whose opening move starts when the scene is built.
MainCamera* BuildCameraRig(engine::GameObject* cameraObject, engine::Bounds worldBox, float openingX);

Built BuildWorld(engine::GameObject* worldRoot, engine::GameObject* cameraObject, engine::GameObject* parentInfo);

}  // namespace World

// On the world root: shows the start buttons whose mini-game scene is registered, hides the
// others; checked whenever the world comes back.
class StartButtonShelf : public engine::Component {
public:
    std::vector<engine::Ref<InputTunnel>> buttons;
    void OnEnable() override;
    void Refresh();
};
