#include "host/DesktopHost.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/WriteAll.h"
#include "services/TextKeys.h"

namespace host {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

std::optional<std::string> ProcessEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value) {
        return std::nullopt;
    }
    return std::string(value);
}

std::string Dump(const Json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string IsoUtc(const engine::CivilTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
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
bool WriteAllAndClose(int fd, const std::string& data) {
    bool written = engine::WriteAll(fd, data);
    return close(fd) == 0 && written;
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

}  // namespace

DesktopHost::DesktopHost(std::string lang, engine::PlatformKind platform, std::string dataDir)
    : StoreHost(std::move(lang), platform),
      dataDir_(std::move(dataDir)),
      env_(ProcessEnvironment) {}

std::string DesktopHost::DeviceLanguage() const {
    return LocaleLanguage(env_, Platform());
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
    std::optional<ShareRequest> request = ParseShare(payload);
    if (!request) {
        return;
    }
    const std::string& text = request->text;
    const std::string& image = request->image;
    engine::Engine& e = engine::Engine::Current();
    std::string title = HostText(TextKey::txtShare, "Share");
    std::error_code ec;
    fs::path dir = ShareDir();
    fs::create_directories(dir, ec);
    // The names are the host's own; nothing of the payload reaches a destination path. Each file
    // is created new, never through a link and never over a file already there (even one that
    // appears between two looks): a name that is taken moves the pair on to the next counter.
    std::string stem = ShareStem();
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
            if (WriteAllAndClose(imageMade.fd, picture)) {
                saved.push_back(imageFile.string());
            } else {
                fs::remove(imageFile, ec);
            }
        }
        if (WriteAllAndClose(textMade.fd, text + "\n")) {
            saved.push_back(textFile.string());
        } else {
            fs::remove(textFile, ec);
        }
    }
    if (saved.empty()) {
        e.shell().ShowMessage(
            title, HostText(TextKey::txtHostShareFailed, "Your result could not be saved."));
        return;
    }
    std::string message = HostText(TextKey::txtHostShareSaved, "Your result was saved here:");
    for (const std::string& path : saved) {
        message += "\n" + path;
    }
    e.shell().ShowMessage(title, message);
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
    // Only a regular file is written: a pipe or a device in its place is never waited for
    // (the open does not block) and a planted link is not followed.
    int fd = open(AnalyticsLogPath().c_str(),
                  O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return;
    }
    fcntl(fd, F_SETFL, O_APPEND);
    uintmax_t size = static_cast<uintmax_t>(st.st_size);
    std::string text = Dump(line) + "\n";
    if (!WriteAllAndClose(fd, text)) {
        return;
    }
    size += text.size();
    if (size > analyticsLimit_) {
        TrimAnalytics();
    }
}

void DesktopHost::TrimAnalytics() {
    // The latest events are kept: the newest half of the limit, from a line's start, written
    // beside the log and moved over it, so a kill leaves the old log or the trimmed one.
    std::string path = AnalyticsLogPath();
    std::string text;
    if (!ReadRegularFile(path, text)) {
        return;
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
