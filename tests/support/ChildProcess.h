#pragma once
// Running the game in a child process: a shell command with its output, and App::Main fed from an
// environment variable (for a disabled test that a parent test starts under Xvfb or with another
// PATH).
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app/App.h"

namespace hayloft::test {

struct ShellResult {
    int code = -1;  // the exit code, -1 when the command did not exit normally
    std::string output;  // standard output and error together
};

inline ShellResult Shell(const std::string& command) {
    ShellResult r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.output.append(buffer.data(), n);
    int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// App::Main's exit code for game with the space-separated arguments in the variable, or nothing
// when it is not set (the test was not started as a child).
inline std::optional<int> RunAppFromEnvironment(const char* variable, const engine::App::Game& game) {
    const char* args = std::getenv(variable);
    if (!args) return std::nullopt;
    std::vector<std::string> words{"hayloft"};
    std::istringstream in(args);
    for (std::string w; in >> w;) words.push_back(w);
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    return engine::App::Main(static_cast<int>(argv.size()), argv.data(), game);
}

}  // namespace hayloft::test
