#pragma once
// The few questions the engine asks of the file system (is this a file, a folder, what does a
// folder hold), answered with POSIX calls and std::filesystem's rules for joining and naming:
// std::filesystem would be code the browser build downloads for them alone. The browser build
// has no file system: there they are answered from the files in memory (MemoryFiles).

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Paths {
public:
    // `base` / `more` as std::filesystem::path joins them: `more` when it is absolute or `base`
    // empty, else the two with one separator between them.
    static std::string Join(std::string_view base, std::string_view more);
    // The extension of the path's last part as std::filesystem::path::extension() gives it
    // (".wav"; empty for "name", ".hidden", "." and ".."), and the part without it.
    static std::string_view Extension(std::string_view path);
    static std::string_view Stem(std::string_view path);
    // Whether a regular file, a folder, is at `path` (symbolic links followed).
    static bool IsFile(const std::string& path);
    static bool IsFolder(const std::string& path);
    // Makes the folder at `path` and those missing above it, as std::filesystem's
    // create_directories; what cannot be made is left for the write that follows to find.
    static void MakeFolders(const std::string& path);
    // The names in the folder at `path` but "." and "..", in no order; none when it cannot be read.
    static std::vector<std::string> Names(const std::string& path);
};

}  // namespace engine
