/*
 * Sends each line to the sink, or to standard error without one. Both public writers take the
 * mutex before WriteLocked, so a sink must not write to the same log.
 */
#include "engine/Log.h"

#include <cstdio>

namespace engine {

void Log::Write(std::string_view line) {
    std::lock_guard<std::mutex> lock(mutex_);
    WriteLocked(line);
}

void Log::WriteLocked(std::string_view line) {
    if (sink_) {
        sink_(line);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void Log::WarnOnce(const std::string& key, std::string_view line) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The newlines on both sides make the search match a whole key: "font" is not found inside
    // "font2".
    std::string marker = "\n" + key + "\n";
    if (warned_.find(marker) != std::string::npos) {
        return;
    }
    warned_ += marker;
    WriteLocked(line);
}

}  // namespace engine
