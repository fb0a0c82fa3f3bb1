#pragma once
// LayoutRebuilder: runs the layout of a UI subtree, width first, then height (a text's preferred
// height depends on the width it was given). Per axis, content size fitters size their objects
// from the leaves up, then layout groups place and size their children from the root down.
namespace engine {

class RectTransform;

class LayoutRebuilder {
public:
    static void Rebuild(RectTransform& root);
};

}  // namespace engine
