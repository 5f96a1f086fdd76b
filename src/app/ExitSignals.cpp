#include "app/ExitSignals.h"

#include <atomic>

namespace app {

namespace {

// A signal handler can only reach a flag of the process.
std::atomic<bool> g_stopRequested{false};

extern "C" void OnStopSignal(int) {
    g_stopRequested = true;
}

}  // namespace

ExitSignals::ExitSignals() {
    size_t i = 0;
    for (int sig : kStops) {
        struct sigaction action = {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, &previous_[i++]);
    }
    for (int sig : kIgnored) {
        struct sigaction action = {};
        action.sa_handler = SIG_IGN;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
    }
}

ExitSignals::~ExitSignals() {
    // The ignored ones stay ignored: what is still buffered is written as the process exits.
    size_t i = 0;
    for (int sig : kStops) {
        sigaction(sig, &previous_[i++], nullptr);
    }
}

bool ExitSignals::StopRequested() {
    return g_stopRequested;
}

}  // namespace app
