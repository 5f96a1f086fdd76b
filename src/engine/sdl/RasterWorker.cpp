/*
 * Runs submitted jobs one at a time, in order, on a single thread that the first Submit starts.
 * The mutex guards the queue and the stop flag, and results travel back through futures.
 */
#include "engine/sdl/RasterWorker.h"

namespace engine::sdl {

RasterWorker::~RasterWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        // Pictures not started are dropped (their futures report a broken promise if asked);
        // files being written are finished.
        std::erase_if(jobs_, [](const Job& j) { return !j.finishOnExit; });
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::future<SurfacePtr> RasterWorker::Submit(std::function<SurfacePtr()> job, bool finishOnExit) {
    std::packaged_task<SurfacePtr()> task(std::move(job));
    std::future<SurfacePtr> result = task.get_future();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(Job{std::move(task), finishOnExit});
        // Checked under the lock, so two callers cannot both start the thread.
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { Run(); });
        }
    }
    wake_.notify_one();
    return result;
}

void RasterWorker::Run() {
    for (;;) {
        std::packaged_task<SurfacePtr()> task;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            // An empty queue here means stop_ is set. Testing the queue rather than the flag lets
            // the jobs kept by the destructor finish.
            if (jobs_.empty()) {
                return;
            }
            task = std::move(jobs_.front().task);
            jobs_.pop_front();
        }
        // Runs outside the lock, so Submit need not wait for it; an exception ends up in the
        // future.
        task();
    }
}

}  // namespace engine::sdl
