#pragma once
// GarageNut: a nut from a drawer. Touching it raises the shared nut selection event, so the nut
// handler can carry it again.
#include "input/InputSelector.h"

class GarageNut : public InputSelector<GarageNut> {
public:
    bool isSmall = false;  // uses the small-nut sounds

protected:
    GarageNut* GetObject() override { return this; }
};
