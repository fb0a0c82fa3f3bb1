#pragma once
// A unique queue of world characters.
#include "services/CharacterNormal.h"
#include "services/UniqueQueueComponent.h"

class QueueCharacterNormal : public UniqueQueueComponent<CharacterNormal> {};
