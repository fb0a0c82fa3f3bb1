#pragma once
// Pointer events on UI objects (and on world objects, through the event system's world
// raycaster). A component receives an event by deriving from the handler interface; the event
// system finds handlers on the object under the pointer or, failing that, on its nearest parent
// that has one (see EventSystem.h for the order of events).
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace engine {

class Camera;
class GameObject;

// One pointer (a finger; the mouse is finger 0) from its press to its release. Handlers get it
// by reference; clearing pointerPress or pointerDrag tells the event system to stop sending that
// gesture's release, click or drag events.
struct PointerEventData {
    int pointerId = 0;              // finger id
    Vector2 position;               // screen pixels, origin bottom left
    Vector2 delta;                  // movement since the last frame, pixels
    Vector2 pressPosition;          // where the pointer went down
    Vector3 worldPosition;          // position on the plane of the object hit (world units)
    Ref<GameObject> pointerEnter;   // the object under the pointer now (updated as it moves)
    Ref<GameObject> rawPointerPress;  // the object hit when it went down
    Ref<GameObject> pointerPress;   // gets OnPointerUp and OnPointerClick
    Ref<GameObject> pointerDrag;    // gets the drag events
    Ref<Camera> eventCamera;        // the camera the pointer was looked up through (may be null)
    bool dragging = false;          // OnBeginDrag was sent
    bool eligibleForClick = false;  // still may become a click
    bool useDragThreshold = true;   // an initialize-potential-drag handler may switch it off
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

// Sent at the press to the object that would get the drag (scroll views stop their motion).
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};

// The object that gets drag events is the nearest one (the hit object or a parent) with an
// IDragHandler.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

}  // namespace engine
