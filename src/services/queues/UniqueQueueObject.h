#pragma once
// A unique queue of plain values or scene objects; iterating it yields the entries of data in
// order (not the queue).
#include "services/queues/UniqueQueueBase.h"

template <class T>
class UniqueQueueObject : public UniqueQueueBase<T> {
public:
    auto begin() const { return this->data.begin(); }
    auto end() const { return this->data.end(); }
    auto begin() { return this->data.begin(); }
    auto end() { return this->data.end(); }
};
