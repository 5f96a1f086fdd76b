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
    const auto& calls = recorder->Calls();
    if (seen > calls.size()) {
        seen = 0;
    }
    for (size_t i = seen; i < calls.size(); ++i) {
        out.push_back({calls[i].bridge, calls[i].code, calls[i].payload});
    }
    seen = calls.size();
    return out;
}

}  // namespace app
