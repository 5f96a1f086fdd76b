#pragma once
// The native host layer behind the game's bridges. A call is synchronous (method name, message
// code, payload text -> answer text); callbacks are queued by the host and delivered to a named
// scene object between frames. A phone host (JNI, Objective-C) implements this interface.

#include <deque>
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

    // Queues a callback; the engine delivers it before the next frame.
    void PostCallback(HostCallback cb) { callbacks_.push_back(std::move(cb)); }
    // The next callback to deliver; virtual so that a wrapping host can see each delivery.
    virtual bool PopCallback(HostCallback& out) {
        if (callbacks_.empty()) {
            return false;
        }
        out = std::move(callbacks_.front());
        callbacks_.pop_front();
        return true;
    }
    // Whether a callback waits for the next frame.
    virtual bool HasCallback() const { return !callbacks_.empty(); }

private:
    std::deque<HostCallback> callbacks_;
};

// Answers every call with the empty text, as a host that offers nothing.
class NullHost : public Host {
public:
    std::string Invoke(std::string_view, int, std::string_view) override { return {}; }
};

}  // namespace engine
