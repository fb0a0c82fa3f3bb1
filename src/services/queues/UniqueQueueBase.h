#pragma once
// UniqueQueueBase<T>: a shuffle bag over a fixed list of entries. Every entry is handed out once
// before any comes again, and a refill never starts with the entry handed out last. Optionally
// the state survives between runs in the settings store (see UniqueQueueRecord). A plain value
// held by its owner; data is tuned per owner or set by SetupFrom.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "services/queues/UniqueQueueRecord.h"
#include "utilities/EmptyValue.h"
#include "utilities/ExtensionMethods.h"

template <class T>
class UniqueQueueBase {
public:
    using Entry = T;

    // The full set of entries.
    std::vector<T> data;
    // Entries still to be handed out in the current cycle.
    std::vector<T> queue;
    // Whether an empty queue refills from data when an entry is asked for.
    bool autoRefill = true;

    // The entry handed out last; starts as the type's empty value (0, no object, clear colour).
    const T& LastFetched() const { return lastFetched_; }
    void SetLastFetched(T value) { lastFetched_ = std::move(value); }

    std::vector<T>& Data() { return data; }
    const std::vector<T>& Data() const { return data; }
    int DataCount() const { return static_cast<int>(data.size()); }

    // Replaces data with the entries in their order; the queue is left alone.
    template <class Range>
    void SetupFrom(const Range& entries) {
        data.assign(std::begin(entries), std::end(entries));
    }
    void SetupFrom(std::initializer_list<T> entries) { data.assign(entries); }

    // Sets autoRefill; then an empty queue is filled with all of data and shuffled.
    void SetAutoRefill(bool value) {
        autoRefill = value;
        if (queue.empty()) {
            queue = data;
            ExtensionMethods::Shuffle(queue);
        }
    }

    std::vector<T>& GetQueue() { return queue; }

    // Shuffles data itself (not the queue).
    void Randomize() { ExtensionMethods::Shuffle(data); }

    // Tops the queue up to count entries with distinct entries of data not yet queued, in random
    // order after the queued ones. False (logged) when there are not enough.
    bool FillQueueToCount(int count) {
        if (static_cast<int>(queue.size()) >= count) return true;
        std::vector<T> candidates;
        for (const T& entry : data)
            if (!Contains(queue, entry)) candidates.push_back(entry);
        if (static_cast<int>(candidates.size() + queue.size()) < count) {
            engine::Log::Error("Not enough available items to fill queue!");
            return false;
        }
        while (static_cast<int>(queue.size()) < count) queue.push_back(ExtensionMethods::RandomElement(candidates, true));
        return true;
    }

    // The next entry: the queue's first, or with random one at a random position. The empty
    // value when the queue is empty and cannot refill (LastFetched then keeps its value).
    T Fetch(bool random = false) {
        if (!FillQueueIfNeeded()) return Pelkin::Utilities::EmptyValue<T>();
        T entry = random ? ExtensionMethods::RandomElement(queue, true) : ExtensionMethods::RemoveFirst(queue);
        lastFetched_ = entry;
        return entry;
    }

    // The first queued entry that passes test (taken out of the queue); else the first entry of
    // data that passes (the queue unchanged); else the empty value.
    template <class Test>
    T FetchSpecific(Test&& test) {
        FillQueueIfNeeded();
        T result = Pelkin::Utilities::EmptyValue<T>();
        auto inQueue = std::find_if(queue.begin(), queue.end(), test);
        if (inQueue != queue.end()) {
            result = *inQueue;
            queue.erase(inQueue);
        } else if (auto inData = std::find_if(data.begin(), data.end(), test); inData != data.end()) {
            result = *inData;
        }
        lastFetched_ = result;
        return result;
    }

    // Puts a handed-out entry back, behind every other queued entry (the queue is shuffled first).
    void Recycle(const T& entry) {
        if (Contains(queue, entry)) {
            engine::Log::Warning("Trying to recycle an object already in queue!");
            return;
        }
        ExtensionMethods::Shuffle(queue);
        queue.push_back(entry);
    }

    // Removes the first occurrence of the entry from the queue and from data.
    void Remove(const T& entry) {
        if (auto it = std::find(queue.begin(), queue.end(), entry); it != queue.end()) queue.erase(it);
        if (auto it = std::find(data.begin(), data.end(), entry); it != data.end()) data.erase(it);
    }

    // --- persistence --------------------------------------------------------------------------
    // A stored record that does not read as decimal integers throws (std::invalid_argument) before
    // anything changes.

    // Queues, in data order and unshuffled, the entries the stored record does not list.
    void BeginPersistency(const std::string& identifier) {
        const std::vector<int> used = UniqueQueueRecord::Read(identifier);
        queue.clear();
        for (size_t i = 0; i < data.size(); ++i)
            if (std::find(used.begin(), used.end(), static_cast<int>(i)) == used.end()) queue.push_back(data[i]);
    }

    // Stores the positions of the entries of data handed out in this cycle (not in the queue).
    void EndPersistency(const std::string& identifier) {
        std::vector<int> used;
        for (size_t i = 0; i < data.size(); ++i)
            if (!Contains(queue, data[i])) used.push_back(static_cast<int>(i));
        UniqueQueueRecord::Write(identifier, used);
    }

    // Cuts data down to targetItems entries, preferring entries not chosen in earlier runs, and
    // stores the choice; once every entry has had its turn the record starts over. Fewer entries
    // than targetItems (or a negative target) throws std::invalid_argument.
    void UseRemovalPersistency(const std::string& identifier, int targetItems) {
        if (targetItems < 0) throw std::invalid_argument("Target items can't be negative!");
        if (static_cast<int>(data.size()) < targetItems) throw std::invalid_argument("Not enough data entries available!");
        if (static_cast<int>(data.size()) == targetItems) {
            engine::Log::Warning("Nothing to filter out since target items is equal to data entries!");
            return;
        }
        std::vector<int> used;
        // Positions that no longer exist (data changed between versions) or repeat are dropped,
        // so the count of used entries stays true.
        for (int index : UniqueQueueRecord::Read(identifier))
            if (index >= 0 && index < DataCount() && std::find(used.begin(), used.end(), index) == used.end())
                used.push_back(index);

        std::vector<T> selection;
        for (size_t i = 0; i < data.size(); ++i)
            if (std::find(used.begin(), used.end(), static_cast<int>(i)) == used.end()) selection.push_back(data[i]);
        while (static_cast<int>(selection.size()) > targetItems) ExtensionMethods::RandomElement(selection, true);
        if (static_cast<int>(selection.size()) < targetItems) {
            std::vector<T> pool = data;
            // Equal entries in data can leave the pool dry before the target is met.
            while (static_cast<int>(selection.size()) < targetItems && !pool.empty()) {
                T entry = ExtensionMethods::RandomElement(pool, true);
                if (!Contains(selection, entry)) selection.push_back(std::move(entry));
            }
        }
        for (const T& entry : selection) {
            const int index = static_cast<int>(std::find(data.begin(), data.end(), entry) - data.begin());
            if (std::find(used.begin(), used.end(), index) == used.end()) used.push_back(index);
        }
        if (used.size() == data.size()) used.clear();
        data = std::move(selection);
        UniqueQueueRecord::Write(identifier, used);
    }

protected:
    static bool Contains(const std::vector<T>& list, const T& entry) {
        return std::find(list.begin(), list.end(), entry) != list.end();
    }

private:
    // Ready when the queue holds an entry, or refilled from data (shuffled, and never starting
    // with the entry handed out last).
    bool FillQueueIfNeeded() {
        if (!queue.empty()) return true;
        if (!autoRefill || data.empty()) return false;
        queue.insert(queue.end(), data.begin(), data.end());
        ExtensionMethods::Shuffle(queue);
        if (queue.front() == lastFetched_) {
            T first = std::move(queue.front());
            queue.erase(queue.begin());
            queue.push_back(std::move(first));
        }
        return true;
    }

    T lastFetched_ = Pelkin::Utilities::EmptyValue<T>();
};
