/*
 * Wraps a stdio stream so that a file that failed to open reads as empty and refuses writes
 * instead of passing on a null stream. Open and Remove choose between disk and memory; the rest is
 * the same for either.
 */
#include "engine/File.h"

#include <sys/types.h>

#if MERROW_MEMORY_FILES
#include "engine/MemoryFiles.h"
#endif

namespace engine {

namespace {

std::FILE* Open(const std::string& path, const char* mode) {
#if MERROW_MEMORY_FILES
    return MemoryFiles::Shared().Open(path, mode);
#else
    return std::fopen(path.c_str(), mode);
#endif
}

}  // namespace

File::File(const std::string& path, const char* mode) : file_(Open(path, mode)) {}

size_t File::Read(void* data, size_t size) {
    return file_ ? std::fread(data, 1, size, file_.get()) : 0;
}

bool File::Skip(int64_t bytes) {
    // On disk, seeking past the end succeeds too, so true does not prove the bytes exist.
    return file_ && fseeko(file_.get(), static_cast<off_t>(bytes), SEEK_CUR) == 0;
}

bool File::Write(std::string_view text) {
    return file_ && std::fwrite(text.data(), 1, text.size(), file_.get()) == text.size();
}

bool File::Flush() {
    // The error flag stays set, so an earlier failed write shows even when this flush succeeds.
    return file_ && std::fflush(file_.get()) == 0 && !std::ferror(file_.get());
}

std::optional<std::string> File::ReadAll(const std::string& path) {
    File f(path, "rb");
    if (!f) {
        return std::nullopt;
    }
    std::string text;
    char chunk[16 * 1024];
    size_t n;
    while ((n = f.Read(chunk, sizeof chunk)) > 0) {
        text.append(chunk, n);
    }
    // Read gives 0 at the end and on an error alike; only the stream's flag tells a cut-off text
    // from a whole one.
    if (std::ferror(f.file_.get())) {
        return std::nullopt;
    }
    return text;
}

std::string File::ReadHead(const std::string& path, size_t limit) {
    File f(path, "rb");
    std::string head(limit, '\0');
    head.resize(f.Read(head.data(), limit));
    return head;
}

bool File::Remove(const std::string& path) {
#if MERROW_MEMORY_FILES
    return MemoryFiles::Shared().Remove(path);
#else
    return std::remove(path.c_str()) == 0;
#endif
}

}  // namespace engine
