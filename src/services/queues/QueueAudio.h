#pragma once
// A unique queue of audio sources (one sound of a group without repeats, the scarecrow's sounds).
#include "platform/audio/AudioSource.h"

#include "services/queues/UniqueQueueComponent.h"

class QueueAudio : public UniqueQueueComponent<engine::AudioSource> {};
