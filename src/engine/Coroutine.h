#pragma once
// Timed sequences as C++20 coroutines: a component member returning Coroutine may
// `co_await WaitSeconds{s}` (scaled time) or `co_await WaitEndOfFrame{}` (after the frame is
// drawn). The scheduler owns and resumes them; a sequence stops when its object is hidden.

#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

class Coroutine {
public:
    struct promise_type {
        double waitUntil = -1;  // scaled time at which to resume; -1 when not waiting on time
        bool waitEndOfFrame = false;

        Coroutine get_return_object() {
            return Coroutine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : handle_(h) {}
    Coroutine(Coroutine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

// Suspends for `seconds` of scaled time.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Suspends until the end of the current frame, after drawing.
struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept { h.promise().waitEndOfFrame = true; }
    void await_resume() const noexcept {}
};

}  // namespace engine
