#pragma once
// Small static helpers of the game: the seconds clock that stored deadlines use, the folder the
// game may write its files into, and the re-seeding of the random generator.

#include <cstdint>
#include <string>

class utils {
public:
    // Whole seconds since 1970-01-01 00:00:00 UTC, truncated toward zero.
    static int64_t CurrentSeconds();
    // The writable folder, without a trailing slash: the persistent data folder on the phones,
    // the data folder followed by "/CacheData" (or by `abPath` when given) elsewhere.
    static std::string GetWritablePath(const std::string& abPath);
    // Re-seeds the global random generator; -1 makes a fresh seed.
    static void UpdateRandomState(int seed);
};
