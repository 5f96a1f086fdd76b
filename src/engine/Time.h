#pragma once
// Frame time: scaled time drives the game (tweens, sequences, delayed calls), unscaled time the
// few things that must not slow down with it.

#include <cstdint>

namespace engine {

struct Time {
    float timeScale = 1;
    float deltaTime = 0;          // scaled seconds of the current frame
    float unscaledDeltaTime = 0;  // real seconds of the current frame
    double time = 0;              // scaled seconds since start
    double unscaledTime = 0;      // unscaled seconds since start
    int64_t frameCount = 0;

    void Advance(float dt) {
        unscaledDeltaTime = dt;
        deltaTime = dt * timeScale;
        time += deltaTime;
        unscaledTime += dt;
        ++frameCount;
    }
};

}  // namespace engine
