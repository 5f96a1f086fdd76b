/*
 * Holds files in memory and serves them as stdio streams, byte views and folder listings.
 * AddPackage keeps a package's block and points entries into it; Open wraps an entry in a FILE
 * whose reads, writes and seeks land in Stream's callbacks. An entry stays a view into its package
 * until the first write, when Writable copies its bytes out. Entries are shared between the set
 * and the open streams. Folders that hold files are found by prefix in the sorted paths, beside
 * those made explicitly. Nothing here locks, so threads sharing a set must take turns.
 */
#include "engine/MemoryFiles.h"

#include <sys/types.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

constexpr size_t kIndexLengthBytes = 4;
// The game's JSON type and its parse of a text's characters: the browser build carries their
// code once.
using Json = nlohmann::ordered_json;

bool StartsWith(std::string_view text, std::string_view prefix) {
    // substr stops at the end of a shorter text, which then simply compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

// What a stream opened on a file keeps: the file, where it is in it, and what it may do.
struct MemoryFiles::Stream {
    std::shared_ptr<Entry> entry;
    // May lie past the end after a seek: Read then reports the end of the file, and Write fills
    // the gap.
    size_t at = 0;
    bool canRead = false;
    bool canWrite = false;
    bool append = false;

    static ssize_t Read(void* cookie, char* data, size_t size) {
        Stream& s = *static_cast<Stream*>(cookie);
        // Fetched on each call, since a write through another stream can move the bytes.
        std::string_view bytes = s.entry->Bytes();
        if (!s.canRead) {
            errno = EBADF;
            return -1;
        }
        // Also keeps the subtraction below from wrapping round when the position is past the end.
        if (s.at >= bytes.size()) {
            return 0;
        }
        size_t n = std::min(size, bytes.size() - s.at);
        std::memcpy(data, bytes.data() + s.at, n);
        s.at += n;
        return static_cast<ssize_t>(n);
    }

    static ssize_t Write(void* cookie, const char* data, size_t size) {
        Stream& s = *static_cast<Stream*>(cookie);
        if (!s.canWrite) {
            errno = EBADF;
            return -1;
        }
        std::string& bytes = s.entry->Writable();
        // Moved to the end before each write, wherever a seek or another stream's write has left
        // the position.
        if (s.append) {
            s.at = bytes.size();
        }
        // A write at 10 in a file of 4 bytes first adds six zero bytes.
        if (s.at > bytes.size()) {
            bytes.resize(s.at, '\0');
        }
        // Overwrites what overlaps and appends the rest: 5 bytes written at 4 in a file of 6
        // replace the last 2 and leave 9.
        bytes.replace(s.at, std::min(size, bytes.size() - s.at), data, size);
        s.at += size;
        return static_cast<ssize_t>(size);
    }

    // The C libraries differ in the offset's type (off64_t in glibc, off_t in musl).
    template <typename Offset>
    static int Seek(void* cookie, Offset* offset, int whence) {
        Stream& s = *static_cast<Stream*>(cookie);
        int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<int64_t>(s.at)
                                            : static_cast<int64_t>(s.entry->Bytes().size());
        int64_t to = base + static_cast<int64_t>(*offset);
        // An unknown whence took the end as its base above and is refused here, before the
        // position changes.
        if ((whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) || to < 0) {
            errno = EINVAL;
            return -1;
        }
        // The new position also goes back through `offset`, where the C library expects it.
        s.at = static_cast<size_t>(to);
        *offset = static_cast<Offset>(to);
        return 0;
    }

    static int Close(void* cookie) {
        // Deletes the stream at the end of the scope, and with it its share in the entry.
        std::unique_ptr<Stream> gone(static_cast<Stream*>(cookie));
        return 0;
    }
};

std::string& MemoryFiles::Entry::Writable() {
    if (packed) {
        // The copy comes before `packed` is cleared, because clearing it switches Bytes over to
        // `written`. The package's own block is left as it is.
        written.assign(packed, size);
        packed = nullptr;
        size = 0;
    }
    return written;
}

MemoryFiles& MemoryFiles::Shared() {
    static MemoryFiles files;
    return files;
}

std::vector<std::string> MemoryFiles::AddPackage(std::string package, std::string& error) {
    error.clear();
    std::vector<std::string> paths;
    if (package.size() < kIndexLengthBytes) {
        error = "it is shorter than the length of its index; its files are missing";
        return paths;
    }
    const auto* head = reinterpret_cast<const unsigned char*>(package.data());
    // The lowest byte comes first: 10 01 00 00 in hex is 272. The top byte is widened before its
    // shift, as it could reach the sign bit of an int.
    size_t indexBytes = head[0] | (head[1] << 8) | (head[2] << 16) | (size_t(head[3]) << 24);
    // The check above keeps this subtraction from wrapping.
    if (indexBytes > package.size() - kIndexLengthBytes) {
        error = "it ends inside its index; its files are missing";
        return paths;
    }
    std::string_view indexText(package.data() + kIndexLengthBytes, indexBytes);
    // The final false turns exceptions off: bad JSON comes back as a discarded value, tested next.
    Json index = Json::parse(indexText.begin(), indexText.end(), nullptr, false);
    if (index.is_discarded() || !index.is_array()) {
        error = "its index is not a list of files; its files are missing";
        return paths;
    }
    // Each package has a heap string of its own, so growing the vector moves only pointers and the
    // addresses kept in the entries stay valid.
    std::string& kept = *packages_.emplace_back(std::make_unique<std::string>(std::move(package)));
    size_t at = kIndexLengthBytes + indexBytes;
    for (const Json& item : index) {
        if (!item.is_array() || item.size() != 2 || !item[0].is_string() ||
            !item[1].is_number_unsigned()) {
            error = "an entry of its index is not a path and a length";
            break;
        }
        uint64_t size = item[1].get<uint64_t>();
        // `at` never passes the end of the block, so comparing with what is left cannot overflow,
        // however large the stated length is.
        if (size > kept.size() - at) {
            error = "it ends inside " + item[0].get<std::string>();
            break;
        }
        const std::string& path = paths.emplace_back(item[0].get<std::string>());
        // An entry already at this path is changed in place, so streams open on it go on with the
        // new bytes.
        std::shared_ptr<Entry>& entry = files_[path];
        if (!entry) {
            entry = std::make_shared<Entry>();
        }
        entry->packed = kept.data() + at;
        entry->size = static_cast<size_t>(size);
        entry->written = std::string();
        at += static_cast<size_t>(size);
    }
    if (!error.empty()) {
        // With 2 of 5 files added, this says that 3 of its 5 files are missing.
        error += "; " + std::to_string(index.size() - paths.size()) + " of its " +
                 std::to_string(index.size()) + " files are missing";
    }
    // No entry points into the block, so it can go.
    if (paths.empty()) {
        packages_.pop_back();
    }
    return paths;
}

std::FILE* MemoryFiles::Open(const std::string& path, const char* mode) {
    auto stream = std::make_unique<Stream>();
    bool plus = std::strchr(mode, '+') != nullptr;
    auto it = files_.find(path);
    if (mode[0] == 'r') {
        if (it == files_.end()) {
            errno = ENOENT;
            return nullptr;
        }
        stream->canRead = true;
        stream->canWrite = plus;
    } else if (mode[0] == 'w' || mode[0] == 'a') {
        if (it == files_.end()) {
            it = files_.emplace(path, std::make_shared<Entry>()).first;
        }
        if (mode[0] == 'w') {
            // Empties the shared entry, so other streams open on the file see it empty as well.
            it->second->Writable().clear();
        }
        stream->canWrite = true;
        stream->canRead = plus;
        stream->append = mode[0] == 'a';
    } else {
        errno = EINVAL;
        return nullptr;
    }
    stream->entry = it->second;
    cookie_io_functions_t io{};
    io.read = Stream::Read;
    io.write = Stream::Write;
    io.seek = Stream::Seek;
    io.close = Stream::Close;
    // If this fails, the unique_ptr still owns the stream and frees it on return.
    std::FILE* file = fopencookie(stream.get(), mode, io);
    if (file) {
        // The stream's own now: Close lets it go.
        stream.release();
    }
    return file;
}

std::string_view MemoryFiles::Bytes(std::string_view path) const {
    auto it = files_.find(path);
    return it == files_.end() ? std::string_view() : it->second->Bytes();
}

bool MemoryFiles::Remove(std::string_view path) {
    auto it = files_.find(path);
    if (it == files_.end()) {
        return false;
    }
    files_.erase(it);
    return true;
}

bool MemoryFiles::IsFile(std::string_view path) const {
    return files_.find(path) != files_.end();
}

std::string MemoryFiles::FolderPrefix(std::string_view path) {
    std::string prefix(path);
    // The closing slash keeps "art" from matching "artwork/a.svg". An empty path becomes "/".
    if (prefix.empty() || prefix.back() != '/') {
        prefix += '/';
    }
    return prefix;
}

bool MemoryFiles::IsFolder(std::string_view path) const {
    std::string prefix = FolderPrefix(path);
    if (folders_.find(prefix) != folders_.end()) {
        return true;
    }
    // Paths with the same prefix lie together in sorted order, so the first one not below the
    // prefix settles it.
    auto file = files_.lower_bound(prefix);
    auto folder = folders_.lower_bound(prefix);
    return (file != files_.end() && StartsWith(file->first, prefix)) ||
           (folder != folders_.end() && StartsWith(*folder, prefix));
}

void MemoryFiles::MakeFolder(std::string path) {
    folders_.insert(FolderPrefix(path));
}

std::vector<std::string> MemoryFiles::Names(std::string_view path) const {
    std::string prefix = FolderPrefix(path);
    // A set, since several paths can share a first part, and files and folders can give the same
    // name.
    std::set<std::string> names;
    // The first part of each path under the folder.
    auto add = [&](std::string_view key) {
        // Under "art", the key "art/ui/a.svg" gives "ui". The folder's own key leaves nothing and
        // is skipped.
        std::string_view rest = key.substr(prefix.size());
        rest = rest.substr(0, rest.find('/'));
        if (!rest.empty()) {
            names.emplace(rest);
        }
    };
    for (auto it = files_.lower_bound(prefix); it != files_.end() && StartsWith(it->first, prefix);
         ++it) {
        add(it->first);
    }
    for (auto it = folders_.lower_bound(prefix); it != folders_.end() && StartsWith(*it, prefix);
         ++it) {
        add(*it);
    }
    return {names.begin(), names.end()};
}

}  // namespace engine
