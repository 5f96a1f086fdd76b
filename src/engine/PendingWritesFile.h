#pragma once
// The store's entries that could not be written before the run ended (another program held
// the store through the exit), kept in a small file beside it until the next start applies
// them. The file is written whole under another name and renamed over, so a kill leaves the
// old file or the new one, never half of one.

#include <map>
#include <string>

namespace engine {

class PendingWritesFile {
public:
    using Entries = std::map<std::string, std::string, std::less<>>;

    explicit PendingWritesFile(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }
    bool Exists() const;
    // Replaces the file with `entries`; false (and the old file left as it was) when it could
    // not be written and flushed to the disk whole.
    bool Write(const Entries& entries) const;
    // The entries of the file; false when it is not one this class wrote whole.
    bool Read(Entries& entries) const;
    void Remove() const;

private:
    std::string path_;
};

}  // namespace engine
