#pragma once
// A unique queue of UI images; a destroyed entry reads as none.
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

#include "services/queues/UniqueQueueObject.h"

class QueueImage : public UniqueQueueObject<engine::Ref<engine::Image>> {};
