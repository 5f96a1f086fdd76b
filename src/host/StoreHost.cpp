/*
 * Answers the game's two bridge entry points with a language code, a leaderboard, scheduled
 * notices and links to pages. Invoke picks the bridge by name, then Native or Ads picks the action
 * by code; sharing, analytics and leaving the game go to methods that a derived host such as
 * DesktopHost supplies. Scores and notices are JSON objects in the engine's preferences, and a
 * change loads the whole entry, edits it and stores it back. Clock, preferences and shell are
 * reached through Engine::Current(), so the handlers that use them need a running engine.
 */
#include "host/StoreHost.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "BuildSettings.h"
#include "bridge/TarnAds.h"
#include "bridge/TarnNative.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/TextScan.h"
#include "services/Localization.h"
#include "services/TextKeys.h"

namespace host {

namespace {

using Json = nlohmann::ordered_json;
using com::tarn::TarnAds;
using com::tarn::TarnNative;

// A JSON text from the store or from a payload, or a discarded value when it is not JSON.
Json ParseJson(std::string_view text) {
    // The last argument turns exceptions off. Malformed text gives a discarded value, for which
    // is_object() is false, so one test in the caller refuses it along with arrays and bare
    // numbers.
    return Json::parse(text.begin(), text.end(), nullptr, false);
}

// Indent -1 keeps the text on one line, and UTF-8 is written unescaped. Bytes that are not valid
// UTF-8 become U+FFFD, where the default handler would throw.
std::string Dump(const Json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The text of a key in the player's language, as shown.
std::string Text(const std::string& key, const std::string& fallback) {
    return Localization::getInstance().ShownText(key, fallback);
}

// "2026-12-24": a score's day as the store keeps it, the same in every language.
std::string IsoDay(const engine::CivilTime& t) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.year, t.month, t.day);
    return buf;
}

// The day of a stored score: "2026-12-24", or the long English form that earlier builds
// stored ("Thursday, 24 December 2026"). False for anything else.
bool ParseStoredDay(const std::string& text, int& year, int& month, int& day) {
    // Catches a character left over after the date: "2026-12-24" fills three fields, while
    // "2026-12-245" fills four and is refused.
    char tail = 0;
    // As sscanf's "%4d-%2d-%2d%c".
    int fields = engine::TextScan(text.c_str())
                     .Int(4, year)
                     .Literal('-')
                     .Int(2, month)
                     .Literal('-')
                     .Int(2, day)
                     .Char(tail)
                     .Fields();
    if (fields == 3) {
        return month >= 1 && month <= 12 && day >= 1 && day <= 31;
    }
    static constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};
    // The weekday is skipped without being checked: for "Thursday, 24 December 2026" the second
    // scan starts at "24".
    size_t comma = text.find(", ");
    if (comma == std::string::npos) {
        return false;
    }
    // Room for the 15 characters the scan may store and the terminator; the longest month name,
    // "September", needs nine.
    char name[16] = {};
    // As sscanf's "%2d %15s %4d%c".
    fields = engine::TextScan(text.c_str() + comma + 2)
                 .Int(2, day)
                 .Space()
                 .Word(15, name)
                 .Space()
                 .Int(4, year)
                 .Char(tail)
                 .Fields();
    if (fields != 3) {
        return false;
    }
    // The stored form is English whatever the player's language, so the names are compared exactly
    // and not looked up in the text table.
    for (int m = 0; m < 12; ++m) {
        if (std::string_view(name) == kMonths[m]) {
            month = m + 1;
            return day >= 1 && day <= 31;
        }
    }
    return false;
}

// A stored day as the player's language writes a date in numbers: the text table's pattern
// puts {Y}, {M} and {D} (or {MM} and {DD}, two digits) in that language's order.
std::string ShownDay(const std::string& stored) {
    int year = 0, month = 0, day = 0;
    // Text that is no known form of a date is shown as it was stored, so an odd entry still
    // appears in the list.
    if (!ParseStoredDay(stored, year, month, day)) {
        return stored;
    }
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    const std::pair<const char*, std::string> fields[] = {{"{Y}", std::to_string(year)},
                                                          {"{MM}", two(month)},
                                                          {"{M}", std::to_string(month)},
                                                          {"{DD}", two(day)},
                                                          {"{D}", std::to_string(day)}};
    std::string text = Text(TextKey::txtHostDate, "{M}/{D}/{Y}");
    // The closing brace keeps {M} from matching inside {MM}, so the order of the fields does not
    // matter. The search resumes after each inserted value. With the fallback pattern,
    // "2026-12-24" is shown as "12/24/2026".
    for (const auto& [field, value] : fields) {
        for (size_t pos = 0; (pos = text.find(field, pos)) != std::string::npos;) {
            text.replace(pos, std::string_view(field).size(), value);
            pos += value.size();
        }
    }
    return text;
}

// "merrow-20261224-100000": the name of a shared result, from the local clock.
std::string StemAt(const engine::CivilTime& t) {
    // A four-digit year gives 22 characters. Two shares within the same second get the same stem;
    // DesktopHost::Share tells them apart with a counter.
    char buf[40];
    std::snprintf(buf, sizeof buf, "merrow-%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return buf;
}

// A store identifier is a package name or a number; anything else would change the address.
bool IsStoreId(std::string_view id) {
    // The identifier is appended to the store's address as it is, without escaping, so characters
    // such as '/', '?', '&' and '%' must not get through.
    if (id.empty() || id.size() > 128) {
        return false;
    }
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_' || c == '-';
    });
}

// The stored JSON object of a host entry; damaged text counts as none.
Json LoadObject(const char* entry) {
    // A missing entry reads as "{}", so callers can search the result or add to it without a case
    // for the first use.
    Json j = ParseJson(engine::Engine::Current().prefs().Get(entry, "{}"));
    return j.is_object() ? j : Json::object();
}

// Replaces the whole entry: `j` must be the complete object as loaded and then edited, or the
// other boards or notices would be lost.
void StoreObject(const char* entry, const Json& j) {
    engine::Engine::Current().prefs().Set(entry, Dump(j));
}

}  // namespace

std::string StoreHost::HostText(const std::string& key, const std::string& fallback) {
    return Text(key, fallback);
}

std::string StoreHost::ShareStem() {
    return StemAt(engine::Engine::Current().clock.LocalNow());
}

StoreHost::Urls StoreHost::Urls::FromBuild() {
    Urls u;
    u.rate = build::kUrlRate;
    u.storePrefix = build::kUrlStorePrefix;
    u.fbLike = build::kUrlFbLike;
    u.twitter = build::kUrlTwitter;
    u.moreGames = build::kUrlMoreGames;
    u.shareLink = build::kShareLink;
    return u;
}

// An empty `lang` means no override; Native then asks DeviceLanguage() at each request.
StoreHost::StoreHost(std::string lang, engine::PlatformKind platform)
    : lang_(std::move(lang)), platform_(platform), urls_(Urls::FromBuild()) {}

// A method that is neither bridge gets the empty text, the same as an action that has nothing to
// answer.
std::string StoreHost::Invoke(std::string_view method, int code, std::string_view payload) {
    if (method == "_invokeNative") {
        return Native(code, payload);
    }
    if (method == "_invokeAds") {
        return Ads(code, payload);
    }
    return {};
}

// Only the language and the share link return a text of their own. The other codes, unknown ones
// included, break out of the switch to the empty answer.
std::string StoreHost::Native(int code, std::string_view payload) {
    switch (code) {
        case TarnNative::TN_GETLANGUAGE:
            // The override is normalised like a locale, so "fr-FR" is reported as "fr_FR" unless
            // the platform is iOS.
            return lang_.empty() ? DeviceLanguage() : PlatformLanguage(lang_, platform_);
        case TarnNative::TN_UPLOADSCORE:
            UploadScore(payload);
            break;
        case TarnNative::TN_SHOWRANK:
            ShowRank(payload);
            break;
        case TarnNative::TN_SHOWSHARE:
            Share(payload);
            break;
        case TarnNative::TN_GETSHARELINK:
            return urls_.shareLink;
        case TarnNative::TN_SHOWRATE:
            OpenPage(urls_.rate);
            break;
        case TarnNative::TN_FBLIKE:
            OpenPage(urls_.fbLike);
            break;
        case TarnNative::TN_TWITTERFOLLOW:
            OpenPage(urls_.twitter);
            break;
        case TarnNative::TN_MOREGAME:
            OpenPage(urls_.moreGames);
            break;
        case TarnNative::TN_OTHER_GAME:
            OpenOtherGame(payload);
            break;
        case TarnNative::TN_ADD_LOCALNOTICE:
            AddNotice(payload);
            break;
        case TarnNative::TN_REMOVE_LOCALNOTICE:
            RemoveNotice(payload);
            break;
        case TarnNative::TN_REQUEST_LOCALNOTICE:
            RequestNotice();
            break;
        default:
            break;
    }
    return {};
}

std::string StoreHost::Ads(int code, std::string_view payload) {
    switch (code) {
        case TarnAds::TA_IS_NGS_CACHE:
            // No advertisement is ever loaded on the desktop.
            return "false";
        // Both event codes share one handler, which is given the code so that its record can tell
        // them apart.
        case TarnAds::TA_ADD_UM_EVENT:
        case TarnAds::TA_ADD_UM_CALEVENT:
            Analytics(code, payload);
            break;
        case TarnAds::TA_LEAVE_GAME:
            LeaveGame();
            break;
        default:
            break;
    }
    return {};
}

// Splits the code into language, script and region, settles the case of each, and joins them again
// in the platform's form. "zh-hant-hk" becomes "zh-Hant-HK" on iOS and "zh_HK" elsewhere.
std::string StoreHost::PlatformLanguage(const std::string& code, engine::PlatformKind platform) {
    // "fr_FR.UTF-8@euro": the encoding and the modifier are not part of the language.
    std::string locale = code.substr(0, code.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") {
        locale = "en_US";
    }
    // The parts, in either form: "zh-Hans-CN", "zh_CN", "fr-FR", "fr".
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        size_t sep = locale.find_first_of("_-", start);
        // For the last part `sep` is npos, and the very large count is cut by substr to the end of
        // the string. A part is pushed before the loop can end, so parts[0] exists.
        parts.push_back(locale.substr(start, sep - start));
        if (sep == std::string::npos) {
            break;
        }
        start = sep + 1;
    }
    auto alpha = [](const std::string& t) {
        return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        });
    };
    std::string language = parts[0];
    std::transform(language.begin(), language.end(), language.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    std::string script;
    std::string region;
    for (size_t i = 1; i < parts.size(); ++i) {
        std::string t = parts[i];
        // Four letters are a script only ahead of any region. The first part that is not a script
        // becomes the region, digits included ("es-419"), and parts after it are ignored:
        // "ca-ES-valencia" keeps "ES".
        if (t.size() == 4 && alpha(t) && script.empty() && region.empty()) {
            // A script: "Hans", whatever its case.
            for (size_t k = 0; k < t.size(); ++k) {
                char c = t[k];
                bool upper = c >= 'A' && c <= 'Z';
                if (k == 0 && !upper) {
                    c = static_cast<char>(c - 32);
                } else if (k > 0 && upper) {
                    c = static_cast<char>(c + 32);
                }
                t[k] = c;
            }
            script = t;
        } else if (region.empty()) {
            std::transform(t.begin(), t.end(), t.begin(), [](char c) {
                return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
            });
            region = t;
        }
    }
    bool ios = platform == engine::PlatformKind::IOS;
    if (!ios) {
        // Android reports Indonesian under its old code, and the game matches that one; it
        // names no script.
        if (language == "id") {
            language = "in";
        }
        // The script is left out here, so "zh-Hant" with no region comes out as plain "zh".
        return region.empty() ? language : language + "_" + region;
    }
    // The reverse of the change above: "in_ID" becomes "id-ID".
    if (language == "in") {
        language = "id";
    }
    // iOS names the Chinese script before the region.
    if (language == "zh" && script.empty()) {
        // The region is already in capitals, so "zh_hk" matches too and becomes "zh-Hant-HK"; "zh"
        // alone becomes "zh-Hans".
        bool traditional = region == "TW" || region == "HK" || region == "MO";
        script = traditional ? "Hant" : "Hans";
    }
    std::string out = language;
    if (!script.empty()) {
        out += "-" + script;
    }
    return region.empty() ? out : out + "-" + region;
}

// Reads one board in its stored order, which UploadScore keeps from highest to lowest. An unknown
// id or a damaged board gives an empty list, and a damaged entry is skipped without losing the
// rest.
std::vector<StoreHost::Score> StoreHost::Scores(const std::string& id) const {
    std::vector<Score> out;
    Json board = LoadObject(kLeaderboardEntry);
    auto it = board.find(id);
    if (it == board.end() || !it->is_array()) {
        return out;
    }
    for (const Json& entry : *it) {
        if (!entry.is_object()) {
            continue;
        }
        auto score = entry.find("score");
        auto date = entry.find("date");
        // A fraction such as 1200.5 and a quoted "1200" are both refused. A missing date does not
        // cost the entry its place: it stays empty, and ShowRank leaves the day out.
        if (score == entry.end() || !score->is_number_integer()) {
            continue;
        }
        Score s;
        s.score = score->get<int64_t>();
        if (date != entry.end() && date->is_string()) {
            s.date = date->get<std::string>();
        }
        out.push_back(std::move(s));
    }
    return out;
}

// Adds a score to the board its category names. A payload without a string category and an integer
// score changes nothing.
void StoreHost::UploadScore(std::string_view payload) {
    Json j = ParseJson(payload);
    if (!j.is_object()) {
        return;
    }
    auto category = j.find("category");
    auto score = j.find("score");
    if (category == j.end() || !category->is_string() || score == j.end() ||
        !score->is_number_integer()) {
        return;
    }
    std::string id = category->get<std::string>();
    int64_t value = score->get<int64_t>();
    std::vector<Score> scores = Scores(id);
    // The game uploads its best score again and again; each score is listed once.
    if (std::any_of(scores.begin(), scores.end(),
                    [value](const Score& s) { return s.score == value; })) {
        return;
    }
    engine::Engine& e = engine::Engine::Current();
    // The day is the player's local one, stored in the ISO form that ParseStoredDay reads back,
    // and put into the language's order only when shown.
    scores.push_back({value, IsoDay(e.clock.LocalNow())});
    std::stable_sort(scores.begin(), scores.end(),
                     [](const Score& a, const Score& b) { return a.score > b.score; });
    // The cut comes after the sort, so a full board loses its lowest score, which may be the one
    // just added.
    if (scores.size() > kMaxScores) {
        scores.resize(kMaxScores);
    }
    Json list = Json::array();
    for (const Score& s : scores) {
        list.push_back({{"score", s.score}, {"date", s.date}});
    }
    // The whole leaderboard is loaded again so that the boards of other categories are written
    // back with this one.
    Json board = LoadObject(kLeaderboardEntry);
    board[id] = std::move(list);
    StoreObject(kLeaderboardEntry, board);
}

// Shows a board as one message, a line for each score. A payload without a usable category falls
// back to the empty id, so the player's press still gets a message.
void StoreHost::ShowRank(std::string_view payload) {
    Json j = ParseJson(payload);
    std::string id;
    if (j.is_object()) {
        auto category = j.find("category");
        if (category != j.end() && category->is_string()) {
            id = category->get<std::string>();
        }
    }
    std::vector<Score> scores = Scores(id);
    std::string text;
    if (scores.empty()) {
        text = Text(TextKey::txtHostNoScores, "No scores yet. Finish a game first!");
    }
    for (size_t i = 0; i < scores.size(); ++i) {
        if (i > 0) {
            text += "\n";
        }
        text += std::to_string(i + 1) + ".  " + engine::Clock::Grouped(scores[i].score);
        if (!scores[i].date.empty()) {
            text += "    " + ShownDay(scores[i].date);
        }
    }
    engine::Engine::Current().shell().ShowMessage(Text(TextKey::txtHostRankTitle, "Best scores"),
                                                  text);
}

// No value means that the payload is not a JSON object, and DesktopHost::Share then does nothing.
// A missing or non-text field only leaves its member empty, so a share without a picture is still
// valid.
std::optional<StoreHost::ShareRequest> StoreHost::ParseShare(std::string_view payload) {
    Json j = ParseJson(payload);
    if (!j.is_object()) {
        return std::nullopt;
    }
    ShareRequest r;
    if (auto it = j.find("text"); it != j.end() && it->is_string()) {
        r.text = it->get<std::string>();
    }
    if (auto it = j.find("imgPath"); it != j.end() && it->is_string()) {
        r.image = it->get<std::string>();
    }
    return r;
}

void StoreHost::OpenPage(const std::string& url) {
    engine::Shell& shell = engine::Engine::Current().shell();
    if (url.empty()) {
        // A build without this page's address (cmake/BuildSettings.cmake): the player's press
        // gets an answer all the same.
        shell.ShowMessage(HostText(TextKey::txtTitle, "Merrow"),
                          HostText(TextKey::txtHostNoPage,
                                   "This page is not available in this version of the game."));
        return;
    }
    shell.OpenUrl(url);
}

void StoreHost::OpenOtherGame(std::string_view id) {
    // Tested before the identifier, so a build without a store address answers with OpenPage's
    // message whatever the id. With an address, an id that IsStoreId refuses opens nothing.
    if (urls_.storePrefix.empty()) {
        OpenPage("");
    } else if (IsStoreId(id)) {
        OpenPage(urls_.storePrefix + std::string(id));
    }
}

std::map<std::string, std::string> StoreHost::Notices() const {
    std::map<std::string, std::string> out;
    Json notices = LoadObject(kNoticesEntry);
    for (auto it = notices.begin(); it != notices.end(); ++it) {
        // AddNotice stores each payload as a JSON string, which comes back here unquoted; a value
        // of another type is given as its JSON text.
        out[it.key()] = it->is_string() ? it->get<std::string>() : Dump(*it);
    }
    return out;
}

void StoreHost::AddNotice(std::string_view payload) {
    Json j = ParseJson(payload);
    if (!j.is_object()) {
        return;
    }
    // Only the key is read from the payload. The rest is kept unparsed, so its other fields need
    // no handling here.
    auto key = j.find("key");
    if (key == j.end() || !key->is_string()) {
        return;
    }
    // A notice under a key already scheduled replaces it, as the phone's scheduler does.
    Json notices = LoadObject(kNoticesEntry);
    notices[key->get<std::string>()] = std::string(payload);
    StoreObject(kNoticesEntry, notices);
}

// The payload is the bare key here, not a JSON object as in AddNotice.
void StoreHost::RemoveNotice(std::string_view key) {
    Json notices = LoadObject(kNoticesEntry);
    // erase returns how many entries it removed, so the preferences are not written for an unknown
    // key.
    if (notices.erase(std::string(key)) > 0) {
        StoreObject(kNoticesEntry, notices);
    }
}

void StoreHost::RequestNotice() {
    // Neither a desktop nor a page has anything to ask: the permission is granted at once,
    // through the callback the phone would send.
    ++noticeRequests_;
    // The answer does not go back through Invoke, which returns the empty text for this code; the
    // game receives it later, when it takes callbacks with PopCallback.
    PostCallback({"TarnNative", "invokeNativeCallback",
                  std::to_string(TarnNative::IG_GRANTEDNOTIFICATION) + ",true"});
}

}  // namespace host
