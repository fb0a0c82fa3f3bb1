#pragma once
// SceneTracker: watches where the child scrolls the world and switches on the place ahead in the
// scrolling direction (an entry: a child object named after its mini-game's scene). While that
// mini-game has not been started in this run, a help circle marks the entry.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"

// One place of the world. Its area is its own collider's bounds; switching the component on
// (enabled) shows it, at most once per 0.5 s of game time.
class SceneTrackerEntry : public engine::Component {
public:
    static constexpr float kMinShowInterval = 0.5f;

    engine::Ref<engine::Transform> visualTransform;  // where the help circle goes; unset: the entry itself
    bool hasGame = true;  // false: a place with no mini-game in this build gets no help circle
    engine::Ref<engine::Collider2D> collider2D;       // found on the own object when first needed
    float lastShown = -1e9f;

    engine::Bounds GetBounds();
    engine::Vector3 GetVisualPosition() const;

    void OnEnable() override;

protected:
    virtual void OnShow() {}
};

class SceneTracker : public engine::Component {
public:
    // Cosine of the widest angle (about 75.5 degrees) between the scrolling direction and an entry.
    static constexpr float kMinAlignment = 0.25f;
    // A touch-down this far (units) from the remembered camera position starts a new move.
    static constexpr float kMoveThreshold = 0.1f;

    std::vector<engine::Ref<SceneTrackerEntry>> entries;  // tuned; all switched off on creation
    engine::Ref<engine::Transform> helpCircle;
    float maxRange = 5;

    // State.
    std::map<std::string, float> lastPlayed;  // game time of each mini-game's last start, this run
    engine::Ref<engine::Camera> camera;         // the main camera, taken on creation
    engine::Ref<SceneTrackerEntry> showingEntry;
    std::optional<engine::Vector3> lastCameraPosition;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void DumpState(nlohmann::json& out) const override;

    // A mini-game starts: its entry loses the help circle for the rest of the run.
    void OnGameStart(const std::string& gameName);
    void ShowEntry(SceneTrackerEntry* entry);

private:
    bool IsInView(const engine::Bounds& bounds) const;
};
