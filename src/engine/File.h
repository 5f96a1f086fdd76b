#pragma once
// A file opened through the C library's stdio, closed when it goes. The engine and the layers
// above read and write their files through it rather than through the standard streams: the
// browser build would otherwise link iostreams and their locale machinery, a fifth of its code,
// for a few whole-file reads and line appends. The browser build has no file system: there the
// stream is one over the files in memory (MemoryFiles).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class File {
public:
    File() = default;
    // Opens `path` with a stdio mode ("rb", "wb", "ab"); IsOpen tells whether it did.
    File(const std::string& path, const char* mode);

    bool IsOpen() const { return file_ != nullptr; }
    explicit operator bool() const { return IsOpen(); }

    // Reads up to `size` bytes; the number read (short at the end or on an error).
    size_t Read(void* data, size_t size);
    // Reads exactly `size` bytes; false when the file has fewer left.
    bool ReadExactly(void* data, size_t size) { return Read(data, size) == size; }
    // Moves `bytes` on from the current place.
    bool Skip(int64_t bytes);
    // Writes all of `text`; false when the file is not open or took less.
    bool Write(std::string_view text);
    // Hands what was written to the system; false on a write error then or before.
    bool Flush();
    void Close() { file_.reset(); }

    // The whole file at `path`, or nothing when it cannot be opened or read.
    static std::optional<std::string> ReadAll(const std::string& path);
    // The first `limit` bytes of the file (fewer when it is shorter); empty when it cannot be
    // opened.
    static std::string ReadHead(const std::string& path, size_t limit);
    // Takes the file at `path` away; false when it could not (none there).
    static bool Remove(const std::string& path);

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace engine
