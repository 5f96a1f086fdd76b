#include "host/DesktopHost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "BuildSettings.h"
#include "bridge/TarnAds.h"
#include "bridge/TarnNative.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "services/Localization.h"

namespace host {

namespace {

using Json = nlohmann::ordered_json;
using com::tarn::TarnAds;
using com::tarn::TarnNative;
namespace fs = std::filesystem;

std::optional<std::string> ProcessEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value) {
        return std::nullopt;
    }
    return std::string(value);
}

// A JSON text from the store or from a payload, or a discarded value when it is not JSON.
Json ParseJson(std::string_view text) {
    return Json::parse(text.begin(), text.end(), nullptr, false);
}

std::string Dump(const Json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The text of a key in the player's language, with the table's "\n" turned into line breaks.
std::string Text(const std::string& key, const std::string& fallback) {
    std::string text = Localization::getInstance().getLocalString(key, fallback);
    for (size_t pos = 0; (pos = text.find("\\n", pos)) != std::string::npos;) {
        text.replace(pos, 2, "\n");
        pos += 1;
    }
    return text;
}

std::string IsoUtc(const engine::CivilTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

// "merrow-20261224-100000": the name of a shared result, from the local clock.
std::string ShareStem(const engine::CivilTime& t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "merrow-%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return buf;
}

// A store identifier is a package name or a number; anything else would change the address.
bool IsStoreId(std::string_view id) {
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
    Json j = ParseJson(engine::Engine::Current().prefs().Get(entry, "{}"));
    return j.is_object() ? j : Json::object();
}

void StoreObject(const char* entry, const Json& j) {
    engine::Engine::Current().prefs().Set(entry, Dump(j));
}

}  // namespace

DesktopHost::Urls DesktopHost::Urls::FromBuild() {
    Urls u;
    u.rate = build::kUrlRate;
    u.storePrefix = build::kUrlStorePrefix;
    u.fbLike = build::kUrlFbLike;
    u.twitter = build::kUrlTwitter;
    u.moreGames = build::kUrlMoreGames;
    u.shareLink = build::kShareLink;
    return u;
}

DesktopHost::DesktopHost(std::string lang, engine::PlatformKind platform, std::string dataDir)
    : lang_(std::move(lang)),
      platform_(platform),
      dataDir_(std::move(dataDir)),
      env_(ProcessEnvironment),
      urls_(Urls::FromBuild()) {}

std::string DesktopHost::Invoke(std::string_view method, int code, std::string_view payload) {
    if (method == "_invokeNative") {
        return Native(code, payload);
    }
    if (method == "_invokeAds") {
        return Ads(code, payload);
    }
    return {};
}

std::string DesktopHost::Native(int code, std::string_view payload) {
    switch (code) {
        case TarnNative::TN_GETLANGUAGE:
            return lang_.empty() ? LocaleLanguage(env_, platform_) : lang_;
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

std::string DesktopHost::Ads(int code, std::string_view payload) {
    switch (code) {
        case TarnAds::TA_IS_NGS_CACHE:
            // No advertisement is ever loaded on the desktop.
            return "false";
        case TarnAds::TA_ADD_UM_EVENT:
        case TarnAds::TA_ADD_UM_CALEVENT:
            Analytics(code, payload);
            break;
        case TarnAds::TA_LEAVE_GAME:
            engine::Engine::Current().RequestQuit();
            break;
        default:
            break;
    }
    return {};
}

std::string DesktopHost::LocaleLanguage(const Environment& env, engine::PlatformKind platform) {
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::optional<std::string> value = env ? env(name) : std::nullopt;
        if (value && !value->empty()) {
            locale = *value;
            break;
        }
    }
    // "fr_FR.UTF-8@euro": the encoding and the modifier are not part of the language.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") {
        locale = "en_US";
    }
    size_t sep = locale.find_first_of("_-");
    std::string language = locale.substr(0, sep);
    std::string region = sep == std::string::npos ? "" : locale.substr(sep + 1);
    bool ios = platform == engine::PlatformKind::IOS;
    if (!ios) {
        // Android reports Indonesian under its old code, and the game matches that one.
        if (language == "id") {
            language = "in";
        }
        return region.empty() ? language : language + "_" + region;
    }
    if (language == "in") {
        language = "id";
    }
    // iOS names the Chinese script before the region.
    if (language == "zh") {
        bool traditional = region == "TW" || region == "HK" || region == "MO";
        language += traditional ? "-Hant" : "-Hans";
    }
    return region.empty() ? language : language + "-" + region;
}

std::vector<DesktopHost::Score> DesktopHost::Scores(const std::string& id) const {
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

void DesktopHost::UploadScore(std::string_view payload) {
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
    scores.push_back({value, engine::Clock::LongDate(e.clock.LocalNow())});
    std::stable_sort(scores.begin(), scores.end(),
                     [](const Score& a, const Score& b) { return a.score > b.score; });
    if (scores.size() > kMaxScores) {
        scores.resize(kMaxScores);
    }
    Json list = Json::array();
    for (const Score& s : scores) {
        list.push_back({{"score", s.score}, {"date", s.date}});
    }
    Json board = LoadObject(kLeaderboardEntry);
    board[id] = std::move(list);
    StoreObject(kLeaderboardEntry, board);
}

void DesktopHost::ShowRank(std::string_view payload) {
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
        text = Text("txtHostNoScores", "No scores yet. Finish a game first!");
    }
    for (size_t i = 0; i < scores.size(); ++i) {
        if (i > 0) {
            text += "\n";
        }
        text += std::to_string(i + 1) + ".  " + engine::Clock::Grouped(scores[i].score);
        if (!scores[i].date.empty()) {
            text += "    " + scores[i].date;
        }
    }
    engine::Engine::Current().shell().ShowMessage(Text("txtHostRankTitle", "Best scores"), text);
}

std::string DesktopHost::ShareDir() const {
    // Only an absolute folder is taken from the environment, as the XDG rules say.
    std::optional<std::string> pictures = env_ ? env_("XDG_PICTURES_DIR") : std::nullopt;
    if (pictures && !pictures->empty() && pictures->front() == '/') {
        return *pictures + "/Merrow";
    }
    std::optional<std::string> home = env_ ? env_("HOME") : std::nullopt;
    if (home && !home->empty() && home->front() == '/') {
        return *home + "/Pictures/Merrow";
    }
    return dataDir_ + "/Pictures/Merrow";
}

void DesktopHost::Share(std::string_view payload) {
    Json j = ParseJson(payload);
    if (!j.is_object()) {
        return;
    }
    std::string text;
    std::string image;
    if (auto it = j.find("text"); it != j.end() && it->is_string()) {
        text = it->get<std::string>();
    }
    if (auto it = j.find("imgPath"); it != j.end() && it->is_string()) {
        image = it->get<std::string>();
    }
    engine::Engine& e = engine::Engine::Current();
    std::string title = Text("txtShare", "Share");
    std::error_code ec;
    fs::path dir = ShareDir();
    fs::create_directories(dir, ec);
    // The names are the host's own; nothing of the payload reaches a destination path. A second
    // share within the same second gets a counter.
    std::string stem = ShareStem(e.clock.LocalNow());
    fs::path textFile;
    fs::path imageFile;
    bool fresh = false;
    for (int n = 1; n < 100 && !fresh; ++n) {
        std::string name = n == 1 ? stem : stem + "-" + std::to_string(n);
        textFile = dir / (name + ".txt");
        imageFile = dir / (name + ".png");
        fresh = !fs::exists(textFile, ec) && !fs::exists(imageFile, ec);
    }
    std::vector<std::string> saved;
    if (!fresh) {
        e.shell().ShowMessage(title, Text("txtHostShareFailed", "Your result could not be saved."));
        return;
    }
    // The payload's path is only ever read from, and only when it names a regular file.
    if (!image.empty() && fs::is_regular_file(fs::path(image), ec) &&
        fs::copy_file(image, imageFile, fs::copy_options::none, ec)) {
        saved.push_back(imageFile.string());
    }
    {
        std::ofstream out(textFile, std::ios::binary);
        out << text << '\n';
        if (out.flush()) {
            saved.push_back(textFile.string());
        }
    }
    if (saved.empty()) {
        e.shell().ShowMessage(title, Text("txtHostShareFailed", "Your result could not be saved."));
        return;
    }
    std::string message = Text("txtHostShareSaved", "Your result was saved here:");
    for (const std::string& path : saved) {
        message += "\n" + path;
    }
    e.shell().ShowMessage(title, message);
}

void DesktopHost::OpenPage(const std::string& url) {
    if (!url.empty()) {
        engine::Engine::Current().shell().OpenUrl(url);
    }
}

void DesktopHost::OpenOtherGame(std::string_view id) {
    if (!urls_.storePrefix.empty() && IsStoreId(id)) {
        OpenPage(urls_.storePrefix + std::string(id));
    }
}

std::map<std::string, std::string> DesktopHost::Notices() const {
    std::map<std::string, std::string> out;
    Json notices = LoadObject(kNoticesEntry);
    for (auto it = notices.begin(); it != notices.end(); ++it) {
        out[it.key()] = it->is_string() ? it->get<std::string>() : Dump(*it);
    }
    return out;
}

void DesktopHost::AddNotice(std::string_view payload) {
    Json j = ParseJson(payload);
    if (!j.is_object()) {
        return;
    }
    auto key = j.find("key");
    if (key == j.end() || !key->is_string()) {
        return;
    }
    // A notice under a key already scheduled replaces it, as the phone's scheduler does.
    Json notices = LoadObject(kNoticesEntry);
    notices[key->get<std::string>()] = std::string(payload);
    StoreObject(kNoticesEntry, notices);
}

void DesktopHost::RemoveNotice(std::string_view key) {
    Json notices = LoadObject(kNoticesEntry);
    if (notices.erase(std::string(key)) > 0) {
        StoreObject(kNoticesEntry, notices);
    }
}

void DesktopHost::RequestNotice() {
    // A desktop has nothing to ask: the permission is granted at once, through the callback the
    // phone would send.
    ++noticeRequests_;
    PostCallback({"TarnNative", "invokeNativeCallback",
                  std::to_string(TarnNative::IG_GRANTEDNOTIFICATION) + ",true"});
}

void DesktopHost::Analytics(int code, std::string_view payload) {
    engine::Engine& e = engine::Engine::Current();
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    std::ofstream out(AnalyticsLogPath(), std::ios::binary | std::ios::app);
    Json line;
    line["time"] = IsoUtc(e.clock.UtcNow());
    line["code"] = code;
    line["payload"] = std::string(payload);
    out << Dump(line) << '\n';
}

}  // namespace host
