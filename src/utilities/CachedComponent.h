#pragma once
// Component bases that look up their transform (and up to four sibling components) once, on
// creation. CachedComponent<> is the plain base; CachedComponent<A, B> also keeps cached1 (an A)
// and cached2 (a B) of the same object. Subclasses that override Awake call the base's Awake
// first.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

template <class T1 = void, class T2 = void, class T3 = void, class T4 = void>
class CachedComponent;

template <>
class CachedComponent<void, void, void, void> : public engine::Component {
public:
    // The cached transform (looked up now if Awake has not run yet).
    engine::Transform* transform() const {
        return cachedTransform ? cachedTransform.get() : engine::Component::transform();
    }
    // Whether this component's own object is set active.
    bool IsActive() const { return gameObject() && gameObject()->activeSelf(); }
    void SetActive(bool active) {
        if (gameObject()) gameObject()->SetActive(active);
    }

    void Awake() override { cachedTransform = engine::Component::transform(); }

    engine::Ref<engine::Transform> cachedTransform;
};

template <class T1>
class CachedComponent<T1, void, void, void> : public CachedComponent<> {
public:
    void Awake() override {
        CachedComponent<>::Awake();
        cached1 = GetComponent<T1>();
    }
    engine::Ref<T1> cached1;
};

template <class T1, class T2>
class CachedComponent<T1, T2, void, void> : public CachedComponent<T1> {
public:
    void Awake() override {
        CachedComponent<T1>::Awake();
        cached2 = this->template GetComponent<T2>();
    }
    engine::Ref<T2> cached2;
};

template <class T1, class T2, class T3>
class CachedComponent<T1, T2, T3, void> : public CachedComponent<T1, T2> {
public:
    void Awake() override {
        CachedComponent<T1, T2>::Awake();
        cached3 = this->template GetComponent<T3>();
    }
    engine::Ref<T3> cached3;
};

template <class T1, class T2, class T3, class T4>
class CachedComponent : public CachedComponent<T1, T2, T3> {
public:
    void Awake() override {
        CachedComponent<T1, T2, T3>::Awake();
        cached4 = this->template GetComponent<T4>();
    }
    engine::Ref<T4> cached4;
};

// The same for UI elements: keeps the rect transform instead.
class CachedComponentUI : public engine::Component {
public:
    bool IsActive() const { return gameObject() && gameObject()->activeSelf(); }
    void SetActive(bool active) {
        if (gameObject()) gameObject()->SetActive(active);
    }

    void Awake() override { rectTransform = dynamic_cast<engine::RectTransform*>(engine::Component::transform()); }

    engine::Ref<engine::RectTransform> rectTransform;
};
