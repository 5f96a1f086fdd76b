#pragma once
// The browser's language tag (navigator.language, BCP 47: "fr-FR", "zh-Hant", "id") as a code
// that StoreHost::PlatformLanguage turns into the platform's form. Chinese becomes the region
// of its script ("zh", "zh-Hans-HK": "zh-CN"; "zh-Hant": "zh-TW"); a tag that names no
// language is "en-US".

#include <string>
#include <string_view>

namespace host {

std::string BrowserLanguage(std::string_view tag);

}  // namespace host
