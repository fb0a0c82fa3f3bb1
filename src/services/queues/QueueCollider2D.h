#pragma once
// A unique queue of colliders; a destroyed entry reads as none.
#include "platform/core/Ref.h"
#include "platform/physics/Collider2D.h"

#include "services/queues/UniqueQueueObject.h"

class QueueCollider2D : public UniqueQueueObject<engine::Ref<engine::Collider2D>> {};
