/*
 * Hands out the recorded calls a caller has not had yet, measured against a running total the
 * caller keeps; a host that is no RecordingHost gives an empty list.
 */
#include "app/HostTrace.h"

#include "engine/Engine.h"
#include "host/RecordingHost.h"

namespace app {

std::vector<HostTraceCall> TakeHostCalls(engine::Engine& engine, size_t& seen) {
    std::vector<HostTraceCall> out;
    auto* recorder = dynamic_cast<host::RecordingHost*>(&engine.host());
    if (!recorder) {
        return out;
    }
    // `seen` counts every call made; the recorder keeps only the latest ones.
    const auto& calls = recorder->Calls();
    size_t made = recorder->Dropped() + calls.size();
    if (seen > made) {
        seen = 0;
    }
    // With 100 calls dropped, 50 kept and `seen` at 120, copying starts at index 20.
    size_t from = seen > recorder->Dropped() ? seen - recorder->Dropped() : 0;
    for (size_t i = from; i < calls.size(); ++i) {
        out.push_back({calls[i].bridge, calls[i].code, calls[i].payload});
    }
    seen = made;
    return out;
}

}  // namespace app
