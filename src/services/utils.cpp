#include "services/utils.h"

#include <algorithm>
#include <cstdint>

#include "engine/Engine.h"

int32_t utils::CurrentSeconds() {
    double seconds = static_cast<double>(engine::Engine::Current().clock.UtcMicros()) / 1e6;
    // From 2038 on the seconds do not fit: they stop at the last that does, as converting them
    // would be undefined.
    seconds = std::clamp(seconds, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
    return static_cast<int32_t>(seconds);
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
