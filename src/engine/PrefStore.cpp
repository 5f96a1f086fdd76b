#include "engine/PrefStore.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>

namespace engine {

bool MemoryPrefStore::Has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::string MemoryPrefStore::Get(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(defaultValue) : it->second;
}

void MemoryPrefStore::Set(const std::vector<std::pair<std::string, std::string>>& entries) {
    for (const auto& [k, v] : entries) {
        values_[k] = v;
    }
}

std::vector<std::string> MemoryPrefStore::Keys() const {
    std::vector<std::string> keys;
    for (const auto& kv : values_) {
        keys.push_back(kv.first);
    }
    return keys;
}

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

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

struct SqlitePrefStore::Impl {
    std::string path;
    Db db;
    Stmt upsert;
    std::map<std::string, std::string, std::less<>> values;
    bool reportedWriteError = false;

    enum class Opened { Ok, Damaged, Failed };

    // What an SQLite result code says about the file: damaged (not a database, or corrupt), or
    // merely not usable now (busy, no permission, out of space), which must not cost the file.
    static Opened Classify(int rc) {
        int primary = rc & 0xFF;
        return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Opened::Damaged
                                                                     : Opened::Failed;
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
        sqlite3_busy_timeout(db.get(), 5000);
        if ((rc = sqlite3_exec(db.get(), "PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr)) !=
            SQLITE_OK) {
            return Classify(rc);
        }
        {
            sqlite3_stmt* raw = nullptr;
            rc = sqlite3_prepare_v2(db.get(), "PRAGMA quick_check;", -1, &raw, nullptr);
            Stmt check(raw);
            if (rc != SQLITE_OK) {
                return Classify(rc);
            }
            rc = sqlite3_step(check.get());
            if (rc != SQLITE_ROW) {
                return Classify(rc);
            }
            const unsigned char* result = sqlite3_column_text(check.get(), 0);
            if (!result || std::string(reinterpret_cast<const char*>(result)) != "ok") {
                return Opened::Damaged;
            }
        }
        rc = sqlite3_exec(db.get(),
                          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value "
                          "TEXT NOT NULL);",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            return Classify(rc);
        }
        sqlite3_stmt* rawAll = nullptr;
        rc = sqlite3_prepare_v2(db.get(), "SELECT key, value FROM prefs;", -1, &rawAll, nullptr);
        Stmt all(rawAll);
        if (rc != SQLITE_OK) {
            return Classify(rc);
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
        upsert = Prepare(db.get(), "INSERT OR REPLACE INTO prefs(key, value) VALUES(?, ?);");
        return upsert ? Opened::Ok : Opened::Failed;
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
    std::string aside = path + ".corrupt";
    std::filesystem::remove(aside, ec);
    std::filesystem::rename(path, aside, ec);
    std::filesystem::remove(path + "-journal", ec);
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

SqlitePrefStore::~SqlitePrefStore() = default;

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
    sqlite3* db = impl_->db.get();
    if (!db) {
        return;
    }
    bool ok = Exec(db, "BEGIN IMMEDIATE;");
    for (const auto& [k, v] : entries) {
        if (!ok) {
            break;
        }
        sqlite3_stmt* s = impl_->upsert.get();
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, k.data(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(s) == SQLITE_DONE;
    }
    ok = ok && Exec(db, "COMMIT;");
    if (!ok) {
        Exec(db, "ROLLBACK;");
        if (!impl_->reportedWriteError) {
            impl_->reportedWriteError = true;
            std::fprintf(stderr, "merrow: cannot write the preference store %s: %s\n",
                         impl_->path.c_str(), sqlite3_errmsg(db));
        }
    }
}

void SqlitePrefStore::Flush() {
    // Every set is already durable when it returns; a checkpoint makes sure nothing waits.
    if (impl_->db) {
        sqlite3_db_cacheflush(impl_->db.get());
    }
}

std::vector<std::string> SqlitePrefStore::Keys() const {
    std::vector<std::string> keys;
    for (const auto& kv : impl_->values) {
        keys.push_back(kv.first);
    }
    return keys;
}

}  // namespace engine
