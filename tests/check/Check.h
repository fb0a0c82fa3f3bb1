#pragma once
// hayloft_check: the long robustness runs of scripts/check (not part of the test suite): a monkey
// playing each game, mutated inputs for every parser, and kill -9 during settings writes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace check {

// Most a monkey run may grow in its second half, in KiB.
constexpr long kMaxGrowthKiB = 8 * 1024;

// Counts what the engine logs while it lives, and keeps the first lines of each level.
class LogCounter {
public:
    LogCounter();
    ~LogCounter();
    LogCounter(const LogCounter&) = delete;
    LogCounter& operator=(const LogCounter&) = delete;

    int errors = 0, warnings = 0, infos = 0;
    int unexpected = 0;  // warnings a child's play does not explain (see kExpectedWarnings)
    std::vector<std::string> lines;  // warnings and errors, the first few
    std::vector<std::string> all;    // every line since the last Take()
    // Lines since the last call.
    std::vector<std::string> Take();
    void PrintFirst(FILE* out) const;

private:
    engine::Log::Sink previous_;
};

int RunMonkey(const std::string& game, int minutes, uint32_t seed);
int RunMutations(uint32_t seed, int perParser);
int RunSettingsKills(const std::string& folder, int rounds, uint32_t seed);

}  // namespace check
