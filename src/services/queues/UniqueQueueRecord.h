#pragma once
// The stored record of a persistent unique queue: the positions in its data list already handed
// out, decimal, joined with "," (no spaces), kept in the settings store under "collection_" plus
// the queue's identifier. A missing key reads as the empty set.
#include <string>
#include <vector>

class UniqueQueueRecord {
public:
    static std::string Key(const std::string& identifier) { return "collection_" + identifier; }
    // A piece that is not a decimal integer throws std::invalid_argument (std::out_of_range when
    // it does not fit an int); nothing is changed then.
    static std::vector<int> Read(const std::string& identifier);
    static void Write(const std::string& identifier, const std::vector<int>& indices);
};
