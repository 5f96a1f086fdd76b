#pragma once
// The engine's log: one line per message, to standard error by default; tests may capture it.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Log {
public:
    using Sink = std::function<void(std::string_view)>;
    void Write(std::string_view line);
    void SetSink(Sink sink) { sink_ = std::move(sink); }
    // Reports a problem once per key (a missing font, a missing asset), so it is not repeated
    // every frame.
    void WarnOnce(const std::string& key, std::string_view line);

private:
    Sink sink_;
    std::string warned_;
};

}  // namespace engine
