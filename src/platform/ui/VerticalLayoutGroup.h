#pragma once
// VerticalLayoutGroup: children in a column from the top (see LayoutGroup.h).
#include "platform/ui/LayoutGroup.h"

namespace engine {

class VerticalLayoutGroup : public LayoutGroup {
protected:
    int mainAxis() const override { return 1; }
};

}  // namespace engine
