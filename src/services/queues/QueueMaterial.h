#pragma once
// A unique queue of materials, compared by identity (the same shared material).
#include <memory>

#include "platform/render/Material.h"

#include "services/queues/UniqueQueueObject.h"

class QueueMaterial : public UniqueQueueObject<std::shared_ptr<engine::Material>> {};
