/*
 * Stands between the game and an optional inner host and keeps a bounded record of what passes. A
 * call is answered from the scripted table, else by the inner host, else with the empty text, and
 * is then logged and stored; callbacks are logged and stored on their way out to the game. Calls
 * dropped from the front are counted, which lets TakeNewCalls find its place after a trim.
 */
#include "host/RecordingHost.h"

#include <nlohmann/json.hpp>

namespace host {

namespace {

using Json = nlohmann::ordered_json;

std::string Dump(const Json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The bridge a callback is for, from the entry point it calls.
std::string CallbackBridge(const engine::HostCallback& cb) {
    if (cb.method == "invokeNativeCallback") {
        return "native";
    }
    if (cb.method == "invokeAdsCallback") {
        return "ads";
    }
    return cb.objectName;
}

}  // namespace

std::string RecordingHost::BridgeOf(std::string_view method) {
    if (method == "_invokeAds") {
        return "ads";
    }
    if (method == "_invokeNative") {
        return "native";
    }
    return std::string(method);
}

std::string RecordingHost::Invoke(std::string_view method, int code, std::string_view payload) {
    Call call;
    call.bridge = BridgeOf(method);
    call.code = code;
    call.payload = std::string(payload);
    // A scripted answer wins, and the inner host then never sees the call. The key holds the
    // bridge's short name, so an answer set under "_invokeNative" would not be found.
    auto it = answers_.find({call.bridge, code});
    if (it != answers_.end()) {
        call.answer = it->second;
    } else if (inner_) {
        call.answer = inner_->Invoke(method, code, payload);
    }
    if (log_.IsOpen()) {
        Json line;
        line["bridge"] = call.bridge;
        line["code"] = call.code;
        line["payload"] = call.payload;
        line["answer"] = call.answer;
        WriteLine(Dump(line));
    }
    // Copied first, because the record is moved into calls_ below.
    std::string answer = call.answer;
    // With a limit of 4096, the 4097th call drops 2048 and leaves 2049 stored.
    if (calls_.size() >= limit_) {
        // The older half goes at once, so that keeping the latest calls stays cheap.
        size_t drop = calls_.size() - limit_ / 2;
        calls_.erase(calls_.begin(), calls_.begin() + static_cast<std::ptrdiff_t>(drop));
        dropped_ += drop;
    }
    calls_.push_back(std::move(call));
    return answer;
}

bool RecordingHost::PopCallback(engine::HostCallback& out) {
    if (!Host::PopCallback(out) && !(inner_ && inner_->PopCallback(out))) {
        return false;
    }
    std::string bridge = CallbackBridge(out);
    if (log_.IsOpen()) {
        Json line;
        line["bridge"] = bridge;
        line["callback"] = out.text;
        WriteLine(Dump(line));
    }
    if (delivered_.size() >= limit_) {
        delivered_.erase(
            delivered_.begin(),
            delivered_.begin() + static_cast<std::ptrdiff_t>(delivered_.size() - limit_ / 2));
    }
    delivered_.emplace_back(std::move(bridge), out.text);
    return true;
}

void RecordingHost::SetAnswer(const std::string& bridge, int code, std::string answer) {
    answers_[{bridge, code}] = std::move(answer);
}

bool RecordingHost::LogTo(const std::string& path) {
    log_ = engine::File(path, "ab");
    return log_.IsOpen();
}

std::vector<RecordingHost::Call> RecordingHost::TakeNewCalls() {
    // taken_ counts from the last clear, while calls_ starts after the dropped ones. With 10
    // taken, 4 dropped and 8 stored, the new calls start at index 6 and two are returned.
    size_t from = taken_ > dropped_ ? taken_ - dropped_ : 0;
    std::vector<Call> out(calls_.begin() + static_cast<std::ptrdiff_t>(from), calls_.end());
    taken_ = dropped_ + calls_.size();
    return out;
}

// Both counters go back to zero with the list they index. Scripted answers, the limit and the log
// stay.
void RecordingHost::ClearCalls() {
    calls_.clear();
    delivered_.clear();
    dropped_ = 0;
    taken_ = 0;
}

void RecordingHost::WriteLine(const std::string& line) {
    // Flushed at once: a run that is killed still leaves every call it made in the log.
    log_.Write(line + '\n');
    log_.Flush();
}

}  // namespace host
