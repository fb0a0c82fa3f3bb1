#pragma once
// A unique queue of rigid bodies.
#include "platform/physics/Rigidbody2D.h"

#include "services/queues/UniqueQueueComponent.h"

class QueueRigidbody2D : public UniqueQueueComponent<engine::Rigidbody2D> {};
