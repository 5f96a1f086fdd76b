/*
 * Collects frame timings in memory and writes them out as one JSON object at the end. FrameBegin
 * stores the start that FrameEnd measures from, and MarkStillWait belongs between the two, because
 * it tags the interval FrameBegin has just added. The work and interval buffers are reserved on
 * the first frame and take nothing past that capacity, so recording never reallocates them in the
 * middle of a run.
 */
#include "app/RunStats.h"

#include <time.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace app {

int64_t RunStats::MonotonicNanos() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

int64_t RunStats::PeakResidentKiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stoll(line.substr(6));
        }
    }
    return -1;
}

void RunStats::FrameBegin() {
    int64_t now = MonotonicNanos();
    // The first frame has no earlier start to measure from, so it reserves the buffers instead: 3
    // frames give 3 work times but 2 intervals.
    if (workMicros_.capacity() == 0) {
        workMicros_.reserve(1 << 16);
        intervalMicros_.reserve(1 << 16);
    } else if (intervalMicros_.size() < intervalMicros_.capacity()) {
        intervalMicros_.push_back(static_cast<int32_t>((now - frameStart_) / 1000));
    }
    frameStart_ = now;
}

void RunStats::MarkStillWait() {
    if (!intervalMicros_.empty() && stillIntervals_.size() < intervalMicros_.capacity()) {
        if (stillIntervals_.capacity() == 0) {
            stillIntervals_.reserve(intervalMicros_.capacity());
        }
        // Stores a position in intervalMicros_, not a time: when the third frame has begun there
        // are two intervals, so 1 is kept.
        stillIntervals_.push_back(static_cast<int32_t>(intervalMicros_.size() - 1));
    }
}

void RunStats::FrameEnd() {
    int64_t now = MonotonicNanos();
    if (firstPresent_ < 0) {
        firstPresent_ = now;
    }
    if (workMicros_.size() < workMicros_.capacity()) {
        workMicros_.push_back(static_cast<int32_t>((now - frameStart_) / 1000));
    }
}

bool RunStats::Write(const std::string& path, const std::string& renderer, bool vsync) const {
    nlohmann::ordered_json j;
    j["firstPresentMonotonicNs"] = firstPresent_;
    j["frames"] = workMicros_.size();
    j["frameWorkMicros"] = workMicros_;
    j["frameIntervalMicros"] = intervalMicros_;
    j["stillIntervals"] = stillIntervals_;
    j["peakResidentKiB"] = PeakResidentKiB();
    j["renderer"] = renderer;
    j["vsync"] = vsync;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return false;
    }
    out << j.dump() << "\n";
    return static_cast<bool>(out);
}

}  // namespace app
