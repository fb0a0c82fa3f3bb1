/*
 * Compares the camera's position with the one remembered at a touch-down and switches on the entry
 * that lies best in that direction, if it is in view and in range. Entries react through their own
 * OnEnable, so showing one means enabling it and disabling the others. A game start arrives as an
 * event while the tracker is enabled, forgets the showing entry and records the game's name, which
 * the help circle checks.
 */
#include "shell/ambience/SceneTracker.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "input/InputManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "shell/flow/GameManager.h"

using engine::Vector3;

engine::Bounds SceneTrackerEntry::GetBounds() {
    if (!collider2D) collider2D = GetComponent<engine::Collider2D>();
    // Without a collider the area is a point at the entry's own position.
    if (!collider2D) return engine::Bounds(transform()->position(), Vector3{});
    return collider2D->bounds();
}

Vector3 SceneTrackerEntry::GetVisualPosition() const {
    return visualTransform ? visualTransform->position() : transform()->position();
}

void SceneTrackerEntry::OnEnable() {
    const float now = engine::Time::time();
    // A quick switch off and on again does not count as a new showing, and lastShown keeps the
    // time of the last one that did.
    if (now - lastShown <= kMinShowInterval) return;
    lastShown = now;
    OnShow();
}

void SceneTracker::Awake() {
    camera = engine::Camera::main();
    for (auto& entry : entries)
        if (entry) entry->SetEnabled(false);
}

void SceneTracker::OnEnable() {
    GameManager::OnGameStart().Add(this, [this](const std::string& name) { OnGameStart(name); });
}

void SceneTracker::OnDisable() { GameManager::OnGameStart().Remove(this); }

namespace {
Vector3 Flat(Vector3 v) { return {v.x, v.y, 0}; }
Vector3 UnitOrZero(Vector3 v) {
    const float length = v.magnitude();
    // A camera that has not moved gives a zero direction, so every dot product is 0, below
    // kMinAlignment, and no entry wins.
    return length < 0.00001f ? Vector3{} : v / length;
}
}  // namespace

void SceneTracker::Update() {
    if (!camera) camera = engine::Camera::main();
    if (!camera) return;
    const Vector3 cameraPosition = camera->transform()->position();
    // The origin changes only at a touch-down, so the direction still holds while the camera moves
    // on after the finger lifts.
    if (InputManager::TouchDown() &&
        (!lastCameraPosition || (cameraPosition - *lastCameraPosition).magnitude() > kMoveThreshold))
        lastCameraPosition = cameraPosition;
    if (!lastCameraPosition) return;

    const Vector3 direction = Flat(UnitOrZero(cameraPosition - *lastCameraPosition));
    const Vector3 current = Flat(cameraPosition);
    float best = -1;
    // The showing entry sets the mark to beat, so another place takes over only when it is
    // strictly better aligned.
    if (showingEntry) best = Vector3::Dot(direction, UnitOrZero(Flat(showingEntry->GetBounds().center) - current));

    SceneTrackerEntry* winner = nullptr;
    for (auto& entry : entries) {
        if (!entry) continue;
        const engine::Bounds bounds = entry->GetBounds();
        const Vector3 toCentre = Flat(bounds.center) - current;
        if (!IsInView(bounds) || toCentre.magnitude() > maxRange) continue;
        // Scrolling right, a centre 3 to the right and 1 up gives about 0.95 and qualifies; one
        // 0.5 to the right and 3 up gives about 0.16 and does not.
        const float d = Vector3::Dot(direction, UnitOrZero(toCentre));
        if (d > kMinAlignment && d > best) {
            best = d;
            winner = entry.get();
        }
    }
    if (winner) ShowEntry(winner);
}

bool SceneTracker::IsInView(const engine::Bounds& bounds) const {
    const engine::Vector2 size = camera->viewSize();
    const engine::Bounds view(Flat(camera->transform()->position()), Vector3{size.x, size.y, 0});
    return view.Intersects2D(bounds);
}

void SceneTracker::ShowEntry(SceneTrackerEntry* entry) {
    if (!entry || showingEntry.get() == entry) return;
    // Not only the showing one: the entry left on when a mini-game started must go off too, or
    // the disco's music would play on for the rest of the run.
    for (auto& other : entries)
        if (other && other.get() != entry) other->SetEnabled(false);
    showingEntry = entry;
    entry->SetEnabled(true);
    if (helpCircle && entry->hasGame && !lastPlayed.contains(entry->gameObject()->name())) {
        const Vector3 at = entry->GetVisualPosition();
        helpCircle->SetPosition({at.x, at.y, helpCircle->position().z});
        helpCircle->gameObject()->SetActive(true);
    }
}

void SceneTracker::OnGameStart(const std::string& gameName) {
    showingEntry = nullptr;  // stays switched on: the world is hidden anyway
    if (helpCircle) helpCircle->gameObject()->SetActive(false);
    lastPlayed[gameName] = engine::Time::time();
}

void SceneTracker::DumpState(nlohmann::json& out) const {
    out["showingEntry"] = showingEntry ? showingEntry->gameObject()->name() : "";
    out["lastPlayed"] = lastPlayed;
}
