#pragma once
// Programs the end-to-end tests start: the X server, the game, and the tools that drive and
// photograph its window. Each is started with its own environment and ended by its own id when
// its owner goes, so a failing test leaves nothing running.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

using Millis = std::chrono::milliseconds;

// The full path of `name` on PATH (or `name` itself when it holds a slash and is executable);
// empty when there is none.
std::string FindProgram(const std::string& name);

struct ToolResult {
    int exitCode = -1;  // -1: did not start or did not end in time
    std::string out;
    std::string err;
};

// Runs a program to its end, at most `timeout`, with `env` ("NAME=value") added to ours.
ToolResult RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   Millis timeout);

class Child {
public:
    Child() = default;
    ~Child() { Stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Starts `argv` with `env` added; its output goes to the files given (empty: discarded).
    // `passFd`, when not negative, is handed to the child as descriptor 3.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const std::string& outPath, const std::string& errPath, std::string& error,
               int passFd = -1);
    pid_t Pid() const { return pid_; }
    bool Running();
    // The exit code once the program ends within `timeout` (128 + signal when killed).
    std::optional<int> Wait(Millis timeout);
    // Asks the program to end (SIGTERM), then kills it if it does not within a few seconds.
    void Stop();

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

}  // namespace e2e
