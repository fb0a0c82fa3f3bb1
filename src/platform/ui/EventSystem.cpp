#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <set>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/RectTransform.h"
#include "platform/render/Camera.h"
#include "platform/render/SortingLayer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/ScreenView.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"

namespace engine {

namespace {

// By default world objects are found by the physics point test under the finger: of the
// colliders there, the one whose object is nearest the front (greatest z) takes the press.
GameObject* PhysicsRaycast(Vector2 screen, const Camera* camera) {
    if (!camera) return nullptr;
    Vector2 p = camera->ScreenToWorldPoint({screen.x, screen.y, 0}).xy();
    GameObject* best = nullptr;
    float bestZ = 0;
    for (Collider2D* c : Physics2D::OverlapPointAll(p)) {
        float z = c->transform()->position().z;
        if (!best || z > bestZ) {
            best = c->gameObject();
            bestZ = z;
        }
    }
    return best;
}

EventSystem::WorldRaycaster& WorldRaycast() {
    static EventSystem::WorldRaycaster raycaster = &PhysicsRaycast;
    return raycaster;
}

template <class H>
bool HasHandler(const GameObject* go) {
    for (const auto& c : go->components())
        if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
}

// The object itself or its nearest parent with a live handler of that kind.
template <class H>
GameObject* HandlerOf(GameObject* go) {
    for (GameObject* at = go; at; at = at->parent())
        if (HasHandler<H>(at)) return at;
    return nullptr;
}

// Sends the event to every live handler of that kind on go. Handlers are held by reference
// while they run, as one may destroy or disable another.
template <class H>
void Send(GameObject* go, PointerEventData& data, void (H::*event)(PointerEventData&)) {
    if (!go) return;
    std::vector<Ref<Component>> handlers;
    for (const auto& c : go->components())
        if (dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get());
    const std::string name = go->name();
    for (auto& ref : handlers) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        H* h = dynamic_cast<H*>(c);
        Engine::Guard(name, [&] { (h->*event)(data); });
    }
}

}  // namespace

EventSystem& EventSystem::Get() { return Engine::Get().Module<EventSystem>(); }

EventSystem* EventSystem::Current() { return Engine::FindCurrentModule<EventSystem>(); }

void EventSystem::SetWorldRaycaster(WorldRaycaster raycaster) { WorldRaycast() = std::move(raycaster); }

EventSystem::Hit EventSystem::RaycastAt(Vector2 screen, const Camera* camera) const {
    // Front-most first: higher layer, then higher order, then the one enabled later (drawn later).
    const std::vector<Canvas*>& all = Canvas::allCanvases();
    std::vector<size_t> order(all.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        int la = SortingLayer::GetLayerValueFromID(all[a]->sortingLayerID());
        int lb = SortingLayer::GetLayerValueFromID(all[b]->sortingLayerID());
        if (la != lb) return la > lb;
        if (all[a]->sortingOrder() != all[b]->sortingOrder()) return all[a]->sortingOrder() > all[b]->sortingOrder();
        return a > b;
    });
    std::vector<Canvas*> canvases;
    for (size_t i : order) canvases.push_back(all[i]);
    Hit hit;
    for (Canvas* canvas : canvases) {
        if (Graphic* g = canvas->Raycast(screen, camera)) {
            hit.object = g->gameObject();
            hit.ui = true;
            if (const RectTransform* rect = g->rectTransform())
                RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, screen, camera, hit.world);
            return hit;
        }
    }
    if (auto& world = WorldRaycast()) {
        hit.object = world(screen, camera);
        if (hit.object) {
            // On the plane through the object that faces the view.
            ScreenView view = ScreenView::Of(camera);
            float distance = Vector3::Dot(hit.object->transform()->position() - view.position, view.forward());
            hit.world = view.ScreenToWorld(screen, distance);
        }
    }
    return hit;
}

GameObject* EventSystem::Raycast(Vector2 screen) const { return RaycastAt(screen, Camera::main()).object; }

bool EventSystem::IsPointerOverUI(Vector2 screen) const { return RaycastAt(screen, Camera::main()).ui; }

const PointerEventData* EventSystem::pointer(int fingerId) const {
    auto it = pointers_.find(fingerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

void EventSystem::BeginFrame() {
    Canvas::ForceUpdateCanvases();
    // A copy: handlers may do anything, and the list must not change under the walk.
    const std::vector<Touch> touches = Input::touches();
    std::set<int> seen;
    for (const Touch& t : touches) {
        seen.insert(t.fingerId);
        Process(t);
    }
    // Fingers that vanished without lifting (the touch source was reset) are cancelled.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        PointerEventData data = it->second;
        it = pointers_.erase(it);
        Release(data, true);
    }
}

void EventSystem::Process(const Touch& touch) {
    auto it = pointers_.find(touch.fingerId);
    if (touch.phase == TouchPhase::Began) {
        if (it != pointers_.end()) {
            PointerEventData stale = it->second;
            pointers_.erase(it);
            Release(stale, true);
        }
        PointerEventData& data = pointers_[touch.fingerId];
        data.pointerId = touch.fingerId;
        data.position = touch.position;
        Press(data);
        return;
    }
    if (it == pointers_.end()) return;  // went down before this event system existed
    // The entry stays in the map while handlers run; they may read it through pointer().
    PointerEventData& data = it->second;
    data.position = touch.position;
    data.delta = touch.deltaPosition;
    data.eventCamera = Camera::main();
    if (!(data.delta == Vector2{})) {
        Hit hit = RaycastAt(data.position, data.eventCamera.get());
        data.pointerEnter = hit.object;
        data.worldPosition = hit.world;
        Drag(data);
    }
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
        PointerEventData done = data;
        pointers_.erase(touch.fingerId);
        Release(done, touch.phase == TouchPhase::Canceled);
    }
}

void EventSystem::Press(PointerEventData& data) {
    data.delta = {};
    data.pressPosition = data.position;
    data.dragging = false;
    data.eligibleForClick = true;
    data.useDragThreshold = true;
    data.eventCamera = Camera::main();
    Hit hit = RaycastAt(data.position, data.eventCamera.get());
    data.pointerEnter = hit.object;
    data.rawPointerPress = hit.object;
    data.worldPosition = hit.world;
    GameObject* down = HandlerOf<IPointerDownHandler>(hit.object);
    data.pointerPress = down ? down : HandlerOf<IPointerClickHandler>(hit.object);
    data.pointerDrag = HandlerOf<IDragHandler>(hit.object);
    // Targets are chosen first, so a down handler may already clear them.
    Send<IPointerDownHandler>(down, data, &IPointerDownHandler::OnPointerDown);
    Send<IInitializePotentialDragHandler>(data.pointerDrag.get(), data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void EventSystem::Drag(PointerEventData& data) {
    if (!data.pointerDrag) return;
    if (!data.dragging) {
        float far = (data.position - data.pressPosition).sqrMagnitude();
        if (data.useDragThreshold && far < dragThreshold_ * dragThreshold_) return;
        Send<IBeginDragHandler>(data.pointerDrag.get(), data, &IBeginDragHandler::OnBeginDrag);
        data.dragging = true;
    }
    GameObject* drag = data.pointerDrag.get();
    if (!drag) return;
    // Dragging something else than what was pressed: the press is over, and no click follows.
    if (GameObject* press = data.pointerPress.get(); press && press != drag) {
        Send<IPointerUpHandler>(press, data, &IPointerUpHandler::OnPointerUp);
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    Send<IDragHandler>(data.pointerDrag.get(), data, &IDragHandler::OnDrag);
}

void EventSystem::Release(PointerEventData& data, bool canceled) {
    data.eventCamera = Camera::main();
    Hit hit = RaycastAt(data.position, data.eventCamera.get());
    data.pointerEnter = hit.object;
    data.worldPosition = hit.world;
    Send<IPointerUpHandler>(data.pointerPress.get(), data, &IPointerUpHandler::OnPointerUp);
    GameObject* clickHandler = HandlerOf<IPointerClickHandler>(hit.object);
    GameObject* press = data.pointerPress.get();
    if (!canceled && press && press == clickHandler && data.eligibleForClick)
        Send<IPointerClickHandler>(press, data, &IPointerClickHandler::OnPointerClick);
    if (data.dragging) Send<IEndDragHandler>(data.pointerDrag.get(), data, &IEndDragHandler::OnEndDrag);
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerDrag = nullptr;
    data.dragging = false;
}

}  // namespace engine
