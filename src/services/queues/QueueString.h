#pragma once
// A unique queue of texts (animation names).
#include <string>

#include "services/queues/UniqueQueueObject.h"

class QueueString : public UniqueQueueObject<std::string> {};
