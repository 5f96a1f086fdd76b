#include "bridge/BridgeCallback.h"

#include "engine/ParseWhole.h"

namespace com::tarn {

bool DecodeCallback(std::string_view msg, int& type, std::string& text) {
    size_t comma = msg.find(',');
    if (comma == std::string_view::npos) {
        return false;
    }
    std::string_view head = msg.substr(0, comma);
    // Read as a decimal integer is read: surrounding spaces and a sign are allowed, anything
    // else is not a type.
    while (!head.empty() && head.front() == ' ') {
        head.remove_prefix(1);
    }
    while (!head.empty() && head.back() == ' ') {
        head.remove_suffix(1);
    }
    if (!head.empty() && head.front() == '+') {
        head.remove_prefix(1);
    }
    int value = 0;
    if (!engine::ParseWhole(head, value)) {
        return false;
    }
    type = value;
    text.assign(msg.substr(comma + 1));
    return true;
}

}  // namespace com::tarn
