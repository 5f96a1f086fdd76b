// The desktop preference store: kept across reopening, every set atomic (also when the process
// is killed in the middle of writing), and a damaged file kept aside.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/PrefStore.h"
#include "engine/SqlitePrefStore.h"
#include "support/TextFiles.h"

namespace {

namespace fs = std::filesystem;
using test::ReadText;

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("merrow-store-" + std::to_string(getpid()) + "-" +
                                            std::to_string(std::random_device{}()));
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string File(const char* name) const { return (path / name).string(); }
    // The copies of damaged stores kept in the folder, oldest first.
    std::vector<fs::path> Asides() const {
        std::vector<fs::path> out;
        for (const auto& entry : fs::directory_iterator(path)) {
            if (entry.path().extension() == ".corrupt") {
                out.push_back(entry.path());
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Another program's connection to the store file, for holding it or changing its schema.
class OtherConnection {
public:
    explicit OtherConnection(const std::string& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    }
    ~OtherConnection() { sqlite3_close(db_); }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;
    void Exec(const char* sql) {
        EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sql << ": " << sqlite3_errmsg(db_);
    }
    std::string Text(const char* sql) {
        sqlite3_stmt* s = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        sqlite3_finalize(s);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

double MillisSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

TEST(SqlitePrefStore, KeepsValuesAcrossReopening) {
    TempDir dir;
    std::string file = dir.File("prefs.sqlite");
    {
        engine::SqlitePrefStore s(file);
        s.Set("a", "1");
        s.Set({{"b", "two"}, {"c", ""}});
        s.Set("a", "3");
    }
    engine::SqlitePrefStore s(file);
    EXPECT_FALSE(s.RecoveredFromDamage());
    EXPECT_EQ(s.Get("a", "x"), "3");
    EXPECT_EQ(s.Get("b", "x"), "two");
    EXPECT_TRUE(s.Has("c"));
    EXPECT_EQ(s.Get("c", "x"), "");
    EXPECT_EQ(s.Get("missing", "dflt"), "dflt");
    EXPECT_EQ(s.Keys().size(), 3u);
}

TEST(SqlitePrefStore, AKilledWriterLeavesEveryPairWhole) {
    TempDir dir;
    std::string file = dir.File("prefs.sqlite");
    std::mt19937 rng(7);
    for (int round = 0; round < 6; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::SqlitePrefStore s(file);
            for (int i = 0;; ++i) {
                std::string v = std::to_string(round * 1000000 + i);
                s.Set({{"value", v}, {"copy", v}});
            }
        }
        usleep(5000 + rng() % 40000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        engine::SqlitePrefStore s(file);
        ASSERT_FALSE(s.RecoveredFromDamage());
        // Before the first commit both are missing, which is whole too.
        EXPECT_EQ(s.Get("value", ""), s.Get("copy", ""));
    }
}

TEST(SqlitePrefStore, DamagedFileIsKeptAsideAndAFreshStoreStarts) {
    TempDir dir;
    std::vector<std::string> damaged;
    for (const char* content : {"this is not a database at all, just some text that is long enough",
                                "SQLite format 3\0garbage"}) {
        std::string file = dir.File("prefs.sqlite");
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << content << std::string(5000, '\x7f');
        }
        damaged.push_back(ReadText(file));
        engine::SqlitePrefStore s(file);
        EXPECT_TRUE(s.RecoveredFromDamage());
        EXPECT_TRUE(s.IsOpen());
        EXPECT_EQ(dir.Asides().size(), damaged.size());
        EXPECT_EQ(s.Get("anything", "default"), "default");
        s.Set("k", "v");
        EXPECT_EQ(engine::SqlitePrefStore(file).Get("k", ""), "v");
    }
    // A second damage keeps its own copy beside the first, each as it was found.
    std::vector<fs::path> asides = dir.Asides();
    ASSERT_EQ(asides.size(), 2u);
    std::vector<std::string> kept = {ReadText(asides[0]), ReadText(asides[1])};
    std::sort(kept.begin(), kept.end());
    std::sort(damaged.begin(), damaged.end());
    EXPECT_EQ(kept, damaged);
}

TEST(SqlitePrefStore, TruncatedFileReadsAsEmpty) {
    TempDir dir;
    std::string file = dir.File("prefs.sqlite");
    {
        engine::SqlitePrefStore s(file);
        for (int i = 0; i < 200; ++i) {
            s.Set("key" + std::to_string(i), std::string(100, 'x'));
        }
    }
    fs::resize_file(file, fs::file_size(file) / 2);
    engine::SqlitePrefStore s(file);
    EXPECT_TRUE(s.RecoveredFromDamage());
    EXPECT_EQ(s.Keys().size(), 0u);
}

// Files SQLite opens but cannot use as the store: each is kept aside as it was found, and the
// fresh store that replaces it keeps what is set.
TEST(SqlitePrefStore, AFileThatIsNotAUsableStoreIsKeptAsItWasFound) {
    struct Case {
        const char* what;
        void (*damage)(const std::string& file);
    };
    const Case cases[] = {
        {"a file format this SQLite does not know",
         [](const std::string& file) {
             std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
             f.seekp(18);
             f.put('\x07').put('\x07');
         }},
        {"a table of another shape under the store's name",
         [](const std::string& file) {
             fs::remove(file);
             OtherConnection other(file);
             other.Exec("CREATE TABLE prefs(a, b, c);");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string file = dir.File("prefs.sqlite");
        { engine::SqlitePrefStore(file).Set("a", "1"); }
        c.damage(file);
        std::string damaged = ReadText(file);
        {
            engine::SqlitePrefStore s(file);
            EXPECT_TRUE(s.IsOpen());
            EXPECT_TRUE(s.RecoveredFromDamage());
            ASSERT_EQ(dir.Asides().size(), 1u);
            EXPECT_EQ(ReadText(dir.Asides()[0]), damaged);
            s.Set("b", "2");
        }
        EXPECT_EQ(engine::SqlitePrefStore(file).Get("b", ""), "2");
    }
}

TEST(SqlitePrefStore, CommitsThroughAWriteAheadLog) {
    TempDir dir;
    std::string file = dir.File("prefs.sqlite");
    engine::SqlitePrefStore s(file);
    s.Set("a", "1");
    OtherConnection other(file);
    EXPECT_EQ(other.Text("PRAGMA journal_mode;"), "wal");
    EXPECT_EQ(other.Text("SELECT value FROM prefs WHERE key = 'a';"), "1");
}

// Another process holding the store: a set returns at once, its entries stay with the store and
// are written by the next set once the other lets go; given up only at the end, and said so.
TEST(SqlitePrefStore, ABusyStoreNeverHoldsUpASetAndTheWriteIsRetried) {
    TempDir dir;
    std::string file = dir.File("prefs.sqlite");
    {
        engine::SqlitePrefStore s(file);
        s.Set("before", "0");
        OtherConnection other(file);
        other.Exec("BEGIN IMMEDIATE;");
        auto start = std::chrono::steady_clock::now();
        s.Set({{"value", "1"}, {"copy", "1"}});
        s.Flush();
        // Far more than the few milliseconds it waits, far less than a stall.
        EXPECT_LT(MillisSince(start), 250.0);
        EXPECT_EQ(s.Get("value", ""), "1");
        other.Exec("COMMIT;");
        s.Set("after", "2");
    }
    engine::SqlitePrefStore reopened(file);
    EXPECT_EQ(reopened.Get("value", ""), "1");
    EXPECT_EQ(reopened.Get("copy", ""), "1");
    EXPECT_EQ(reopened.Get("after", ""), "2");

    testing::internal::CaptureStderr();
    {
        // The other connection lets go only after the store has closed.
        OtherConnection other(file);
        engine::SqlitePrefStore s(file);
        other.Exec("BEGIN IMMEDIATE;");
        s.Set("lost", "3");
        s.Set("lost", "4");
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("gave up writing the preference store"), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    EXPECT_FALSE(engine::SqlitePrefStore(file).Has("lost"));
}

TEST(SqlitePrefStore, AFailedWriteReportsItsOwnError) {
    TempDir dir;
    std::string file = dir.File("prefs.sqlite");
    engine::SqlitePrefStore s(file);
    s.Set("a", "1");
    {
        OtherConnection other(file);
        other.Exec(
            "CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'refused by "
            "the trigger'); END;");
    }
    testing::internal::CaptureStderr();
    s.Set("b", "2");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("refused by the trigger"), std::string::npos) << err;
    EXPECT_EQ(err.find("not an error"), std::string::npos) << err;
}

}  // namespace
