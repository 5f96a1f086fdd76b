#pragma once
// The native host layer behind the game's bridges. A call is synchronous (method name, message
// code, payload text -> answer text) and made on the engine's thread; callbacks are queued by
// the host, from any thread (a phone's host answers on its UI thread), and delivered to a named
// scene object between frames on the engine's thread. A phone host (JNI, Objective-C)
// implements this interface.

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace engine {

struct HostCallback {
    std::string objectName;
    std::string method;
    std::string text;
};

class Host {
public:
    virtual ~Host() = default;
    virtual std::string Invoke(std::string_view method, int code, std::string_view payload) = 0;

    // Queues a callback; the engine delivers it before the next frame. Safe from any thread.
    void PostCallback(HostCallback cb) {
        std::lock_guard<std::mutex> lock(mutex_);
        callbacks_.push_back(std::move(cb));
        if (wake_) {
            wake_();
        }
    }
    // Called on the posting thread after each post, so that a loop asleep while its scene is
    // still wakes for the callback; virtual so that a wrapping host passes it on.
    virtual void SetWake(std::function<void()> wake) {
        std::lock_guard<std::mutex> lock(mutex_);
        wake_ = std::move(wake);
    }
    // The next callback to deliver, in the order posted; virtual so that a wrapping host can
    // see each delivery. Called on the engine's thread.
    virtual bool PopCallback(HostCallback& out) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (callbacks_.empty()) {
            return false;
        }
        out = std::move(callbacks_.front());
        callbacks_.pop_front();
        return true;
    }
    // Whether a callback waits for the next frame.
    virtual bool HasCallback() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return !callbacks_.empty();
    }

private:
    mutable std::mutex mutex_;
    std::deque<HostCallback> callbacks_;
    std::function<void()> wake_;
};

// Answers every call with the empty text, as a host that offers nothing.
class NullHost : public Host {
public:
    std::string Invoke(std::string_view, int, std::string_view) override { return {}; }
};

}  // namespace engine
