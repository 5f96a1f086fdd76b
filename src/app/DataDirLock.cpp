#include "app/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

DataDirLock::Result DataDirLock::Take(const std::string& dir, std::string& error) {
    std::string path = dir + "/" + kFileName;
    // The file itself is never written; a planted link must not make us create or lock
    // something elsewhere.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && (errno == EROFS || errno == EACCES)) {
        // A read-only folder: its lock file is locked as well through a descriptor for reading.
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0 && errno == ENOENT) {
            return Result::ReadOnly;
        }
    }
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return Result::Failed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        close(fd);
        if (err == EWOULDBLOCK) {
            return Result::Busy;
        }
        error = "cannot lock " + path + ": " + std::strerror(err);
        return Result::Failed;
    }
    if (fd_ >= 0) {
        close(fd_);
    }
    fd_ = fd;
    return Result::Locked;
}

}  // namespace app
