#include "engine/SqlitePrefStore.h"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

namespace engine {

namespace {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

Stmt Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        return nullptr;
    }
    return Stmt(s);
}

}  // namespace

struct SqlitePrefStore::Impl {
    std::string path;
    Db db;
    Stmt upsert;
    std::map<std::string, std::string, std::less<>> values;
    // Entries set but not yet written (the store was busy or refused them), newest value each.
    std::map<std::string, std::string, std::less<>> pending;
    int lastReported = SQLITE_OK;
    std::string lastError;

    static constexpr int kOpenBusyMillis = 1000;
    static constexpr int kWriteBusyMillis = 4;
    // At the end of the run no frame waits, so the last attempt may wait for the other process.
    static constexpr int kLastBusyMillis = 2000;

    enum class Opened { Ok, Damaged, Failed };

    // What an SQLite result code says about the file: damaged (not a database, or corrupt), or
    // merely not usable now (busy, no permission, out of space), which must not cost the file.
    static Opened Classify(int rc) {
        int primary = rc & 0xFF;
        return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Opened::Damaged
                                                                     : Opened::Failed;
    }

    // A file SQLite cannot make sense of ("unsupported file format"), or a database whose
    // "prefs" is not the store's table, can never be used as the store: that is damage as well,
    // kept aside like any other rather than costing the settings of every later run.
    static Opened ClassifySchema(int rc) {
        int primary = rc & 0xFF;
        // Some damaged headers make SQLite ask for absurd amounts of memory; that is the file's
        // fault when SQLite can otherwise allocate.
        if (primary == SQLITE_NOMEM && SqliteCanAllocate()) {
            return Opened::Damaged;
        }
        return primary == SQLITE_ERROR ? Opened::Damaged : Classify(rc);
    }

    static bool SqliteCanAllocate() {
        sqlite3* raw = nullptr;
        bool ok = sqlite3_open(":memory:", &raw) == SQLITE_OK &&
                  sqlite3_exec(raw, "CREATE TABLE t(v); INSERT INTO t VALUES(zeroblob(65536));",
                               nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(raw);
        return ok;
    }

    // Opens the file and reads every entry.
    Opened Open() {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        db.reset(raw);
        if (rc != SQLITE_OK) {
            return Classify(rc);
        }
        sqlite3_extended_result_codes(db.get(), 1);
        // Opening happens once, before the first frame, and may wait for another reader.
        sqlite3_busy_timeout(db.get(), kOpenBusyMillis);
        // The whole check, indexes included: a file whose index disagrees with its table reads
        // but refuses every write. The store is a few pages; the check costs well under a
        // millisecond once, at start-up.
        {
            sqlite3_stmt* raw = nullptr;
            rc = sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check(1);", -1, &raw, nullptr);
            Stmt check(raw);
            if (rc != SQLITE_OK) {
                return ClassifySchema(rc);
            }
            rc = sqlite3_step(check.get());
            if (rc != SQLITE_ROW) {
                return ClassifySchema(rc);
            }
            const unsigned char* result = sqlite3_column_text(check.get(), 0);
            if (!result || std::string(reinterpret_cast<const char*>(result)) != "ok") {
                return Opened::Damaged;
            }
        }
        // A new file (no pages yet) holds nothing to keep as found, nor to lose: it is made
        // without waiting for the disk (a file cut short by a power cut is found damaged and
        // started afresh), in write-ahead mode at once, and gets the run's own mode below.
        bool fresh = false;
        {
            sqlite3_stmt* raw = nullptr;
            rc = sqlite3_prepare_v2(db.get(), "PRAGMA page_count;", -1, &raw, nullptr);
            Stmt count(raw);
            if (rc == SQLITE_OK && sqlite3_step(count.get()) == SQLITE_ROW) {
                fresh = sqlite3_column_int64(count.get(), 0) == 0;
            }
        }
        if (fresh) {
            sqlite3_exec(db.get(), "PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
            sqlite3_exec(db.get(), "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr);
        }
        rc = sqlite3_exec(db.get(),
                          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value "
                          "TEXT NOT NULL);",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            return ClassifySchema(rc);
        }
        sqlite3_stmt* rawAll = nullptr;
        rc = sqlite3_prepare_v2(db.get(), "SELECT key, value FROM prefs;", -1, &rawAll, nullptr);
        Stmt all(rawAll);
        if (rc != SQLITE_OK) {
            return ClassifySchema(rc);
        }
        values.clear();
        int step;
        while ((step = sqlite3_step(all.get())) == SQLITE_ROW) {
            auto text = [&](int col) {
                const unsigned char* t = sqlite3_column_text(all.get(), col);
                int n = sqlite3_column_bytes(all.get(), col);
                return t ? std::string(reinterpret_cast<const char*>(t), n) : std::string();
            };
            values[text(0)] = text(1);
        }
        if (step != SQLITE_DONE) {
            return Classify(step);
        }
        all.reset();
        // Only a file found whole and read is changed: a damaged one is kept as it was found.
        // A write-ahead log commits without waiting for the disk: a killed process never loses
        // a commit, only a power cut can lose the last one, and the file is never damaged. A
        // store that cannot switch now (another process holds it) carries on in its own mode.
        rc = sqlite3_exec(db.get(), "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK && Classify(rc) == Opened::Damaged) {
            return Opened::Damaged;
        }
        if ((rc = sqlite3_exec(db.get(), "PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                               nullptr)) != SQLITE_OK) {
            return Classify(rc);
        }
        upsert = Prepare(db.get(), "INSERT OR REPLACE INTO prefs(key, value) VALUES(?, ?);");
        // From now on a store held by another process must not hold up a frame.
        sqlite3_busy_timeout(db.get(), kWriteBusyMillis);
        return upsert ? Opened::Ok : Opened::Failed;
    }

    // Writes every pending entry in one transaction; on failure they stay pending for the next
    // save point. The error text is taken before the rollback replaces it.
    bool WritePending() {
        sqlite3* d = db.get();
        if (!d || pending.empty()) {
            return pending.empty();
        }
        int rc = sqlite3_exec(d, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
        for (auto it = pending.begin(); rc == SQLITE_OK && it != pending.end(); ++it) {
            sqlite3_stmt* s = upsert.get();
            sqlite3_reset(s);
            sqlite3_bind_text(s, 1, it->first.data(), static_cast<int>(it->first.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, it->second.data(), static_cast<int>(it->second.size()),
                              SQLITE_TRANSIENT);
            rc = sqlite3_step(s);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        }
        if (rc == SQLITE_OK) {
            rc = sqlite3_exec(d, "COMMIT;", nullptr, nullptr, nullptr);
        }
        if (rc == SQLITE_OK) {
            pending.clear();
            return true;
        }
        std::string message = sqlite3_errmsg(d);
        sqlite3_reset(upsert.get());
        if (!sqlite3_get_autocommit(d)) {
            sqlite3_exec(d, "ROLLBACK;", nullptr, nullptr, nullptr);
        }
        int primary = rc & 0xFF;
        // Another process holding the store is expected to let go; only other errors are said
        // at once (each kind once), and what is still pending at the end is said then.
        if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED && primary != lastReported) {
            lastReported = primary;
            std::fprintf(stderr, "merrow: cannot write the preference store %s: %s\n", path.c_str(),
                         message.c_str());
        }
        lastError = message;
        // What may pass (another process, a full disk, a failing device) is tried again at
        // the next save point; a write the store refuses for good is not.
        if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED && primary != SQLITE_FULL &&
            primary != SQLITE_IOERR) {
            pending.clear();
        }
        return false;
    }

    void Close() {
        upsert.reset();
        db.reset();
    }
};

SqlitePrefStore::SqlitePrefStore(const std::string& path) : impl_(std::make_unique<Impl>()) {
    impl_->path = path;
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::filesystem::create_directories(parent, ec);
    }
    Impl::Opened opened = impl_->Open();
    if (opened == Impl::Opened::Ok) {
        return;
    }
    impl_->Close();
    if (opened == Impl::Opened::Failed) {
        // The file may be fine but cannot be used now; it is left alone and settings live in
        // memory for this run.
        std::fprintf(stderr,
                     "merrow: cannot open the preference store %s; settings will not be kept\n",
                     path.c_str());
        return;
    }
    // Keep the damaged file for inspection and start afresh; the game goes on with defaults.
    // Every damage keeps its own copy, named after the moment it was found.
    std::string aside = AsideName(path);
    std::filesystem::rename(path, aside, ec);
    for (const char* companion : {"-wal", "-journal"}) {
        if (std::filesystem::exists(path + companion, ec)) {
            std::filesystem::rename(path + companion, aside + companion, ec);
        }
    }
    std::filesystem::remove(path + "-shm", ec);
    recovered_ = true;
    std::fprintf(
        stderr,
        "merrow: the preference store %s was damaged; kept it as %s and started a fresh one\n",
        path.c_str(), aside.c_str());
    if (impl_->Open() != Impl::Opened::Ok) {
        impl_->Close();
        std::fprintf(stderr,
                     "merrow: cannot open the preference store %s; settings will not be kept\n",
                     path.c_str());
    }
}

SqlitePrefStore::~SqlitePrefStore() {
    if (!impl_->db || impl_->pending.empty()) {
        return;
    }
    sqlite3_busy_timeout(impl_->db.get(), Impl::kLastBusyMillis);
    if (!impl_->WritePending()) {
        std::fprintf(stderr,
                     "merrow: gave up writing the preference store %s (%s); the last %zu "
                     "change(s) of this run are not kept\n",
                     impl_->path.c_str(), impl_->lastError.c_str(), impl_->pending.size());
    }
}

std::string SqlitePrefStore::AsideName(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::error_code ec;
    std::string base = path + "." + stamp;
    std::string name = base + ".corrupt";
    for (int n = 2; std::filesystem::exists(name, ec) || std::filesystem::is_symlink(name, ec);
         ++n) {
        name = base + "-" + std::to_string(n) + ".corrupt";
    }
    return name;
}

bool SqlitePrefStore::IsOpen() const {
    return static_cast<bool>(impl_->db);
}

bool SqlitePrefStore::Has(std::string_view key) const {
    return impl_->values.find(key) != impl_->values.end();
}

std::string SqlitePrefStore::Get(std::string_view key, std::string_view defaultValue) const {
    auto it = impl_->values.find(key);
    return it == impl_->values.end() ? std::string(defaultValue) : it->second;
}

void SqlitePrefStore::Set(const std::vector<std::pair<std::string, std::string>>& entries) {
    for (const auto& [k, v] : entries) {
        impl_->values[k] = v;
    }
    if (!impl_->db) {
        return;
    }
    // Entries still pending from a busy save go in the same transaction as these, so a pair
    // set together is never split.
    for (const auto& [k, v] : entries) {
        impl_->pending[k] = v;
    }
    impl_->WritePending();
}

void SqlitePrefStore::Flush() {
    // Every set is committed when it returns unless the store was busy; this is a save point
    // for what is still pending.
    impl_->WritePending();
}

size_t SqlitePrefStore::PendingWrites() const {
    return impl_->pending.size();
}

std::vector<std::string> SqlitePrefStore::Keys() const {
    std::vector<std::string> keys;
    for (const auto& kv : impl_->values) {
        keys.push_back(kv.first);
    }
    return keys;
}

}  // namespace engine
