#pragma once
// A unique queue of canvas characters.
#include "services/characters/CharacterNormalUI.h"
#include "services/queues/UniqueQueueComponent.h"

class QueueCharacterUI : public UniqueQueueComponent<CharacterNormalUI> {};
