#pragma once
// What one simulated game came to: a plain record, one per game.

#include <cstdint>
#include <type_traits>

struct GameResult {
    int64_t index = 0;
    int32_t seed = 0;
    int64_t score = 0;
    // Merges that stood (an undone merge is not counted).
    int32_t moves = 0;
    float playTime = 0;
    int32_t highestLevel = 0;
    bool revived = false;
    int32_t highlights = 0;
    int32_t removes = 0;
    int32_t undos = 0;
    int64_t frames = 0;
    // False when the game was cut off before its result screen (a safety limit).
    bool finished = false;
};

static_assert(std::is_trivially_copyable_v<GameResult>);
