/*
 * Matches its object's position and scale to the main camera's view, doing nothing while there is
 * no main camera.
 */
#include "shell/front/ViewFollower.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "shell/flow/ContentSlider.h"

// The larger ratio wins, so neither side falls short: half-height 7.68 and aspect 16:9 give max(1,
// 1.33), so 1.33.
float ViewFollower::CoverScale(float orthographicSize, float aspect) {
    const float height = 2 * orthographicSize;
    return std::max(height / ContentSlider::kScreenHeight, height * aspect / ContentSlider::kScreenWidth);
}

void ViewFollower::Follow() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Vector3 at = camera->transform()->position();
    transform()->SetPosition({at.x, at.y, 0});
    const float scale = CoverScale(camera->orthographicSize(), camera->aspect());
    transform()->SetLocalScale({scale, scale, 1});
}
