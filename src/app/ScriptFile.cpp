/*
 * Reads a script through POSIX descriptors, either whole into a string or a line at a time from a
 * fixed buffer. Both ways start in OpenScript, which turns away what is not a regular file within
 * the limit, and both count the bytes again while reading. A ScriptFile is opened, read with
 * NextLine until that returns false, and can then be rewound for another pass. The unread part of
 * its buffer lies between pos_ and end_, and Fill is called when the two meet.
 */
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
    // Hands the descriptor to the caller, who must close it; the -1 left behind keeps the
    // destructor from closing it as well.
    int Release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Opens `path` for reading a script: a regular file within the limit of the whole script, its
// descriptor left blocking (a regular file read never blocks); -1 with the reason.
int OpenScript(const std::string& path, const ScriptLimits& limits, std::string& error) {
    // Non-blocking, so that opening a pipe nobody writes to returns at once; the check of what
    // was opened is on the descriptor itself, so nothing can be swapped in after it.
    Fd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) {
        error = "cannot read the script " + path + ": " + std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0) {
        error = "cannot read the script " + path + ": " + std::strerror(errno);
        return -1;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "the script " + path + " is a folder, not a file";
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "the script " + path + " is not a regular file";
        return -1;
    }
    if (static_cast<unsigned long long>(st.st_size) > limits.totalBytes) {
        error = "the script " + path + " is longer than " + std::to_string(limits.totalBytes) +
                " bytes";
        return -1;
    }
    // Clears O_NONBLOCK, which was needed for the open alone. Close-on-exec is a descriptor flag,
    // not a status flag, so it stays set.
    fcntl(fd.Get(), F_SETFL, 0);
    return fd.Release();
}

}  // namespace

ScriptFile::~ScriptFile() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool ScriptFile::Open(const std::string& path, std::string& error, const ScriptLimits& limits) {
    // An object may be opened again: the old descriptor is closed first, and if the new open fails
    // fd_ becomes -1, on which NextLine returns false.
    if (fd_ >= 0) {
        close(fd_);
    }
    path_ = path;
    limits_ = limits;
    fd_ = OpenScript(path, limits, error);
    pos_ = end_ = total_ = 0;
    eof_ = false;
    lineNumber_ = 0;
    return fd_ >= 0;
}

bool ScriptFile::Rewind(std::string& error) {
    if (fd_ < 0 || lseek(fd_, 0, SEEK_SET) != 0) {
        error = "cannot read the script " + path_ + " again: " + std::strerror(errno);
        return false;
    }
    // The buffered bytes and the count go with the old position. Without the reset of total_, a 40
    // MiB script read twice would count as 80 MiB and break the 64 MiB limit.
    pos_ = end_ = total_ = 0;
    eof_ = false;
    lineNumber_ = 0;
    return true;
}

// Replaces the whole buffer, so it may run only when everything in it has been used. The end of
// the file is a success with eof_ set and an empty buffer.
bool ScriptFile::Fill(std::string& error) {
    for (;;) {
        ssize_t n = read(fd_, buf_, sizeof buf_);
        // A signal interrupted the read before it got any data; that is no failure, so it is tried
        // again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = "cannot read the script " + path_ + ": " + std::strerror(errno);
            return false;
        }
        // The file may grow while it is read.
        total_ += static_cast<size_t>(n);
        if (total_ > limits_.totalBytes) {
            error = "the script " + path_ + " is longer than " +
                    std::to_string(limits_.totalBytes) + " bytes";
            return false;
        }
        pos_ = 0;
        end_ = static_cast<size_t>(n);
        eof_ = n == 0;
        return true;
    }
}

bool ScriptFile::NextLine(std::string& line, std::string& error) {
    // Cleared first, so that after a false result an empty `error` means the end of the script and
    // a filled one means a failure.
    error.clear();
    line.clear();
    if (fd_ < 0) {
        return false;
    }
    bool any = false;
    for (;;) {
        if (pos_ == end_) {
            if (eof_ || !Fill(error)) {
                return false;
            }
            if (eof_) {
                if (any) {
                    ++lineNumber_;
                }
                return any;
            }
        }
        any = true;
        const char* start = buf_ + pos_;
        const char* nl = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
        size_t take = nl ? static_cast<size_t>(nl - start) : end_ - pos_;
        // The limit leaves out the line break: with the default, 65536 bytes pass and 65537 fail.
        // The line number goes up when a line is complete, hence the + 1 in the message.
        if (line.size() + take > limits_.lineBytes) {
            error = "the script " + path_ + ": line " + std::to_string(lineNumber_ + 1) +
                    " is longer than " + std::to_string(limits_.lineBytes) + " bytes";
            return false;
        }
        // A line that crosses the end of the buffer is put together from pieces, one for each
        // round of the loop.
        line.append(start, take);
        pos_ += take;
        if (nl) {
            ++pos_;
            ++lineNumber_;
            return true;
        }
    }
}

bool ReadScriptFile(const std::string& path, std::string& text, std::string& error,
                    const ScriptLimits& limits) {
    text.clear();
    Fd fd(OpenScript(path, limits, error));
    if (fd.Get() < 0) {
        return false;
    }
    struct stat st {};
    fstat(fd.Get(), &st);
    text.reserve(static_cast<size_t>(st.st_size));
    char buf[64 * 1024];
    // Kept outside the read loop, because a line can begin in one block and end in a later one.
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
