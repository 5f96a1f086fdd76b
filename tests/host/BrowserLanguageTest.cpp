// The browser build reports navigator.language in the platform's form, as the desktop host
// reports the locale.

#include <gtest/gtest.h>

#include "host/BrowserLanguage.h"
#include "host/StoreHost.h"
#include "services/Localization.h"

namespace {

using engine::PlatformKind;

// Each tag passes through two functions: BrowserLanguage turns it into one code, and
// PlatformLanguage spells that code for a platform. The table therefore fixes the result of the
// pair, not the form of the code between them.
TEST(BrowserLanguage, TagsInThePlatformsForm) {
    struct Case {
        const char* tag;
        // Indonesian differs by more than its separator: "id-ID" must become in_ID here, the older
        // language code that Java locales use, while iOS keeps id-ID.
        const char* android;  // also the desktop's form
        const char* ios;
    };
    const Case cases[] = {
        {"fr-FR", "fr_FR", "fr-FR"},
        {"fr", "fr", "fr"},
        {"id-ID", "in_ID", "id-ID"},
        {"id", "in", "id"},
        {"ja", "ja", "ja"},
        {"EN-us", "en_US", "en-US"},
        {"pt-BR", "pt_BR", "pt-BR"},
        {"zh-CN", "zh_CN", "zh-Hans-CN"},
        {"zh-TW", "zh_TW", "zh-Hant-TW"},
        {"zh-Hant-TW", "zh_TW", "zh-Hant-TW"},
        {"zh-Hant", "zh_TW", "zh-Hant-TW"},
        {"zh-hans", "zh_CN", "zh-Hans-CN"},
        {"zh-Hant-HK", "zh_HK", "zh-Hant-HK"},
        // Chinese without a script is Simplified but where Traditional is written; a script
        // named decides whatever the region.
        {"zh", "zh_CN", "zh-Hans-CN"},
        {"zh-SG", "zh_CN", "zh-Hans-CN"},
        {"zh-HK", "zh_HK", "zh-Hant-HK"},
        {"zh-MO", "zh_TW", "zh-Hant-TW"},
        {"zh-Hans-HK", "zh_CN", "zh-Hans-CN"},
        {"zh-Hans-TW", "zh_CN", "zh-Hans-CN"},
        {"zh_Hant_CN", "zh_TW", "zh-Hant-TW"},
        {"es-419", "es_419", "es-419"},
        {"de-DE-u-co-phonebk", "de_DE", "de-DE"},
        // Nothing usable: the C locale's answer.
        {"", "en_US", "en-US"},
        {"x", "en_US", "en-US"},
        {"12-34", "en_US", "en-US"},
    };
    for (const Case& c : cases) {
        // One code serves the three platforms, so it must carry enough to rebuild the script iOS
        // wants: "zh-HK" gives zh_HK on Android and zh-Hant-HK on iOS.
        std::string code = host::BrowserLanguage(c.tag);
        EXPECT_EQ(host::StoreHost::PlatformLanguage(code, PlatformKind::Android), c.android)
            << c.tag;
        EXPECT_EQ(host::StoreHost::PlatformLanguage(code, PlatformKind::Desktop), c.android)
            << c.tag;
        EXPECT_EQ(host::StoreHost::PlatformLanguage(code, PlatformKind::IOS), c.ios) << c.tag;
    }
}

// Follows a tag one step further, to the column the game reads its texts from: 8 for Simplified
// and 9 for Traditional. The script beats the region, so "zh-Hans-HK" gives 8 although "zh-HK"
// gives 9.
TEST(BrowserLanguage, ChineseTagsSelectTheirScriptsColumn) {
    const std::pair<const char*, int> cases[] = {
        {"zh", 8},    {"zh-CN", 8}, {"zh-Hans", 8}, {"zh-Hans-HK", 8}, {"zh-Hans-MO", 8},
        {"zh-TW", 9}, {"zh-HK", 9}, {"zh-Hant", 9}, {"zh-Hant-CN", 9}, {"zh-Hant-TW", 9},
    };
    for (const auto& [tag, column] : cases) {
        std::string code =
            host::StoreHost::PlatformLanguage(host::BrowserLanguage(tag), PlatformKind::Desktop);
        // The false flag goes with the Desktop form asked for above; the iOS spelling would need
        // true.
        EXPECT_EQ(Localization::LanguageIndex(code, false), column) << tag;
    }
}

}  // namespace
