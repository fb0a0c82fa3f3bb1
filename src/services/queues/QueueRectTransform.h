#pragma once
// A unique queue of UI rect transforms.
#include "platform/core/RectTransform.h"

#include "services/queues/UniqueQueueComponent.h"

class QueueRectTransform : public UniqueQueueComponent<engine::RectTransform> {};
