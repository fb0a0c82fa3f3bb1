#pragma once
// A unique queue of world characters.
#include "services/characters/CharacterNormal.h"
#include "services/queues/UniqueQueueComponent.h"

class QueueCharacterNormal : public UniqueQueueComponent<CharacterNormal> {};
