#include "app/HostTrace.h"

#include "engine/Engine.h"

namespace app {

std::vector<HostTraceCall> TakeHostCalls(engine::Engine& engine, size_t& seen) {
    (void)engine;
    (void)seen;
    return {};
}

}  // namespace app
