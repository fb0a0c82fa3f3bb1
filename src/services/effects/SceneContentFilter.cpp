#include "services/effects/SceneContentFilter.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

void SceneContentFilter::Awake() {
    if (engine::SceneManager::sceneCount() <= 1) return;
    // Off at once, so none of the object runs or shows; the object itself cannot be freed while
    // it is being created.
    gameObject()->SetActive(false);
    engine::Destroy(gameObject());
}
