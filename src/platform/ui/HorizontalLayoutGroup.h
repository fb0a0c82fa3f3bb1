#pragma once
// HorizontalLayoutGroup: children in a row from the left (see LayoutGroup.h).
#include "platform/ui/LayoutGroup.h"

namespace engine {

class HorizontalLayoutGroup : public LayoutGroup {
protected:
    int mainAxis() const override { return 0; }
};

}  // namespace engine
