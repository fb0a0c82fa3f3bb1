#pragma once
// A unique queue of tray icons; a destroyed entry reads as none.
#include "services/InventoryGroupItem.h"
#include "services/UniqueQueueComponent.h"

class InventoryGroupItemQueue : public UniqueQueueComponent<InventoryGroupItem> {};
