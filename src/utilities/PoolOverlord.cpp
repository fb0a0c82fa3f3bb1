/*
 * Holds the process-wide pool map in a function-local static, built on first call.
 */
#include "utilities/PoolOverlord.h"

namespace Pelkin::Utilities {

std::unordered_map<std::type_index, std::deque<PoolOverlord::Parked>>& PoolOverlord::Pools() {
    static std::unordered_map<std::type_index, std::deque<Parked>> pools;
    return pools;
}

}  // namespace Pelkin::Utilities
