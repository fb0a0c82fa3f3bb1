#pragma once
// DiscoBall: the turning mirror ball, a flat grid of coloured tiles on the UI canvas. The tiles
// slide sideways; a curve shrinks, squashes and lifts them with their distance from the centre,
// so the flat grid reads as a turning sphere. Tiles that leave at one side come back at the
// other, and tiles passing a band right of the centre sparkle (DiscoStar).
//
// The grid is built when the ball is enabled and destroyed when it is disabled. Tiles turn only
// while rotate is set. For a steady turn moveSpeed is negative (tiles travel left) and endWidth
// is the x where they leave the left side (a negative value).
#include <map>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "services/queues/QueueColor.h"

// A tuned curve: linear between (x, y) points given in rising x, flat beyond the ends.
struct DiscoCurve {
    std::vector<std::pair<float, float>> points;
    float Evaluate(float x) const;
};

class DiscoBall : public engine::Component {
public:
    // Tuned.
    engine::Ref<engine::Transform> parent;
    QueueColor colorQueue;
    engine::Ref<engine::Image> imageTemplate;
    engine::Ref<engine::Image> starTemplate;
    float itemSize = 20;           // tile pitch in the parent's local units
    int numRows = 1, numColumns = 1;  // the grid has twice as many of each
    float moveSpeed = 100;         // local units per second at speedScale 1
    DiscoCurve curve;
    float endWidth = 200;
    engine::Vector3 endDistortion{1, 1, 1};
    float endScale = 1;
    float heightOffset = 10;

    float speedScale = 1;
    bool rotate = false;

    // The tiles, their start heights and their stars (keyed by the tile's object).
    std::vector<engine::Ref<engine::GameObject>> items;
    std::map<const engine::GameObject*, float> startMapping;
    std::map<const engine::GameObject*, engine::Ref<engine::GameObject>> effectMapping;

    void Rotate(bool value) { rotate = value; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

    // Sizes every tile for its place and lights the stars of tiles in the sparkle band.
    void ShapePass();

private:
    std::vector<engine::Ref<engine::GameObject>> endItems;
};
