#pragma once
// A unique queue of canvas characters.
#include "services/CharacterNormalUI.h"
#include "services/UniqueQueueComponent.h"

class QueueCharacterUI : public UniqueQueueComponent<CharacterNormalUI> {};
