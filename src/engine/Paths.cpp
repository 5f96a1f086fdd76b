/*
 * Takes paths apart and joins them as plain text, and answers questions about files and folders.
 * The text functions are the same in each build; MERROW_MEMORY_FILES decides whether the rest asks
 * the shared MemoryFiles or the POSIX calls. Extension and Stem both cut where ExtensionAt says,
 * so together they make up the last part of the path. MakeFolders and Names report no failure to
 * the caller.
 */
#include "engine/Paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#if MERROW_MEMORY_FILES
#include "engine/MemoryFiles.h"
#endif

namespace engine {

namespace {

std::string_view Filename(std::string_view path) {
    size_t slash = path.rfind('/');
    // A path ending in a slash has an empty last part.
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Where the extension of the last part starts, or npos.
size_t ExtensionAt(std::string_view path) {
    std::string_view name = Filename(path);
    if (name == "." || name == "..") {
        return std::string_view::npos;
    }
    size_t dot = name.rfind('.');
    // A leading dot marks a hidden name, not an extension: ".profile" has none, while "a.tar.gz"
    // has ".gz".
    if (dot == std::string_view::npos || dot == 0) {
        return std::string_view::npos;
    }
    // Counted from the start of the whole path: in "art/a.svg" it is 9 - 5 + 1 = 5.
    return path.size() - name.size() + dot;
}

struct FolderCloser {
    void operator()(DIR* d) const { closedir(d); }
};

}  // namespace

std::string Paths::Join(std::string_view base, std::string_view more) {
    // An absolute second path replaces the base. An empty one leaves the base with a closing
    // slash.
    if (base.empty() || (!more.empty() && more.front() == '/')) {
        return std::string(more);
    }
    std::string out(base);
    if (out.back() != '/') {
        out += '/';
    }
    out += more;
    return out;
}

std::string_view Paths::Extension(std::string_view path) {
    size_t at = ExtensionAt(path);
    return at == std::string_view::npos ? std::string_view() : path.substr(at);
}

std::string_view Paths::Stem(std::string_view path) {
    std::string_view name = Filename(path);
    size_t at = ExtensionAt(path);
    // `at` counts from the start of the path, so the extension's length is taken off the name:
    // "a.svg" less 4 characters is "a".
    return at == std::string_view::npos ? name : name.substr(0, name.size() - (path.size() - at));
}

#if MERROW_MEMORY_FILES

bool Paths::IsFile(const std::string& path) {
    return MemoryFiles::Shared().IsFile(path);
}

bool Paths::IsFolder(const std::string& path) {
    return MemoryFiles::Shared().IsFolder(path);
}

void Paths::MakeFolders(const std::string& path) {
    MemoryFiles::Shared().MakeFolder(path);
}

std::vector<std::string> Paths::Names(const std::string& path) {
    return MemoryFiles::Shared().Names(path);
}

#else

bool Paths::IsFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Paths::IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void Paths::MakeFolders(const std::string& path) {
    // The search starts at 1 to pass over a root slash: "/a/b/c" makes "/a", "/a/b" and, after the
    // loop, "/a/b/c". Results are ignored, as mkdir also fails for a folder that already exists.
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), 0777);
    }
    mkdir(path.c_str(), 0777);
}

std::vector<std::string> Paths::Names(const std::string& path) {
    std::vector<std::string> names;
    // The deleter closes the folder on every way out and is not called for a null pointer.
    std::unique_ptr<DIR, FolderCloser> folder(opendir(path.c_str()));
    if (!folder) {
        return names;
    }
    // Names come in the order readdir gives them, which is not sorted.
    while (const dirent* entry = readdir(folder.get())) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    return names;
}

#endif

}  // namespace engine
