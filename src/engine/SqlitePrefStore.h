#pragma once
// The desktop's preference store on SQLite.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/PrefStore.h"

namespace engine {

// The desktop store: one SQLite file in write-ahead-log mode, every set one transaction, so a
// crash or a kill leaves either the old or the new entries, never a mix. A file that cannot be
// opened as a store is moved aside as "<file>.<UTC time>.corrupt" and a fresh one is started.
// A store held by another process never holds up the caller for more than a few milliseconds:
// the entries stay pending and go with the next set or flush, and a last time when the store
// closes; what is still pending then is kept in a file beside the store and written at the
// next start. A store the disk will not let us write (full, read-only) is still read, and
// says that what is set now will not be kept.
class SqlitePrefStore : public PrefStore {
public:
    explicit SqlitePrefStore(const std::string& path);
    ~SqlitePrefStore() override;
    SqlitePrefStore(const SqlitePrefStore&) = delete;
    SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

    bool Has(std::string_view key) const override;
    std::string Get(std::string_view key, std::string_view defaultValue) const override;
    using PrefStore::Set;
    void Set(const std::vector<std::pair<std::string, std::string>>& entries) override;
    void Flush() override;
    std::vector<std::string> Keys() const override;

    // Whether the file on disk was damaged and kept aside when the store opened.
    bool RecoveredFromDamage() const { return recovered_; }
    bool IsOpen() const;
    // Open for reading only: what is set lives in memory for this run.
    bool ReadOnly() const;
    bool KeepsChanges() const override;
    // Entries set but not yet written because the store was busy or refused them.
    size_t PendingWrites() const;
    // Where a damaged `path` is kept: a name with the time of now that no file has yet.
    static std::string AsideName(const std::string& path);

private:
    // After a successful open: says when the store is read-only, and applies what an earlier
    // run left unwritten.
    void Opened();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool recovered_ = false;
};

}  // namespace engine
