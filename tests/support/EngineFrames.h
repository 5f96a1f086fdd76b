#pragma once
// Stepping an engine through whole frames at 60 fps, as the window would, without drawing.

#include "engine/Engine.h"

namespace test {

inline constexpr float kFrame = 1 / 60.f;

inline void Frames(engine::Engine& e, int n) {
    for (int i = 0; i < n; ++i) {
        e.Frame(kFrame, nullptr);
    }
}

}  // namespace test
