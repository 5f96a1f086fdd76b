#pragma once
// The signals a desktop run answers while it plays. A stop (SIGTERM, SIGINT, and SIGHUP, the
// terminal closing) ends the run at the next frame through the same leaving step as closing
// the window, so the game in play is saved. A reader of our output going away (SIGPIPE) or a
// file-size limit reached (SIGXFSZ) would otherwise end the process on the spot, before the
// result is stored: both are ignored, and the write that caused them fails as any other.

#include <csignal>
#include <iterator>

namespace app {

class ExitSignals {
public:
    // Installs the handlers; the stop signals' own are put back when the object goes, the
    // ignored ones stay ignored until the process ends (its output is flushed as it exits).
    ExitSignals();
    ~ExitSignals();
    ExitSignals(const ExitSignals&) = delete;
    ExitSignals& operator=(const ExitSignals&) = delete;

    // Whether a stop signal has arrived since the handlers were installed.
    static bool StopRequested();

private:
    static constexpr int kStops[] = {SIGTERM, SIGINT, SIGHUP};
    static constexpr int kIgnored[] = {SIGPIPE, SIGXFSZ};
    struct sigaction previous_[std::size(kStops)] = {};
};

}  // namespace app
