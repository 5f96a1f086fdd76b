// The browser build reports navigator.language in the platform's form, as the desktop host
// reports the locale.

#include <gtest/gtest.h>

#include "host/BrowserLanguage.h"
#include "host/StoreHost.h"

namespace {

using engine::PlatformKind;

TEST(BrowserLanguage, TagsInThePlatformsForm) {
    struct Case {
        const char* tag;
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
        {"es-419", "es_419", "es-419"},
        {"de-DE-u-co-phonebk", "de_DE", "de-DE"},
        // Nothing usable: the C locale's answer.
        {"", "en_US", "en-US"},
        {"x", "en_US", "en-US"},
        {"12-34", "en_US", "en-US"},
    };
    for (const Case& c : cases) {
        std::string code = host::BrowserLanguage(c.tag);
        EXPECT_EQ(host::StoreHost::PlatformLanguage(code, PlatformKind::Android), c.android)
            << c.tag;
        EXPECT_EQ(host::StoreHost::PlatformLanguage(code, PlatformKind::Desktop), c.android)
            << c.tag;
        EXPECT_EQ(host::StoreHost::PlatformLanguage(code, PlatformKind::IOS), c.ios) << c.tag;
    }
}

}  // namespace
