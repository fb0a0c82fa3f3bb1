#pragma once
// A unique queue of tray icons; a destroyed entry reads as none.
#include "services/inventory/InventoryGroupItem.h"
#include "services/queues/UniqueQueueComponent.h"

class InventoryGroupItemQueue : public UniqueQueueComponent<InventoryGroupItem> {};
