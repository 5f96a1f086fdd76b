#include "app/ScriptFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {

namespace {

// Closes the descriptor on every way out.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

bool ReadScriptFile(const std::string& path, std::string& text, std::string& error,
                    const ScriptLimits& limits) {
    text.clear();
    // Non-blocking, so that opening a pipe nobody writes to returns at once; the check of what
    // was opened is on the descriptor itself, so nothing can be swapped in after it.
    Fd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) {
        error = "cannot read the script " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0) {
        error = "cannot read the script " + path + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "the script " + path + " is a folder, not a file";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "the script " + path + " is not a regular file";
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > limits.totalBytes) {
        error = "the script " + path + " is longer than " + std::to_string(limits.totalBytes) +
                " bytes";
        return false;
    }
    // A regular file read never blocks; the flag only mattered for the open.
    fcntl(fd.Get(), F_SETFL, 0);
    text.reserve(static_cast<size_t>(st.st_size));
    char buf[64 * 1024];
    size_t lineLength = 0;
    size_t line = 1;
    for (;;) {
        ssize_t n = read(fd.Get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = "cannot read the script " + path + ": " + std::strerror(errno);
            return false;
        }
        if (n == 0) {
            return true;
        }
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] == '\n') {
                ++line;
                lineLength = 0;
            } else if (++lineLength > limits.lineBytes) {
                error = "the script " + path + ": line " + std::to_string(line) +
                        " is longer than " + std::to_string(limits.lineBytes) + " bytes";
                return false;
            }
        }
        // The file may grow while it is read.
        if (text.size() + static_cast<size_t>(n) > limits.totalBytes) {
            error = "the script " + path + " is longer than " + std::to_string(limits.totalBytes) +
                    " bytes";
            return false;
        }
        text.append(buf, static_cast<size_t>(n));
    }
}

}  // namespace app
