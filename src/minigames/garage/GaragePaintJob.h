#pragma once
// GaragePaintJob: painting the body in the workshop. A tapped swatch becomes the colour in hand;
// while it is held, strokes of the finger colour the body's mesh; a second tap on the same swatch
// puts the colour down. Only a body standing on the ground can be painted.
#include <optional>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "services/painting/ColorSelect.h"
#include "services/painting/MeshPainter.h"

class GarageController;

class GaragePaintJob {
public:
    // Binds the job to its garage, whose tuned palette, brush and sounds it uses, and listens to
    // the palette.
    void Setup(GarageController& garage);
    // Stops listening to the palette; called before the garage goes.
    void Teardown();

    // One frame of painting: a stroke from the last finger position to this one.
    void UpdatePaint();
    // Puts the colour down and clears the palette.
    void DeselectPaint();
    // A body stood down on the ground: from now on its mesh takes the paint.
    void PaintOn(MeshPainter* painter) { meshPainter_ = painter; }
    // The body left the ground (lifted, or driven away): nothing to paint.
    void StopPainting() { meshPainter_ = nullptr; }
    // A new body came in: it has not been painted yet.
    void NewBody() {
        hasPainted_ = false;
        meshPainter_ = nullptr;
    }

    ColorSelect* activeColor() const { return activeColor_.get(); }
    MeshPainter* meshPainter() const { return meshPainter_.get(); }
    bool hasPainted() const { return hasPainted_; }
    bool isPainting() const { return isPainting_; }

private:
    // The palette announced a swatch (or none, a frame after it was cleared).
    void OnPaintSelect(ColorSelect* color);

    GarageController* garage_ = nullptr;
    engine::Ref<ColorSelect> activeColor_;
    bool isPainting_ = false;
    bool hasPainted_ = false;
    std::optional<engine::Vector3> lastPaintPosition_;
    engine::Ref<MeshPainter> meshPainter_;
};
