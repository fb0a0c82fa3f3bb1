#pragma once
// A unique queue of integers (light animation numbers, admire reactions).
#include <cstdint>

#include "services/queues/UniqueQueueObject.h"

class QueueInt : public UniqueQueueObject<int32_t> {};
