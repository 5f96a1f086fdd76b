#pragma once
// What the desktop and browser hosts answer alike, with what the machine itself has: every code
// of both bridges, the language in the form the phone host of the platform reports it, a local
// leaderboard and the scheduled notices kept in the preference store (the leaderboard shown in
// a message box), and the store and social pages opened through the shell. What a platform does
// its own way is left to the host above it: where the device language comes from, sharing,
// analytics and leaving the game.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Host.h"
#include "engine/Platform.h"

namespace host {

class StoreHost : public engine::Host {
public:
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
        std::string date;  // the local day it was reached, "2026-12-24"
    };

    std::string Invoke(std::string_view method, int code, std::string_view payload) override;

    void SetUrls(Urls urls) { urls_ = std::move(urls); }

    // A language code in either form ("fr_FR", "fr-FR", "zh-Hans-CN", "fr_FR.UTF-8") as the
    // phone host of `platform` reports it: language_REGION, or language-Script-REGION on iOS.
    static std::string PlatformLanguage(const std::string& code, engine::PlatformKind platform);

    // The local leaderboard `id`, best first; at most kMaxScores distinct scores.
    std::vector<Score> Scores(const std::string& id) const;
    static constexpr size_t kMaxScores = 10;
    // The scheduled notices by key, each the payload that scheduled it.
    std::map<std::string, std::string> Notices() const;
    int NoticeRequests() const { return noticeRequests_; }

    // Preference store entries of the host; the game's own entries all start with "key_".
    static constexpr const char* kLeaderboardEntry = "host.leaderboard";
    static constexpr const char* kNoticesEntry = "host.notices";

protected:
    // `lang` overrides the device's language when not empty (the --lang option); `platform`
    // decides the form of the language code.
    StoreHost(std::string lang, engine::PlatformKind platform);

    engine::PlatformKind Platform() const { return platform_; }

    // What each platform's host does its own way. The device's language comes in the
    // platform's form (see PlatformLanguage).
    virtual std::string DeviceLanguage() const = 0;
    virtual void Share(std::string_view payload) = 0;
    virtual void Analytics(int code, std::string_view payload) = 0;
    virtual void LeaveGame() = 0;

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

    std::string lang_;
    engine::PlatformKind platform_;
    Urls urls_;
    int noticeRequests_ = 0;
};

}  // namespace host
