#include "shell/world/CanvasCameraUpdater.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

void CanvasCameraUpdater::Start() {
    // Canvases always draw in front of the main camera; the layer is what a scene chooses.
    if (auto* canvas = GetComponent<engine::Canvas>()) {
        canvas->SetSortingLayerName(sortingLayerName);
        canvas->UpdateCanvas();
    }
    engine::Destroy(this);
}
