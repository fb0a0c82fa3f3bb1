#pragma once
// TexturePainter: a marker type with no fields and no behaviour.
#include "platform/core/Component.h"

class TexturePainter : public engine::Component {};
