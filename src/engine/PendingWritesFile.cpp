/*
 * Turns a map of strings into length-prefixed text and back, taking a file only if it parses to
 * its last byte. Write builds the text in memory and sends it through a sibling ".tmp" file; Read
 * checks the file's kind and size before walking the entries with ReadNumber. Since the lengths
 * come first, keys and values may themselves hold spaces, newlines or "end".
 */
#include "engine/PendingWritesFile.h"

#include "engine/WriteAll.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace engine {

namespace {

// "merrow-pending 1\n", then per entry "<key bytes> <value bytes>\n<key><value>\n", then
// "end\n": the end line tells a whole file from one cut short.
constexpr const char* kHeader = "merrow-pending 1\n";
constexpr const char* kEnd = "end\n";
// Far beyond the store's whole record; a longer file is not one of ours.
constexpr size_t kMaxBytes = 16 * 1024 * 1024;

// Reads the digits at `pos` and steps past `end`: on "3 5\n" a call ending at ' ' gives 3 and
// leaves `pos` on the 5. Twelve digits at most keep the sum of two lengths far from overflowing a
// 64-bit size_t.
bool ReadNumber(const std::string& text, size_t& pos, char end, size_t& out) {
    size_t start = pos;
    out = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 12) {
        out = out * 10 + static_cast<size_t>(text[pos] - '0');
        ++pos;
    }
    if (pos == start || pos >= text.size() || text[pos] != end) {
        return false;
    }
    ++pos;
    return true;
}

}  // namespace

bool PendingWritesFile::Exists() const {
    std::error_code ec;
    // The link itself is looked at, so a dangling symbolic link counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(path_, ec));
}

bool PendingWritesFile::Write(const Entries& entries) const {
    std::string text = kHeader;
    for (const auto& [key, value] : entries) {
        text += std::to_string(key.size()) + " " + std::to_string(value.size()) + "\n";
        text += key;
        text += value;
        text += "\n";
    }
    text += kEnd;
    std::string tmp = path_ + ".tmp";
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    // The data must reach the disk before the rename, or a power cut could leave the final name on
    // an incomplete file.
    bool ok = WriteAll(fd, text) && fsync(fd) == 0;
    // close stands first so that the descriptor is released after a failed write too.
    ok = close(fd) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path_.c_str()) != 0) {
        unlink(tmp.c_str());
        return false;
    }
    return true;
}

bool PendingWritesFile::Read(Entries& entries) const {
    entries.clear();
    // O_NONBLOCK keeps a FIFO at this path from hanging the open; the regular-file test below then
    // turns it down.
    int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    std::string text;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<unsigned long long>(st.st_size) <= kMaxBytes;
    if (ok) {
        char buf[16 * 1024];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) != 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // Checked again while reading, as the file may have grown since fstat.
            if (n < 0 || text.size() + static_cast<size_t>(n) > kMaxBytes) {
                ok = false;
                break;
            }
            text.append(buf, static_cast<size_t>(n));
        }
    }
    close(fd);
    std::string header = kHeader;
    if (!ok || text.compare(0, header.size(), header) != 0) {
        return false;
    }
    size_t pos = header.size();
    // The whole remainder must equal the end line, so bytes after it fail as a bad entry.
    while (text.compare(pos, std::string::npos, kEnd) != 0) {
        size_t keyBytes = 0;
        size_t valueBytes = 0;
        // For "1 2\nabc\n" the key is "a", the value "bc", and `pos` moves on by 4. The length
        // test must precede the index.
        if (!ReadNumber(text, pos, ' ', keyBytes) || !ReadNumber(text, pos, '\n', valueBytes) ||
            text.size() - pos < keyBytes + valueBytes + 1 ||
            text[pos + keyBytes + valueBytes] != '\n') {
            entries.clear();
            return false;
        }
        entries[text.substr(pos, keyBytes)] = text.substr(pos + keyBytes, valueBytes);
        pos += keyBytes + valueBytes + 1;
    }
    return true;
}

void PendingWritesFile::Remove() const {
    unlink(path_.c_str());
}

}  // namespace engine
