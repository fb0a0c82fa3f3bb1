#pragma once
// A unique queue of transforms (the rattling targets of the main world).
#include "platform/core/Transform.h"

#include "services/queues/UniqueQueueComponent.h"

class QueueTransform : public UniqueQueueComponent<engine::Transform> {};
