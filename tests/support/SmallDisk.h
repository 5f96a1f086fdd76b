#pragma once
// A disk of a few hundred KiB, for the faults of a full or read-only disk: a tmpfs mounted on
// a folder in a mount namespace of the test process's own (so nothing outside sees it, and it
// goes with the process). It can be filled to a given free space and made read-only. Where
// the system allows no namespace, Available() is false and the tests that need it skip.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace test {

class SmallDisk {
public:
    // Mounts a disk of `bytes` on `folder` (made if missing).
    SmallDisk(const std::string& folder, size_t bytes) : folder_(folder) {
        std::filesystem::create_directories(folder);
        std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        mounted_ = OwnNamespace() &&
                   mount("merrow-test", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) {
            umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Folder() const { return folder_; }

    size_t FreeBytes() const {
        struct statvfs st {};
        statvfs(folder_.c_str(), &st);
        return static_cast<size_t>(st.f_bavail) * st.f_frsize;
    }
    // Fills the disk with a file of its own until at most `bytes` are free.
    void LeaveFree(size_t bytes) {
        std::string filler = folder_ + "/filler" + std::to_string(fillers_++);
        int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char> block(4096, 'f');
        while (fd >= 0 && FreeBytes() > bytes) {
            if (write(fd, block.data(), block.size()) <= 0) {
                break;
            }
        }
        if (fd >= 0) {
            close(fd);
        }
    }
    // Whatever is on it stays readable; nothing can be written.
    bool MakeReadOnly() {
        return mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    // The first call moves the process into a mount namespace of its own (a user namespace
    // too where it is not root), whose mounts do not reach the rest of the system.
    static bool OwnNamespace() {
        static const bool own = [] {
            if (unshare(CLONE_NEWNS) != 0) {
                uid_t uid = getuid();
                gid_t gid = getgid();
                if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
                    return false;
                }
                WriteFile("/proc/self/setgroups", "deny");
                WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
                WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
            }
            return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        }();
        return own;
    }
    static void WriteFile(const char* path, const std::string& text) {
        if (FILE* f = std::fopen(path, "w")) {
            std::fputs(text.c_str(), f);
            std::fclose(f);
        }
    }

    std::string folder_;
    bool mounted_ = false;
    int fillers_ = 0;
};

}  // namespace test
