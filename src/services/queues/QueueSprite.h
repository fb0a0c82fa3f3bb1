#pragma once
// A unique queue of sprites, compared by identity (the same shared sprite).
#include <memory>

#include "platform/render/Sprite.h"

#include "services/queues/UniqueQueueObject.h"

class QueueSprite : public UniqueQueueObject<std::shared_ptr<engine::Sprite>> {};
