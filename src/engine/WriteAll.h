#pragma once
// Writing a whole buffer to a descriptor: write() may take part of it or be interrupted, and a
// file that is kept must be all there or known not to be.

#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace engine {

// Writes all of `data` to `fd`; false when any of it could not be written. The descriptor stays
// open.
inline bool WriteAll(int fd, std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace engine
