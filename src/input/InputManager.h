#pragma once
// InputManager: the one reader of the touch screen. Once per frame, before any other component's
// step, it copies the touches into its records, chooses the current input and remembers the
// object under it. All game code asks through the static queries below.
#include <map>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/SingleInstance.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"

class InputManager : public engine::Component {
public:
    // One touch in one frame; records compare by finger id.
    struct InputData {
        int fingerId = 0;
        int phase = 4;  // 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled
        engine::Vector3 position;
        engine::Vector3 delta;
        bool hasTouchedObject = false;

        InputData() = default;
        InputData(engine::Vector3 position_, int fingerId_) : fingerId(fingerId_), position(position_) {}
        bool operator<(const InputData& o) const { return fingerId < o.fingerId; }
        bool operator==(const InputData& o) const { return fingerId == o.fingerId; }
    };

    static constexpr int kHitBufferSize = 10;

    // Tuned: layers the hit test sees (all by default).
    int inputMask = ~0;
    bool isLocked = false;
    std::vector<InputData> inputs;
    std::map<int, InputData> lastFrameInputs;

    InputManager();
    InputManager(const InputManager& other);

    // Runs before every other component.
    int executionOrder() const override { return -10000; }
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

    static inline engine::SingleInstance<InputManager> instance;  // the newest manager
    static const std::optional<InputData>& currentInput();
    static engine::GameObject* lastHitObject();

    static engine::Vector3 GetScreenPosition();
    static engine::Vector3 GetWorldPosition();
    static engine::Vector3 GetInputDelta();
    static bool TouchDown();
    static bool TouchHold();
    static bool TouchUp();
    static bool TouchAny();
    static bool CheckCollision(const engine::GameObject* go);
    static bool TouchDown(const engine::GameObject* go) { return TouchDown() && CheckCollision(go); }
    static bool TouchUp(const engine::GameObject* go) { return TouchUp() && CheckCollision(go); }
    static bool TouchHold(const engine::GameObject* go) { return TouchHold() && CheckCollision(go); }
    static bool TouchDown(const engine::Component* c) { return c && TouchDown(c->gameObject()); }
    static bool TouchUp(const engine::Component* c) { return c && TouchUp(c->gameObject()); }
    static bool TouchHold(const engine::Component* c) { return c && TouchHold(c->gameObject()); }
    // True while held over (or since going down on) one of objects; false for an empty list.
    static bool TouchHold(const std::vector<engine::GameObject*>& objects);
    static engine::GameObject* FindInputObject() { return lastHitObject(); }

    static void LockInput(bool locked);
    static void SetIsLocked(bool locked);
    static bool IsInputLocked();
    static bool GetIsLocked();
    static void Reset();
    // Reset on this manager, for whoever was handed it (the GameManager): its records and the
    // current input are forgotten.
    void Forget();

private:
    // Hit test of one record: the collider under its point with the greatest z, or null.
    engine::GameObject* HitTest(const InputData& record);

    // Allocated once with kHitBufferSize entries and reused by every hit test.
    std::vector<engine::RaycastHit2D> results_ = std::vector<engine::RaycastHit2D>(kHitBufferSize);
    std::optional<engine::RaycastHit2D> closestHit_;
};
