#pragma once
// The texts the game sends to the host, byte for byte. Variable texts (a localised string, a
// link, a path) are inserted as they are unless they hold a double quote, a backslash or a
// control character: those are escaped as JSON escapes them, so no text can break or change
// the message.

#include <cstdint>
#include <string>
#include <string_view>

namespace com::tarn::payload {

// The text as a JSON string body: unchanged when it holds nothing that needs escaping.
std::string Escape(std::string_view text);

std::string Init(std::string_view hostConfig);
std::string UploadScore(std::string_view category, int64_t score);
std::string ShowRank(std::string_view category, int32_t timeScope);
std::string ShowShare(std::string_view text, std::string_view imgPath);
std::string AddLocalNotice(std::string_view content);
std::string PassEvent(int64_t bestRecord);

// The key of the daily notification.
inline constexpr const char* kDailyNotice = "merrow_daily";
inline constexpr int32_t kDailyNoticeDelay = 82800;

}  // namespace com::tarn::payload
