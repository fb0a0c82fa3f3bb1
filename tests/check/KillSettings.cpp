// kill -9 while the settings store is being written: a child process saves a counter and a few
// fixed values as fast as it can, reporting each save that completed; it is killed at a random
// moment, and the store must then hold the fixed values and the last reported count (or the one
// being written when the kill came), with no damaged file moved aside.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "check/Check.h"
#include "platform/services/Settings.h"

namespace check {

namespace {

namespace fs = std::filesystem;

const char* const kPlayed = "ChickenCoop,Disco,FlowerGarden,Garage,House,Scarecrow,SheepPen,Stable";

// The child: writes until killed; each completed save's count goes down the pipe.
[[noreturn]] void Writer(const std::string& folder, int out) {
    engine::Settings::Open(folder);
    engine::Settings::SetFloat("sound_volume", 0.0f);
    engine::Settings::SetString("played_games", kPlayed);
    for (int n = engine::Settings::GetInt("counter", 0) + 1;; ++n) {
        engine::Settings::SetInt("counter", n);
        engine::Settings::SetString("note", std::string(static_cast<size_t>(n % 97), 'x'));  // a size that changes
        if (!engine::Settings::Flush()) _exit(3);
        if (write(out, &n, sizeof n) != sizeof n) _exit(4);
    }
}

}  // namespace

int RunSettingsKills(const std::string& folder, int rounds, uint32_t seed) {
    std::mt19937 rng(seed);
    fs::remove_all(folder);
    int lost = 0, damaged = 0, kills = 0, writesSeen = 0, midWrite = 0;
    int last = 0;
    for (int round = 0; round < rounds; ++round) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return 1;
        pid_t child = fork();
        if (child == 0) {
            close(pipeFds[0]);
            Writer(folder, pipeFds[1]);
        }
        close(pipeFds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 60000)(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        kills += WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        int reported = last;
        for (int n; read(pipeFds[0], &n, sizeof n) == sizeof n;) reported = n, ++writesSeen;
        close(pipeFds[0]);

        // The store as the next start of the game sees it.
        LogCounter log;
        engine::Settings::Open(folder);
        const int counter = engine::Settings::GetInt("counter", -1);
        const bool intact = engine::Settings::GetFloat("sound_volume", 1) == 0.0f &&
                            engine::Settings::GetString("played_games") == kPlayed;
        // The count being saved when the kill came may or may not have landed.
        if (counter == reported + 1) ++midWrite;
        if (!intact || (counter != reported && counter != reported + 1)) {
            ++lost;
            std::fprintf(stderr, "  round %d: counter %d after %d reported, fixed values %s\n", round, counter, reported,
                         intact ? "intact" : "lost");
        }
        if (log.warnings + log.errors > 0 || fs::exists(fs::path(folder) / "settings.json.bad")) {
            ++damaged;
            log.PrintFirst(stderr);
        }
        last = std::max(reported, counter);
        engine::Settings::Open("");
    }
    fs::remove_all(folder);
    std::printf("kill-settings rounds=%d kills=%d saves=%d landed-while-killed=%d lost=%d damaged=%d\n", rounds, kills,
                writesSeen, midWrite, lost, damaged);
    return lost == 0 && damaged == 0 && kills == rounds ? 0 : 1;
}

}  // namespace check
