#pragma once
// Files kept in memory, for a build without a file system (the browser's): File and Paths answer
// from the shared set there. It is filled from packages, each one block of bytes that the files
// it holds point into (no copy per file), and the files written (a capture) are kept whole.
//
// A package: the length of its index (4 bytes, little-endian), the index as JSON
// ([[path, bytes], ...]), then each file's bytes in that order.

#include <cstddef>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class MemoryFiles {
public:
    // The set File and Paths read and write in a build without a file system.
    static MemoryFiles& Shared();

    // Adds the files of `package`, each over the file of its path if there is one. A damaged
    // package adds the files that are whole before the damage and says what is wrong in `error`
    // (empty when nothing is). The paths added, in the package's order.
    std::vector<std::string> AddPackage(std::string package, std::string& error);

    // A stream over the file at `path` with a stdio mode ("rb", "wb", "ab"; "+" reads and
    // writes): "r" needs the file, "w" empties or makes it, "a" writes at its end. Null, with
    // errno set, when "r" finds no file. Closed with fclose.
    std::FILE* Open(const std::string& path, const char* mode);
    // The bytes of the file at `path` (empty when there is none), valid until it is written.
    std::string_view Bytes(std::string_view path) const;
    // Takes the file at `path` away (a stream open on it keeps it until closed); false when
    // there is none.
    bool Remove(std::string_view path);

    bool IsFile(std::string_view path) const;
    // A folder made, or one that holds a file.
    bool IsFolder(std::string_view path) const;
    void MakeFolder(std::string path);
    // The names directly in the folder at `path`, files and folders, sorted.
    std::vector<std::string> Names(std::string_view path) const;

private:
    struct Entry {
        // Into a package, or null for a file written here.
        const char* packed = nullptr;
        size_t size = 0;
        std::string written;

        std::string_view Bytes() const {
            return packed ? std::string_view(packed, size) : std::string_view(written);
        }
        // Makes the file one written here, with its bytes so far.
        std::string& Writable();
    };
    struct Stream;

    static std::string FolderPrefix(std::string_view path);

    // Packages stay for as long as the set: their files point into them.
    std::vector<std::unique_ptr<std::string>> packages_;
    std::map<std::string, std::shared_ptr<Entry>, std::less<>> files_;
    std::set<std::string, std::less<>> folders_;
};

}  // namespace engine
