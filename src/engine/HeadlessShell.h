#pragma once
// The shell of runs without a window: every message and every address opened becomes one line
// of the engine's log, so scripted runs and tests see what a player would have seen.

#include <string>

#include "engine/Shell.h"

namespace engine {

class Log;

class HeadlessShell : public Shell {
public:
    explicit HeadlessShell(Log& log) : log_(log) {}

    void ShowMessage(const std::string& title, const std::string& text) override;
    bool OpenUrl(const std::string& url) override;

private:
    Log& log_;
};

}  // namespace engine
