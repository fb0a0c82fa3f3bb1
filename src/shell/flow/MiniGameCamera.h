#pragma once
// What the game flow asks of the world camera: park it for a mini-game, bring it back to the
// world afterwards, and say when its opening move is over. The world camera component
// implements this beside its Component base; GameManager finds it through cameraControl.
#include <functional>

class MiniGameCamera {
public:
    virtual ~MiniGameCamera() = default;
    // Remembers the world position, stops following and centres the camera on the origin.
    virtual void PrepareCameraForMiniGame() = 0;
    // Back to the remembered world position, following again.
    virtual void ResetCameraForMainMenu() = 0;
    // Told once when the opening camera move has ended.
    std::function<void()> OnAnimationDone;
};
