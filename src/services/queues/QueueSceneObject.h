#pragma once
// A unique queue of scene objects (the hand items of the front bird).
#include "platform/core/GameObject.h"

#include "services/queues/UniqueQueueObject.h"

class QueueSceneObject : public UniqueQueueObject<engine::Ref<engine::GameObject>> {};
