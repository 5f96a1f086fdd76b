#include "host/DesktopHost.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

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
std::string StemAt(const engine::CivilTime& t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "merrow-%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return buf;
}

// A file made new for writing: its descriptor, or `taken` when the name exists already (as a
// file or as a link, which is never followed).
struct CreateResult {
    int fd = -1;
    bool taken = false;
};

CreateResult CreateNew(const fs::path& path) {
    CreateResult r;
    r.fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    r.taken = r.fd < 0 && (errno == EEXIST || errno == ELOOP);
    return r;
}

// Writes all of `data` and closes the descriptor; false when any of it could not be written.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return close(fd) == 0;
}

// The bytes of `path` when it is a regular file (checked on what was opened, without blocking
// on a pipe or a device).
bool ReadRegularFile(const std::string& path, std::string& out) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        fcntl(fd, F_SETFL, 0);
        char buf[64 * 1024];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) != 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                ok = false;
                break;
            }
            out.append(buf, static_cast<size_t>(n));
        }
    }
    close(fd);
    return ok;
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

std::string DesktopHost::HostText(const std::string& key, const std::string& fallback) {
    return Text(key, fallback);
}

std::string DesktopHost::ShareStem() {
    return StemAt(engine::Engine::Current().clock.LocalNow());
}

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
            return lang_.empty() ? LocaleLanguage(env_, platform_)
                                 : PlatformLanguage(lang_, platform_);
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
            LeaveGame();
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
    return PlatformLanguage(locale, platform);
}

std::string DesktopHost::PlatformLanguage(const std::string& code, engine::PlatformKind platform) {
    // "fr_FR.UTF-8@euro": the encoding and the modifier are not part of the language.
    std::string locale = code.substr(0, code.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") {
        locale = "en_US";
    }
    // The parts, in either form: "zh-Hans-CN", "zh_CN", "fr-FR", "fr".
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        size_t sep = locale.find_first_of("_-", start);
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
        return region.empty() ? language : language + "_" + region;
    }
    if (language == "in") {
        language = "id";
    }
    // iOS names the Chinese script before the region.
    if (language == "zh" && script.empty()) {
        bool traditional = region == "TW" || region == "HK" || region == "MO";
        script = traditional ? "Hant" : "Hans";
    }
    std::string out = language;
    if (!script.empty()) {
        out += "-" + script;
    }
    return region.empty() ? out : out + "-" + region;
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

std::optional<DesktopHost::ShareRequest> DesktopHost::ParseShare(std::string_view payload) {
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

void DesktopHost::Share(std::string_view payload) {
    std::optional<ShareRequest> request = ParseShare(payload);
    if (!request) {
        return;
    }
    const std::string& text = request->text;
    const std::string& image = request->image;
    engine::Engine& e = engine::Engine::Current();
    std::string title = Text("txtShare", "Share");
    std::error_code ec;
    fs::path dir = ShareDir();
    fs::create_directories(dir, ec);
    // The names are the host's own; nothing of the payload reaches a destination path. Each file
    // is created new, never through a link and never over a file already there (even one that
    // appears between two looks): a name that is taken moves the pair on to the next counter.
    std::string stem = StemAt(e.clock.LocalNow());
    // The payload's path is only ever read from, and only when it names a regular file.
    std::string picture;
    bool hasPicture = !image.empty() && ReadRegularFile(image, picture);
    std::vector<std::string> saved;
    bool created = false;
    for (int n = 1; n < 100 && !created; ++n) {
        std::string name = n == 1 ? stem : stem + "-" + std::to_string(n);
        fs::path textFile = dir / (name + ".txt");
        fs::path imageFile = dir / (name + ".png");
        CreateResult textMade = CreateNew(textFile);
        if (textMade.taken) {
            continue;
        }
        if (textMade.fd < 0) {
            break;
        }
        CreateResult imageMade;
        if (hasPicture) {
            imageMade = CreateNew(imageFile);
            if (imageMade.taken) {
                // The text's name was free but the picture's is not: this pair is not ours.
                close(textMade.fd);
                fs::remove(textFile, ec);
                continue;
            }
        }
        created = true;
        if (imageMade.fd >= 0) {
            if (WriteAll(imageMade.fd, picture)) {
                saved.push_back(imageFile.string());
            } else {
                fs::remove(imageFile, ec);
            }
        }
        if (WriteAll(textMade.fd, text + "\n")) {
            saved.push_back(textFile.string());
        } else {
            fs::remove(textFile, ec);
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

void DesktopHost::LeaveGame() {
    engine::Engine::Current().RequestQuit();
}

void DesktopHost::Analytics(int code, std::string_view payload) {
    engine::Engine& e = engine::Engine::Current();
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    Json line;
    line["time"] = IsoUtc(e.clock.UtcNow());
    line["code"] = code;
    line["payload"] = std::string(payload);
    uintmax_t size = 0;
    {
        std::ofstream out(AnalyticsLogPath(), std::ios::binary | std::ios::app);
        out << Dump(line) << '\n';
        out.flush();
        size = static_cast<uintmax_t>(out.tellp());
    }
    if (size > analyticsLimit_) {
        TrimAnalytics();
    }
}

void DesktopHost::TrimAnalytics() {
    // The latest events are kept: the newest half of the limit, from a line's start, written
    // beside the log and moved over it, so a kill leaves the old log or the trimmed one.
    std::string path = AnalyticsLogPath();
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    size_t keep = static_cast<size_t>(analyticsLimit_ / 2);
    size_t from = text.size() > keep ? text.size() - keep : 0;
    if (from > 0) {
        size_t nl = text.find('\n', from - 1);
        from = nl == std::string::npos ? text.size() : nl + 1;
    }
    std::string tmp = path + ".trim";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(text.data() + from, static_cast<std::streamsize>(text.size() - from));
        if (!out.flush()) {
            std::error_code ec;
            fs::remove(tmp, ec);
            return;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
}

}  // namespace host
