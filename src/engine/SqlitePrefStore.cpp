#include "engine/SqlitePrefStore.h"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "engine/File.h"
#include "engine/PendingWritesFile.h"

namespace engine {

namespace {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

// The size of a file; 0 when there is none.
uintmax_t FileBytes(const std::string& path) {
    std::error_code ec;
    uintmax_t n = std::filesystem::file_size(path, ec);
    return ec ? 0 : n;
}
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
    // Where the entries the last run could not write wait for this one.
    PendingWritesFile side{std::string()};
    Db db;
    Stmt upsert;
    std::map<std::string, std::string, std::less<>> values;
    // Entries set but not yet written (the store was busy or refused them), newest value each.
    std::map<std::string, std::string, std::less<>> pending;
    int lastReported = SQLITE_OK;
    std::string lastError;
    // The store can be read but not written (a read-only file, folder or disk): what is set
    // lives in memory for this run.
    bool readOnly = false;
    // A write failed for a reason other than another process holding the store.
    bool writeFailed = false;
    // The result of the last open that failed, for choosing the next way to try.
    int openError = SQLITE_OK;

    // How the file is opened: shared with other programs (the usual way); locked for this
    // process alone, which keeps the log's index in memory and so needs no "-shm" file (the
    // disk may have no room for one); or read as it lies on the disk, changing nothing.
    enum class Mode { Shared, Exclusive, Immutable };

    // In pages: the log is copied into the store and started over once it holds this many, so
    // it stays a few pages long (the default lets it grow to 4 MiB for a store of three).
    static constexpr int kAutoCheckpointPages = 4;
    // The bytes a log that has been checkpointed keeps on the disk.
    static constexpr int kJournalSizeLimit = 32 * 1024;
    // A database file begins with a header of this many bytes.
    static constexpr uintmax_t kHeaderBytes = 100;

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

    // A file name as an SQLite URI, every byte outside the unreserved ones escaped.
    static std::string FileUri(const std::string& file) {
        static const char* hex = "0123456789ABCDEF";
        std::string uri = "file:";
        for (unsigned char c : file) {
            bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' || c == '.';
            if (plain) {
                uri += static_cast<char>(c);
            } else {
                uri += '%';
                uri += hex[c >> 4];
                uri += hex[c & 15];
            }
        }
        return uri;
    }

    // The first way that opens the store: shared; where the disk refuses what sharing needs
    // (no room, read-only), locked for this process; and where that cannot read it either and
    // the store has no log beside it (so the file alone holds everything), read as it lies.
    // Another process holding the store is no reason to try another way.
    Opened OpenAnyWay() {
        Opened opened = Open(Mode::Shared);
        for (Mode next : {Mode::Exclusive, Mode::Immutable}) {
            int primary = openError & 0xFF;
            if (opened != Opened::Failed || primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
                return opened;
            }
            std::error_code ec;
            if (next == Mode::Immutable &&
                (!std::filesystem::is_regular_file(path, ec) || FileBytes(path + "-wal") > 0)) {
                return opened;
            }
            Close();
            opened = Open(next);
        }
        return opened;
    }

    // Opens the file and reads every entry.
    Opened Open(Mode mode) {
        readOnly = false;
        sqlite3* raw = nullptr;
        // The name is absolute, so never read as a URI (which SQLite may be built to accept):
        // the store opened is always the file in the data folder.
        int rc = mode == Mode::Immutable
                     ? sqlite3_open_v2((FileUri(path) + "?immutable=1").c_str(), &raw,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                     : sqlite3_open_v2(path.c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        db.reset(raw);
        if (rc != SQLITE_OK) {
            openError = rc;
            return Classify(rc);
        }
        sqlite3_extended_result_codes(db.get(), 1);
        if (mode == Mode::Exclusive) {
            sqlite3_exec(db.get(), "PRAGMA locking_mode=EXCLUSIVE;", nullptr, nullptr, nullptr);
        }
        Opened opened = Read(mode);
        if (opened == Opened::Failed && openError == SQLITE_OK) {
            openError = SQLITE_ERROR;
        }
        return opened;
    }

    // The header's file format write version: 1 (rollback journal) or 2 (write-ahead log).
    bool UnknownWriteVersion() const {
        std::string head = File::ReadHead(path, kHeaderBytes);
        return head.size() == kHeaderBytes && static_cast<unsigned char>(head[18]) > 2;
    }

    Opened Fail(int rc, Opened as) {
        openError = rc;
        return as;
    }

    // Checks the opened file and reads every entry; then readies it for writing.
    Opened Read(Mode mode) {
        openError = SQLITE_OK;
        int rc = SQLITE_OK;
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
                return Fail(rc, ClassifySchema(rc));
            }
            rc = sqlite3_step(check.get());
            if (rc != SQLITE_ROW) {
                return Fail(rc, ClassifySchema(rc));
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
        // A header whose write version SQLite does not know (a flipped byte) lets it read the
        // file but refuse every write, in this run and every later one: damage, not a
        // read-only disk. A store read as it lies on a disk that cannot be written is left so.
        if (!fresh && mode != Mode::Immutable && UnknownWriteVersion()) {
            return Opened::Damaged;
        }
        // A store that cannot be written is read as it is; it must not be made.
        bool writable = mode != Mode::Immutable && sqlite3_db_readonly(db.get(), "main") == 0;
        if (fresh && !writable) {
            return Fail(SQLITE_READONLY, Opened::Failed);
        }
        if (fresh) {
            sqlite3_exec(db.get(), "PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
            sqlite3_exec(db.get(), "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr);
        }
        if (writable) {
            rc = sqlite3_exec(db.get(),
                              "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, "
                              "value TEXT NOT NULL);",
                              nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) {
                return Fail(rc, ClassifySchema(rc));
            }
        }
        sqlite3_stmt* rawAll = nullptr;
        rc = sqlite3_prepare_v2(db.get(), "SELECT key, value FROM prefs;", -1, &rawAll, nullptr);
        Stmt all(rawAll);
        if (rc != SQLITE_OK) {
            return Fail(rc, ClassifySchema(rc));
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
            return Fail(step, Classify(step));
        }
        all.reset();
        if (!writable) {
            readOnly = true;
            return Opened::Ok;
        }
        // Only a file found whole and read is changed: a damaged one is kept as it was found.
        // A write-ahead log commits without waiting for the disk: a killed process never loses
        // a commit, only a power cut can lose the last one, and the file is never damaged. A
        // store that cannot switch now (another process holds it) carries on in its own mode.
        rc = sqlite3_exec(db.get(), "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK && Classify(rc) == Opened::Damaged) {
            return Fail(rc, Opened::Damaged);
        }
        if ((rc = sqlite3_exec(db.get(), "PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                               nullptr)) != SQLITE_OK) {
            return Fail(rc, Classify(rc));
        }
        // A short log: little room on the disk is enough to keep saving.
        std::string small = "PRAGMA wal_autocheckpoint=" + std::to_string(kAutoCheckpointPages) +
                            "; PRAGMA journal_size_limit=" + std::to_string(kJournalSizeLimit) +
                            ";";
        sqlite3_exec(db.get(), small.c_str(), nullptr, nullptr, nullptr);
        upsert = Prepare(db.get(), "INSERT OR REPLACE INTO prefs(key, value) VALUES(?, ?);");
        // From now on a store held by another process must not hold up a frame.
        sqlite3_busy_timeout(db.get(), kWriteBusyMillis);
        return upsert ? Opened::Ok : Fail(SQLITE_ERROR, Opened::Failed);
    }

    // Writes every pending entry in one transaction; on failure they stay pending for the next
    // save point. The error text is taken before the rollback replaces it.
    bool WritePending() {
        sqlite3* d = db.get();
        if (!d || readOnly || pending.empty()) {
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
            writeFailed = false;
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
        if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED) {
            writeFailed = true;
        }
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
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    impl_->path = ec ? path : absolute.lexically_normal().string();
    impl_->side = PendingWritesFile(impl_->path + ".pending");
    const std::string& file = impl_->path;
    std::filesystem::path parent = std::filesystem::path(file).parent_path();
    if (!parent.empty()) {
        std::filesystem::create_directories(parent, ec);
    }
    // A store cut shorter than its header with a log beside it: SQLite would take it for a
    // new store and delete the log, which may hold every entry. It is damage like any other.
    Impl::Opened opened = Impl::Opened::Damaged;
    bool cut = std::filesystem::is_regular_file(file, ec) && FileBytes(file) < Impl::kHeaderBytes &&
               FileBytes(file + "-wal") > 0;
    if (!cut) {
        opened = impl_->OpenAnyWay();
    }
    if (opened == Impl::Opened::Ok) {
        Opened();
        return;
    }
    impl_->Close();
    if (opened == Impl::Opened::Failed) {
        // The file may be fine but cannot be used now; it is left alone and settings live in
        // memory for this run.
        std::fprintf(stderr,
                     "merrow: cannot open the preference store %s; settings will not be kept\n",
                     file.c_str());
        return;
    }
    // Keep the damaged file for inspection and start afresh; the game goes on with defaults.
    // Every damage keeps its own copy, named after the moment it was found.
    std::string aside = AsideName(file);
    std::filesystem::rename(file, aside, ec);
    for (const char* companion : {"-wal", "-journal"}) {
        if (std::filesystem::exists(file + companion, ec)) {
            std::filesystem::rename(file + companion, aside + companion, ec);
        }
    }
    std::filesystem::remove(file + "-shm", ec);
    recovered_ = true;
    std::fprintf(
        stderr,
        "merrow: the preference store %s was damaged; kept it as %s and started a fresh one\n",
        file.c_str(), aside.c_str());
    if (impl_->OpenAnyWay() != Impl::Opened::Ok) {
        impl_->Close();
        std::fprintf(stderr,
                     "merrow: cannot open the preference store %s; settings will not be kept\n",
                     file.c_str());
        return;
    }
    Opened();
}

void SqlitePrefStore::Opened() {
    Impl& s = *impl_;
    if (s.readOnly) {
        std::fprintf(stderr,
                     "merrow: the preference store %s can be read but not written; progress "
                     "will not be kept\n",
                     s.path.c_str());
    }
    if (!s.side.Exists()) {
        return;
    }
    // The changes an earlier run could not write go in now, over what the store holds.
    PendingWritesFile::Entries entries;
    if (!s.side.Read(entries)) {
        std::string aside = AsideName(s.side.Path());
        std::error_code ec;
        std::filesystem::rename(s.side.Path(), aside, ec);
        std::fprintf(stderr, "merrow: the unwritten changes %s were damaged; kept them as %s\n",
                     s.side.Path().c_str(), aside.c_str());
        return;
    }
    for (const auto& [k, v] : entries) {
        s.values[k] = v;
    }
    if (s.readOnly) {
        return;
    }
    for (const auto& [k, v] : entries) {
        s.pending[k] = v;
    }
    if (s.WritePending()) {
        s.side.Remove();
    }
}

SqlitePrefStore::~SqlitePrefStore() {
    Impl& s = *impl_;
    if (!s.db || s.readOnly) {
        return;
    }
    if (!s.pending.empty()) {
        sqlite3_busy_timeout(s.db.get(), Impl::kLastBusyMillis);
        s.WritePending();
    }
    if (!s.pending.empty()) {
        if (s.side.Write(s.pending)) {
            std::fprintf(stderr,
                         "merrow: cannot write the preference store %s (%s); the last %zu "
                         "change(s) of this run are kept in %s for the next start\n",
                         s.path.c_str(), s.lastError.c_str(), s.pending.size(),
                         s.side.Path().c_str());
        } else {
            std::fprintf(stderr,
                         "merrow: gave up writing the preference store %s (%s); the last %zu "
                         "change(s) of this run are not kept\n",
                         s.path.c_str(), s.lastError.c_str(), s.pending.size());
        }
        return;
    }
    // A clean end leaves no log beside the store: all of it is in the store file, so a
    // folder restored file by file cannot put an older log beside a newer store.
    sqlite3_exec(s.db.get(), "PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr);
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

bool SqlitePrefStore::ReadOnly() const {
    return impl_->db && impl_->readOnly;
}

bool SqlitePrefStore::KeepsChanges() const {
    return impl_->db && !impl_->readOnly && !impl_->writeFailed;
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
    if (!impl_->db || impl_->readOnly) {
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
