/*
 * Anchors its panel once in Awake; a plain Transform casts to null, which Apply ignores.
 */
#include "shell/adapt/SafeAreaRectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "shell/adapt/SafeAreaHandler.h"

void SafeAreaRectTransform::Awake() {
    SafeAreaHandler::Apply(dynamic_cast<engine::RectTransform*>(transform()));
    engine::Destroy(this);
}
