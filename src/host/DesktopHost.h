#pragma once
// The host layer of the desktop build. On a phone the activity offers the platform services
// behind the two bridges; here the same codes are answered with what a desktop has: the
// language from the locale, the leaderboard and notices of StoreHost, sharing into the user's
// pictures folder, analytics written to a local file, and leaving the game as the end of the
// run.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Platform.h"
#include "host/StoreHost.h"

namespace host {

class DesktopHost : public StoreHost {
public:
    // Reads one environment variable; unset gives nothing.
    using Environment = std::function<std::optional<std::string>(const std::string& name)>;

    // `lang` overrides the locale when not empty (the --lang option); `platform` decides the
    // form of the language code; analytics go to `dataDir`/analytics.log.
    DesktopHost(std::string lang, engine::PlatformKind platform, std::string dataDir);

    void SetEnvironment(Environment env) { env_ = std::move(env); }

    // The device language as the phone host of `platform` reports it, from LC_ALL, then
    // LC_MESSAGES, then LANG: "fr_FR", or "fr-FR" on iOS; "en_US" / "en-US" for the C locale.
    static std::string LocaleLanguage(const Environment& env, engine::PlatformKind platform);

    // Where shared results go: XDG_PICTURES_DIR, else $HOME/Pictures, then "/Merrow".
    std::string ShareDir() const;
    std::string AnalyticsLogPath() const { return dataDir_ + "/analytics.log"; }
    // Past this size the analytics log keeps only its latest events (half the size).
    void SetAnalyticsLimit(uintmax_t bytes) { analyticsLimit_ = bytes; }
    static constexpr uintmax_t kAnalyticsLimit = 1024 * 1024;

protected:
    std::string DeviceLanguage() const override;
    void Share(std::string_view payload) override;
    void Analytics(int code, std::string_view payload) override;
    void LeaveGame() override;

private:
    void TrimAnalytics();

    std::string dataDir_;
    Environment env_;
    uintmax_t analyticsLimit_ = kAnalyticsLimit;
};

}  // namespace host
