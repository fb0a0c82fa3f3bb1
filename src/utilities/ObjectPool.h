#pragma once
// ObjectPool<T>: recycles copies of a template scene object, handed out by their T component.
// Parked copies wait inactive under one parent; the pool grows by a fixed step when empty.
// The pool only refers to its objects (they belong to their scene); a copy destroyed by someone
// else is skipped.
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "utilities/TypeName.h"

namespace Pelkin::Utilities {

template <class T>
class ObjectPool {
public:
    using OnObjectCreated = std::function<void(T*)>;

    // No template or a step of zero or less throws std::invalid_argument. Expands once.
    ObjectPool(T* sourceObject, int expandSizeStep = 10, engine::Transform* disabledObjectParent = nullptr,
               OnObjectCreated onObjectCreated = nullptr)
        : m_sourceObject(sourceObject),
          m_expandSizeStep(expandSizeStep),
          m_disabledObjectParent(disabledObjectParent),
          m_onObjectCreated(std::move(onObjectCreated)) {
        if (!sourceObject) throw std::invalid_argument("ObjectPool :: SourceObject can not be null!");
        if (expandSizeStep <= 0) throw std::invalid_argument("ObjectPool :: ExpandSizeStep much be greated then zero!");
        m_objects.reserve(static_cast<size_t>(expandSizeStep));
        m_activeObjects.reserve(2);
        Expand();
    }

    // A parked object (the pool grows when none is left), moved under parent keeping its local
    // placement, activated and listed as active. Null only when no copy could be made.
    T* FetchObject(engine::Transform* parent = nullptr) {
        T* object = nullptr;
        while (!object) {
            if (m_objects.empty()) Expand();
            if (m_objects.empty()) return nullptr;  // the template cannot be copied (logged)
            object = m_objects.back().get();
            m_objects.pop_back();
        }
        object->gameObject()->SetParent(parent ? parent->gameObject() : nullptr, false);
        object->gameObject()->SetActive(true);
        m_activeObjects.push_back(object);
        return object;
    }

    // Parks an object fetched from this pool. A foreign object logs a warning and is refused,
    // unless force, which parks it all the same.
    bool RecycleObject(T* poolObject, bool force = false) {
        auto active = std::find(m_activeObjects.begin(), m_activeObjects.end(), poolObject);
        if (!poolObject || (!force && active == m_activeObjects.end())) {
            engine::Log::Warning("(Pelkin) Object did not originate from this pool! Object name: " +
                                 (poolObject ? poolObject->name() : std::string("null")));
            return false;
        }
        poolObject->gameObject()->SetActive(false);
        poolObject->gameObject()->SetParent(m_disabledObjectParent ? m_disabledObjectParent->gameObject() : nullptr);
        // Parked once only, so it is never handed out twice.
        if (std::find(m_objects.begin(), m_objects.end(), poolObject) == m_objects.end())
            m_objects.push_back(poolObject);
        if (active != m_activeObjects.end()) m_activeObjects.erase(active);
        return true;
    }

    void RecycleOldestObject() {
        std::erase_if(m_activeObjects, [](const engine::Ref<T>& r) { return !r; });
        if (!m_activeObjects.empty()) RecycleObject(m_activeObjects.front().get());
    }

    void RecycleAllObjects() {
        std::vector<engine::Ref<T>> copy = m_activeObjects;
        for (auto& object : copy)
            if (object) RecycleObject(object.get());
        // Copies destroyed elsewhere leave nothing to recycle.
        std::erase_if(m_activeObjects, [](const engine::Ref<T>& r) { return !r; });
    }

    // Destroys every parked and active object (at the end of the frame) and forgets them.
    void DestroyObjects() {
        for (auto* list : {&m_objects, &m_activeObjects}) {
            for (auto& object : *list)
                if (object) engine::Destroy(object->gameObject());
            list->clear();
        }
    }

    const std::vector<engine::Ref<T>>& ActiveObjects() const { return m_activeObjects; }
    int NumActiveObjects() const { return static_cast<int>(m_activeObjects.size()); }
    int TotalNumObjects() const { return static_cast<int>(m_objects.size() + m_activeObjects.size()); }

    // Iterates the active objects.
    auto begin() const { return m_activeObjects.begin(); }
    auto end() const { return m_activeObjects.end(); }

private:
    void Expand() {
        if (!m_sourceObject) throw std::runtime_error("ObjectPool :: SourceObject can not be null!");
        for (int i = 0; i < m_expandSizeStep; ++i) {
            engine::GameObject* copy = engine::Instantiate(m_sourceObject->gameObject());
            T* object = copy ? copy->GetComponent<T>() : nullptr;
            if (!object) {
                engine::Log::Error("(Pelkin) Can not create pool objects with source missing component: " +
                                   TypeName<T>());
                if (copy) engine::Destroy(copy);  // nothing would ever use it
                continue;
            }
            copy->SetParent(m_disabledObjectParent ? m_disabledObjectParent->gameObject() : nullptr, false);
            copy->SetActive(false);
            m_objects.push_back(object);
            if (m_onObjectCreated) m_onObjectCreated(object);
        }
    }

    engine::Ref<T> m_sourceObject;
    int m_expandSizeStep = 10;
    std::vector<engine::Ref<T>> m_objects;  // parked, used as a stack
    std::vector<engine::Ref<T>> m_activeObjects;
    engine::Ref<engine::Transform> m_disabledObjectParent;
    OnObjectCreated m_onObjectCreated;
};

}  // namespace Pelkin::Utilities
