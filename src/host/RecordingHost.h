#pragma once
// A host that keeps every call the game makes (bridge, code, payload, answer) and every callback
// it delivers. It answers from a table of scripted answers, or passes the call on to an inner
// host (the desktop host in the app). With a log file, each call and each delivered callback is
// also appended as one JSON line, so a run can be checked afterwards:
//   {"bridge":"native","code":119,"payload":"","answer":"fr_FR"}
//   {"bridge":"native","callback":"4,true"}

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/File.h"
#include "engine/Host.h"

namespace host {

class RecordingHost : public engine::Host {
public:
    struct Call {
        std::string bridge;  // "ads" or "native"
        int code = 0;
        std::string payload;
        std::string answer;
    };

    // Answers from the table only (the empty text when it has no answer).
    RecordingHost() = default;
    // Codes without a scripted answer go to `inner`.
    explicit RecordingHost(std::unique_ptr<engine::Host> inner) : inner_(std::move(inner)) {}

    std::string Invoke(std::string_view method, int code, std::string_view payload) override;
    // Callbacks posted here come first, then those of the inner host.
    bool PopCallback(engine::HostCallback& out) override;
    bool HasCallback() const override {
        return Host::HasCallback() || (inner_ && inner_->HasCallback());
    }
    // The inner host's posts wake the loop too.
    void SetWake(std::function<void()> wake) override {
        if (inner_) {
            inner_->SetWake(wake);
        }
        Host::SetWake(std::move(wake));
    }

    // The answer to `code` on `bridge` ("ads" or "native") from now on.
    void SetAnswer(const std::string& bridge, int code, std::string answer);
    // Appends every call and delivered callback to `path`; false when it cannot be opened.
    bool LogTo(const std::string& path);

    // The latest calls, at most CallLimit() of them: a long run keeps no more than that.
    const std::vector<Call>& Calls() const { return calls_; }
    // How many earlier calls were let go to stay within the limit; Dropped() + Calls().size()
    // is the number of calls made since the last ClearCalls.
    size_t Dropped() const { return dropped_; }
    void SetCallLimit(size_t calls) { limit_ = calls < 2 ? 2 : calls; }
    size_t CallLimit() const { return limit_; }
    static constexpr size_t kCallLimit = 4096;
    // The calls made since the previous TakeNewCalls (the trace's "host" field).
    std::vector<Call> TakeNewCalls();
    // The texts of the latest delivered callbacks (at most CallLimit()), with their bridge, in
    // delivery order.
    const std::vector<std::pair<std::string, std::string>>& Delivered() const { return delivered_; }
    void ClearCalls();
    engine::Host* Inner() const { return inner_.get(); }

    // "ads" for "_invokeAds", "native" for "_invokeNative", otherwise the method itself.
    static std::string BridgeOf(std::string_view method);

private:
    void WriteLine(const std::string& line);

    std::unique_ptr<engine::Host> inner_;
    std::map<std::pair<std::string, int>, std::string> answers_;
    std::vector<Call> calls_;
    size_t dropped_ = 0;
    size_t limit_ = kCallLimit;
    // Counted over all calls made, dropped ones included.
    size_t taken_ = 0;
    std::vector<std::pair<std::string, std::string>> delivered_;
    engine::File log_;
};

}  // namespace host
