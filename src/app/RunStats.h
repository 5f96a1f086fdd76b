#pragma once
// What a run measures of itself for the benchmarks: when its first frame was presented (on the
// system's monotonic clock, so another process can compare it with when it started the run),
// how long each frame's work took (without the wait for the next frame), the time from one
// frame's start to the next (the pacing), and the peak of its resident memory.

#include <cstdint>
#include <string>
#include <vector>

namespace app {

class RunStats {
public:
    void FrameBegin();
    // The frame just begun follows a still scene's sleep, or was due already after it: its
    // interval says nothing of the pacing (the figures list it apart).
    void MarkStillWait();
    // When the current frame began, on the monotonic clock.
    int64_t FrameStartNanos() const { return frameStart_; }
    // After the frame is drawn and presented, before any wait.
    void FrameEnd();
    // Writes the figures as one JSON object; false when the file cannot be written.
    bool Write(const std::string& path, const std::string& renderer, bool vsync) const;

    static int64_t MonotonicNanos();
    // The process's peak resident memory in KiB, from the kernel's own count.
    static int64_t PeakResidentKiB();

private:
    int64_t frameStart_ = 0;
    int64_t firstPresent_ = -1;
    std::vector<int32_t> workMicros_;
    std::vector<int32_t> intervalMicros_;
    std::vector<int32_t> stillIntervals_;
};

}  // namespace app
