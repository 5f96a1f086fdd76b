#pragma once
// The game's sound effects as made by synthesis, the same in every build: the clips' names
// (without extension) and lengths in the order of the table, and each clip's samples.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sound {

inline constexpr int kSampleRate = 44100;

// Each clip's name ("btn", "p1", ...) and length in seconds.
std::vector<std::pair<std::string, float>> ClipList();
// The samples of the clip at `index` of ClipList (none past its end).
std::vector<int16_t> RenderClip(size_t index);

}  // namespace sound
