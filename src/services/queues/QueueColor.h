#pragma once
// A unique queue of colours (the disco ball tiles); compared as colours are, within a tiny distance.
#include "platform/core/Math.h"

#include "services/queues/UniqueQueueObject.h"

class QueueColor : public UniqueQueueObject<engine::Color> {};
