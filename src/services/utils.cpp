#include "services/utils.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "engine/Engine.h"

int64_t utils::CurrentSeconds() {
    // 64 bits, so the count goes on past 2038; the deadlines stored from it were 64-bit already.
    return engine::Engine::Current().clock.UtcMicros() / 1000000;
}

std::string utils::GetWritablePath(const std::string& abPath) {
    const engine::Platform& p = engine::Engine::Current().platform;
    std::string path;
    if (p.IsIOS() || p.IsAndroid()) {
        path = p.persistentDataPath;
    } else {
        path = p.dataPath + (abPath.empty() ? std::string("/CacheData") : abPath);
    }
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

void utils::UpdateRandomState(int seed) {
    engine::Engine& e = engine::Engine::Current();
    if (seed != -1) {
        e.random.Seed(seed);
        return;
    }
    // A fresh identifier folded to 32 bits, plus the sub-second part of the local clock.
    std::array<uint32_t, 4> id = e.NewUuid();
    int32_t hash = static_cast<int32_t>(id[0] ^ id[1] ^ id[2] ^ id[3]);
    // The absolute value of the lowest number does not fit; it counts as the highest.
    int32_t part = hash == INT32_MIN ? INT32_MAX : std::abs(hash);
    constexpr int64_t kTicksAtEpoch = 621355968000000000LL;
    int64_t ticks = e.clock.LocalMicros() * 10 + kTicksAtEpoch;
    int32_t sub = static_cast<int32_t>((ticks % 1000000) / 100);
    uint32_t sum = static_cast<uint32_t>(part) + static_cast<uint32_t>(sub);
    e.random.Seed(static_cast<int32_t>(sum));
}
