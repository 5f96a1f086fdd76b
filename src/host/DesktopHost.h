#pragma once
// The host layer of the desktop build. On a phone the activity offers the platform services
// behind the two bridges; here the same codes are answered with what a desktop has: the
// language from the locale, a leaderboard kept in the preference store and shown in a message
// box, sharing into the user's pictures folder, store and social pages opened in the browser,
// notices recorded instead of fired, analytics written to a local file, and leaving the game
// as the end of the run.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Host.h"
#include "engine/Platform.h"

namespace host {

class DesktopHost : public engine::Host {
public:
    // Reads one environment variable; unset gives nothing.
    using Environment = std::function<std::optional<std::string>(const std::string& name)>;

    // The addresses the host opens and the share link it reports; empty means none.
    struct Urls {
        std::string rate;
        std::string storePrefix;
        std::string fbLike;
        std::string twitter;
        std::string moreGames;
        std::string shareLink;
        // The settings of the build.
        static Urls FromBuild();
    };

    // One score of the local leaderboard.
    struct Score {
        int64_t score = 0;
        std::string date;  // the long date of the day it was reached
    };

    // `lang` overrides the locale when not empty (the --lang option); `platform` decides the
    // form of the language code; analytics go to `dataDir`/analytics.log.
    DesktopHost(std::string lang, engine::PlatformKind platform, std::string dataDir);

    std::string Invoke(std::string_view method, int code, std::string_view payload) override;

    void SetEnvironment(Environment env) { env_ = std::move(env); }
    void SetUrls(Urls urls) { urls_ = std::move(urls); }

    // The device language as the phone host of `platform` reports it, from LC_ALL, then
    // LC_MESSAGES, then LANG: "fr_FR", or "fr-FR" on iOS; "en_US" / "en-US" for the C locale.
    static std::string LocaleLanguage(const Environment& env, engine::PlatformKind platform);
    // A language code in either form ("fr_FR", "fr-FR", "zh-Hans-CN", "fr_FR.UTF-8") as the
    // phone host of `platform` reports it: language_REGION, or language-Script-REGION on iOS.
    static std::string PlatformLanguage(const std::string& code, engine::PlatformKind platform);

    // The local leaderboard `id`, best first; at most kMaxScores distinct scores.
    std::vector<Score> Scores(const std::string& id) const;
    static constexpr size_t kMaxScores = 10;
    // The scheduled notices by key, each the payload that scheduled it.
    std::map<std::string, std::string> Notices() const;
    int NoticeRequests() const { return noticeRequests_; }

    // Where shared results go: XDG_PICTURES_DIR, else $HOME/Pictures, then "/Merrow".
    std::string ShareDir() const;
    std::string AnalyticsLogPath() const { return dataDir_ + "/analytics.log"; }
    // Past this size the analytics log keeps only its latest events (half the size).
    void SetAnalyticsLimit(uintmax_t bytes) { analyticsLimit_ = bytes; }
    static constexpr uintmax_t kAnalyticsLimit = 1024 * 1024;

    // Preference store entries of the host; the game's own entries all start with "key_".
    static constexpr const char* kLeaderboardEntry = "host.leaderboard";
    static constexpr const char* kNoticesEntry = "host.notices";

protected:
    // What another platform's host (the browser's) does its own way.
    virtual void Share(std::string_view payload);
    virtual void Analytics(int code, std::string_view payload);
    virtual void LeaveGame();
    // A text of the table in the player's language, with its "\n" made line breaks.
    static std::string HostText(const std::string& key, const std::string& fallback);
    // "merrow-20261224-100000": the name of a shared result, from the local clock.
    static std::string ShareStem();
    // What a share payload asks for: the text, and the path of the picture (either may be
    // empty); nullopt when the payload is not a JSON object.
    struct ShareRequest {
        std::string text;
        std::string image;
    };
    static std::optional<ShareRequest> ParseShare(std::string_view payload);

private:
    std::string Native(int code, std::string_view payload);
    std::string Ads(int code, std::string_view payload);

    void UploadScore(std::string_view payload);
    void ShowRank(std::string_view payload);
    void OpenPage(const std::string& url);
    void OpenOtherGame(std::string_view id);
    void AddNotice(std::string_view payload);
    void RemoveNotice(std::string_view key);
    void RequestNotice();
    void TrimAnalytics();

    std::string lang_;
    engine::PlatformKind platform_;
    std::string dataDir_;
    Environment env_;
    Urls urls_;
    int noticeRequests_ = 0;
    uintmax_t analyticsLimit_ = kAnalyticsLimit;
};

}  // namespace host
