#pragma once
// A thread that rasterises pictures (SVG files, procedural shapes) into surfaces ahead of their
// first use, so that the frame that first shows a panel only uploads what is ready instead of
// rasterising it then, and writes captured frames to files. Jobs run in the order they were
// given; each job's result is collected by its future. Nothing here touches the renderer, which
// only the main thread may use.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "engine/sdl/SdlHandles.h"

namespace engine::sdl {

class RasterWorker {
public:
    RasterWorker() = default;
    ~RasterWorker();
    RasterWorker(const RasterWorker&) = delete;
    RasterWorker& operator=(const RasterWorker&) = delete;

    // Queues `job`; the thread starts with the first job. A job that must not be lost (a file
    // being written) is run even when the worker is stopping; others are dropped then.
    std::future<SurfacePtr> Submit(std::function<SurfacePtr()> job, bool finishOnExit = false);

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    struct Job {
        std::packaged_task<SurfacePtr()> task;
        bool finishOnExit = false;
    };
    std::deque<Job> jobs_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace engine::sdl
