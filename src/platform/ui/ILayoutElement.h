#pragma once
// ILayoutElement: a component that tells layout groups and content size fitters how big it would
// like to be (text, images, nested layout groups).
namespace engine {

class GameObject;

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    // Preferred width (axis 0) or height (axis 1) in canvas units.
    virtual float preferredSize(int axis) const = 0;

    // The largest preferred size among the enabled layout elements of object; 0 when it has none.
    static float PreferredSizeOf(const GameObject& object, int axis);
};

}  // namespace engine
