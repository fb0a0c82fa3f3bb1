#pragma once
// A unique queue of particle systems.
#include "platform/particles/ParticleSystem.h"

#include "services/queues/UniqueQueueComponent.h"

class QueueParticleSystem : public UniqueQueueComponent<engine::ParticleSystem> {};
