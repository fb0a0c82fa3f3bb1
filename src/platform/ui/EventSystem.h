#pragma once
// EventSystem: turns the frame's touches (Input::touches, screen pixels) into pointer events on
// UI objects. It runs at the start of each frame (step 1, right after the platform events), so
// the handlers have run before any Update of that frame; it first brings every canvas up to date
// (placement and layout) so touches meet the UI where it is drawn.
//
// For each finger:
//   - press: the object under the finger is the topmost raycast-target graphic of the front-most
//     canvas (sorting layer, then order, then the later-enabled canvas); when no UI graphic is
//     there, the world raycaster's object (see SetWorldRaycaster). pointerPress becomes the
//     nearest object (it or a parent) with an IPointerDownHandler, else with an
//     IPointerClickHandler; pointerDrag the nearest with an IDragHandler. OnPointerDown, then
//     OnInitializePotentialDrag on pointerDrag.
//   - move: once the finger is dragThreshold pixels (10) from where it went down, OnBeginDrag;
//     then OnDrag every frame it moves. When dragging starts and pointerPress is another object,
//     that object gets OnPointerUp and no click.
//   - release: OnPointerUp on pointerPress; OnPointerClick when the release is over the same
//     object (nearest click handler) and nothing spoiled the click; OnEndDrag when dragging.
//     A cancelled touch gets the same, without the click.
// Handlers run on enabled components of active objects only; a handler that clears pointerPress
// or pointerDrag ends the gesture's remaining events for that target. A handler that throws is
// logged with its object's name and the others still run.
#include <functional>
#include <map>

#include "platform/core/Engine.h"
#include "platform/ui/PointerEvents.h"

namespace engine {

class Camera;
class GameObject;
struct Touch;

class EventSystem : public EngineModule {
public:
    // The live engine's event system, made on first use (canvases make it when enabled).
    static EventSystem& Get();
    // Null when there is no engine or it has no event system yet.
    static EventSystem* Current();

    // Pixels a finger must move from its press before a drag begins.
    float dragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }

    // Looks up world objects under a screen point when no UI graphic is there (the physics layer's
    // point test, for pointer events on world colliders). Process-wide; an empty function removes it.
    using WorldRaycaster = std::function<GameObject*(Vector2 screen, const Camera* camera)>;
    static void SetWorldRaycaster(WorldRaycaster raycaster);

    // The object a press at screen point would hit (UI first, then the world raycaster); null when none.
    GameObject* Raycast(Vector2 screen) const;
    // Whether a UI graphic takes pointer events at screen point.
    bool IsPointerOverUI(Vector2 screen) const;
    // The state of a finger that is down, or null.
    const PointerEventData* pointer(int fingerId) const;

    void BeginFrame() override;

private:
    struct Hit {
        GameObject* object = nullptr;
        Vector3 world;
        bool ui = false;
    };
    Hit RaycastAt(Vector2 screen, const Camera* camera) const;
    void Process(const Touch& touch);
    void Press(PointerEventData& data);
    void Drag(PointerEventData& data);
    void Release(PointerEventData& data, bool canceled);

    std::map<int, PointerEventData> pointers_;
    float dragThreshold_ = 10;
};

}  // namespace engine
