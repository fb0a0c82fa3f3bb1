// hayloft_check monkey GAME MINUTES SEED | mutate SEED COUNT | kill-settings FOLDER ROUNDS SEED
// Each prints one line of figures on standard output and exits 0 when everything held.
#include "check/Check.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/HayloftGame.h"

namespace check {

namespace {
// What the game says, by design, when a child taps home while a game is still coming or going.
const char* const kExpectedWarnings[] = {"No game started!", "Already ending game...", "Already starting game..."};
}  // namespace

LogCounter::LogCounter() {
    previous_ = engine::Log::SetSink([this](engine::LogLevel level, const std::string& text) {
        const char* name = engine::Log::LevelName(level);
        all.push_back(std::string(name) + ": " + text);
        if (level == engine::LogLevel::Info) {
            ++infos;
            return;
        }
        (level == engine::LogLevel::Error ? errors : warnings)++;
        if (level == engine::LogLevel::Warning &&
            std::none_of(std::begin(kExpectedWarnings), std::end(kExpectedWarnings), [&](const char* w) { return text == w; }))
            ++unexpected;
        if (lines.size() < 20) lines.push_back(std::string(name) + ": " + text);
    });
}

LogCounter::~LogCounter() { engine::Log::SetSink(std::move(previous_)); }

std::vector<std::string> LogCounter::Take() {
    std::vector<std::string> out = std::move(all);
    all.clear();
    return out;
}

void LogCounter::PrintFirst(FILE* out) const {
    for (const std::string& line : lines) std::fprintf(out, "  %s\n", line.c_str());
}

}  // namespace check

namespace {

int Usage() {
    std::fputs("Usage: hayloft_check monkey GAME MINUTES SEED\n"
               "       hayloft_check mutate SEED COUNT_PER_PARSER\n"
               "       hayloft_check kill-settings FOLDER ROUNDS SEED\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    engine::App::Install(hayloft::HayloftGame());
    if (argc < 2) return Usage();
    const std::string mode = argv[1];
    auto number = [&](int i) { return static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 10)); };
    if (mode == "monkey" && argc == 5) return check::RunMonkey(argv[2], static_cast<int>(number(3)), number(4));
    if (mode == "mutate" && argc == 4) return check::RunMutations(number(2), static_cast<int>(number(3)));
    if (mode == "kill-settings" && argc == 5) return check::RunSettingsKills(argv[2], static_cast<int>(number(3)), number(4));
    return Usage();
}
