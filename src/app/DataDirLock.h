#pragma once
// The data folder belongs to one running game at a time: each run loads the whole store and
// writes its record back, so two runs on one folder would overwrite each other's progress. The
// lock is an exclusive lock on a file in the folder, held for the life of the process; the
// kernel lets go of it when the process ends in any way, so a killed run never leaves it held.

#include <string>

namespace app {

class DataDirLock {
public:
    // ReadOnly: the folder cannot be written and holds no lock file; no run can change what
    // it holds, so there is nothing to lock.
    enum class Result { Locked, Busy, ReadOnly, Failed };

    DataDirLock() = default;
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // Takes the lock of `dir` without waiting; Busy when another process holds it, Failed (with
    // the reason) when the lock file cannot be opened.
    Result Take(const std::string& dir, std::string& error);

    static constexpr const char* kFileName = "merrow.lock";

private:
    int fd_ = -1;
};

}  // namespace app
