/*
 * Builds the host messages by joining strings, without a JSON library. Texts that vary inside
 * quotes pass through Escape and numbers through std::to_string, so the literals alone fix the
 * layout, spaces included. The functions share no state.
 */
#include "bridge/Payloads.h"

#include <cstdio>

namespace com::tarn::payload {

std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // A plain char may be signed: a UTF-8 byte such as 0xC3 would then be negative and pass
        // the `c < 0x20` test. As 195 it is copied unchanged.
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out.push_back(ch);
                }
        }
    }
    return out;
}

std::string Init(std::string_view hostConfig) {
    // The config goes in without Escape; an empty one gives two commas.
    return "," + std::string(hostConfig) + ",";
}

std::string UploadScore(std::string_view category, int64_t score) {
    return "{\"category\":\"" + Escape(category) + "\",\"score\":" + std::to_string(score) + "}";
}

std::string ShowRank(std::string_view category, int32_t timeScope) {
    return "{    \"category\": \"" + Escape(category) +
           "\",\"timeScope\": " + std::to_string(timeScope) + "}";
}

std::string ShowShare(std::string_view text, std::string_view imgPath) {
    return "{    \"text\": \"" + Escape(text) + "\",    \"imgPath\": \"" + Escape(imgPath) + "\"}";
}

std::string AddLocalNotice(std::string_view content) {
    // The std::string must come first, as + cannot join a literal and a const char*.
    return std::string("{\"key\":\"") + kDailyNotice + "\", \"content\":\"" + Escape(content) +
           "\", \"isRepeat\":true, \"delayTim\":" + std::to_string(kDailyNoticeDelay) +
           ", \"badgeNum\":1}";
}

std::string PassEvent(int64_t bestRecord) {
    return "{\"event\":\"pass\",\"num\":" + std::to_string(bestRecord) + "}";
}

}  // namespace com::tarn::payload
