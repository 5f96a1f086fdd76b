#pragma once
// The engine's log: one line per message, to standard error by default; tests may capture it.
// Background loaders (fonts) may write to it too, so writing is serialised.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace engine {

class Log {
public:
    using Sink = std::function<void(std::string_view)>;
    void Write(std::string_view line);
    void SetSink(Sink sink) {
        std::lock_guard<std::mutex> lock(mutex_);
        sink_ = std::move(sink);
    }
    // Reports a problem once per key (a missing font, a missing asset), so it is not repeated
    // every frame.
    void WarnOnce(const std::string& key, std::string_view line);

private:
    void WriteLocked(std::string_view line);

    std::mutex mutex_;
    Sink sink_;
    std::string warned_;
};

}  // namespace engine
