#include "input/InputManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/Input.h"
#include "platform/render/Camera.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

namespace {
// The answers of the last collection, shared by every scene.
std::optional<InputManager::InputData> g_current;
Ref<GameObject> g_lastHit;
}  // namespace

InputManager::InputManager() = default;

// A copy is a new manager with the tuned values only.
InputManager::InputManager(const InputManager& other) : Component(other), inputMask(other.inputMask) {}

void InputManager::Awake() { instance.Set(this); }

void InputManager::OnDestroy() {
    if (instance.get() != this) return;
    instance.Release(this);
    g_current.reset();
}

const std::optional<InputManager::InputData>& InputManager::currentInput() { return g_current; }
GameObject* InputManager::lastHitObject() { return g_lastHit.get(); }

void InputManager::Update() {
    // 1. Locked, or nothing to convert touches with: the state stays as it is.
    if (isLocked || !engine::Camera::main()) return;

    // 2. The previous frame's records by finger.
    lastFrameInputs.clear();
    for (const InputData& r : inputs) lastFrameInputs[r.fingerId] = r;

    // 3. This frame's touches, in the platform's order.
    inputs.clear();
    for (const engine::Touch& t : engine::Input::touches()) {
        InputData r;
        r.fingerId = t.fingerId;
        r.phase = static_cast<int>(t.phase);
        r.position = Vector3{t.position.x, t.position.y, 0};
        r.delta = Vector3{t.deltaPosition.x, t.deltaPosition.y, 0};
        inputs.push_back(r);
    }

    // 4. A finger keeps its "went down on an object" flag until it lifts.
    for (InputData& r : inputs) {
        if (r.phase == 3) r.hasTouchedObject = false;
        else if (auto it = lastFrameInputs.find(r.fingerId); it != lastFrameInputs.end())
            r.hasTouchedObject = it->second.hasTouchedObject;
    }

    // 5. Lowest finger first.
    if (inputs.size() >= 2) std::sort(inputs.begin(), inputs.end());

    // 6.-7. A finger that went down on an object stays the current input; lastHitObject keeps it.
    g_current.reset();
    for (const InputData& r : inputs)
        if (r.hasTouchedObject) {
            g_current = r;
            return;
        }

    // 8. Otherwise the lowest finger over an object.
    g_lastHit = nullptr;
    for (InputData& r : inputs) {
        if (GameObject* hit = HitTest(r)) {
            g_lastHit = hit;
            if (r.phase == 0) r.hasTouchedObject = true;
            g_current = r;
            return;
        }
    }

    // 9. Failing that, the lowest finger at all.
    if (!inputs.empty()) g_current = inputs.front();
}

GameObject* InputManager::HitTest(const InputData& record) {
    engine::Ray ray = engine::Camera::main()->ScreenPointToRay(record.position);
    int count = engine::Physics2D::Raycast(ray.origin.xy(), ray.direction.xy(), results_, engine::Physics2D::kInfinity,
                                           inputMask);
    closestHit_.reset();
    float bestZ = 0;
    for (int i = 0; i < count; ++i) {
        const engine::RaycastHit2D& hit = results_[static_cast<size_t>(i)];
        if (!hit.collider) continue;
        float z = hit.collider->transform()->position().z;
        if (!closestHit_ || z > bestZ) {  // on equal z the earlier hit stays
            closestHit_ = hit;
            bestZ = z;
        }
    }
    return closestHit_ ? closestHit_->collider->gameObject() : nullptr;
}

Vector3 InputManager::GetScreenPosition() { return g_current ? g_current->position : Vector3{}; }

Vector3 InputManager::GetWorldPosition() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return {};
    Vector3 p = cam->ScreenToWorldPoint(GetScreenPosition());
    p.z = 0;
    return p;
}

Vector3 InputManager::GetInputDelta() { return g_current ? g_current->delta : Vector3{}; }
bool InputManager::TouchDown() { return g_current && g_current->phase == 0; }
bool InputManager::TouchHold() { return g_current && (g_current->phase == 1 || g_current->phase == 2); }
bool InputManager::TouchUp() { return g_current && g_current->phase == 3; }
bool InputManager::TouchAny() { return TouchDown() || TouchHold() || TouchUp(); }

bool InputManager::CheckCollision(const GameObject* go) { return go && g_lastHit.get() == go; }

bool InputManager::TouchHold(const std::vector<GameObject*>& objects) {
    if (!TouchHold()) return false;
    GameObject* hit = g_lastHit.get();
    return hit && std::find(objects.begin(), objects.end(), hit) != objects.end();
}

void InputManager::LockInput(bool locked) {
    InputManager* m = instance.get();
    if (!m) return;
    m->isLocked = locked;
    if (locked) Reset();
}

void InputManager::SetIsLocked(bool locked) {
    InputManager* m = instance.get();
    if (!m) return;
    m->isLocked = locked;
    Reset();
}

bool InputManager::IsInputLocked() { return !instance || instance->isLocked; }

bool InputManager::GetIsLocked() { return instance && instance->isLocked; }

void InputManager::Reset() {
    if (instance)
        instance->Forget();
    else
        g_current.reset();
}

void InputManager::Forget() {
    inputs.clear();
    lastFrameInputs.clear();
    g_current.reset();
}

void InputManager::DumpState(nlohmann::json& out) const {
    out["locked"] = isLocked;
    out["touches"] = inputs.size();
    if (g_current) out["current"] = {{"finger", g_current->fingerId}, {"phase", g_current->phase}};
    if (GameObject* hit = g_lastHit.get()) out["lastHit"] = hit->name();
}
