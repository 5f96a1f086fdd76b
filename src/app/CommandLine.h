#pragma once
// The command line of `merrow`: what a run is asked to do, parsed strictly so that a typo is an
// error with the usage, not a silently different run.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Platform.h"

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    bool softwareRenderer = false;
    std::optional<int64_t> frames;
    std::optional<int32_t> seed;
    std::string screenshot;
    std::string dataDir;
    engine::PlatformKind platform = engine::PlatformKind::Desktop;
    std::string lang;
    int width = 540;
    int height = 960;
    bool sizeGiven = false;
    std::optional<int64_t> clockUtcMicros;
    std::string script;
    std::string trace;
    std::string hostLog;
    std::string stats;
};

// Parses the arguments after the program name; on failure returns false with a one-line reason.
[[nodiscard]] bool ParseCommandLine(const std::vector<std::string>& args, Options& out,
                                    std::string& error);

const char* Usage();

}  // namespace app
