#pragma once
// The host calls a run has made, for the trace of a scripted run.

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

struct HostTraceCall {
    std::string bridge;  // "ads" or "native"
    int code = 0;
    std::string payload;
};

// The calls made since `seen` (which moves on past them).
std::vector<HostTraceCall> TakeHostCalls(engine::Engine& engine, size_t& seen);

}  // namespace app
