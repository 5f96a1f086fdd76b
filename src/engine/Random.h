#pragma once
// The one global random generator: PCG32 with an unbiased bounded draw, so a seed gives the same
// draws with every compiler and standard library.

#include <cstdint>

#include <pcg_random.hpp>

namespace engine {

class Random {
public:
    Random() { Seed(0); }
    void Seed(int32_t seed) { gen_.seed(static_cast<uint64_t>(static_cast<uint32_t>(seed))); }
    // A whole number in [min, max); `min` when the range is empty.
    int Range(int min, int max) {
        if (max <= min) {
            return min;
        }
        uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
        return static_cast<int>(static_cast<int64_t>(min) + gen_(span));
    }
    // A number in [min, max], both ends possible.
    float Range(float min, float max) { return min + (max - min) * Value(); }
    // A number in [0, 1], both ends possible.
    float Value() {
        // 24 bits fill a float's mantissa; dividing by 2^24 - 1 reaches 1 exactly.
        return static_cast<float>(gen_() >> 8) / 16777215.0f;
    }
    uint32_t NextU32() { return gen_(); }

private:
    pcg32 gen_;
};

}  // namespace engine
