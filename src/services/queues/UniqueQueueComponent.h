#pragma once
// A unique queue of components that also switches their objects on and off. Entries are kept as
// references, so a destroyed entry reads as none.
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "services/queues/UniqueQueueBase.h"

template <class C>
class UniqueQueueComponent : public UniqueQueueBase<engine::Ref<C>> {
public:
    using Entry = engine::Ref<C>;

    // Sets the object of every entry of data active or inactive.
    void ActivateAll(bool activate) {
        for (const Entry& entry : this->data)
            if (entry) entry->gameObject()->SetActive(activate);
    }

    // Fetch, then the fetched entry's object is made active. Nothing fetched: nothing happens.
    Entry FetchAndActivate(bool random = false) {
        Entry entry = this->Fetch(random);
        if (entry) entry->gameObject()->SetActive(true);
        return entry;
    }

    // The entry's object is made inactive, then the entry is recycled.
    void RecycleAndDeactivate(const Entry& entry) {
        if (entry) entry->gameObject()->SetActive(false);
        this->Recycle(entry);
    }
};
