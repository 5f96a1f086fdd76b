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

#include "engine/PendingWritesFile.h"
#include "engine/PrefStore.h"
#include "engine/SqlitePrefStore.h"
#include "support/SmallDisk.h"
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
        {"a write version this SQLite does not know, which it reads but never writes",
         [](const std::string& file) {
             std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
             f.seekp(18);
             f.put('\x09');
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
        s.Set("held", "3");
        s.Set("held", "4");
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("kept in " + file + ".pending for the next start"), std::string::npos)
        << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    {
        engine::SqlitePrefStore next(file);
        EXPECT_EQ(next.Get("held", ""), "4");
        EXPECT_FALSE(fs::exists(file + ".pending")) << "written at the start, then removed";
    }
    OtherConnection other(file);
    EXPECT_EQ(other.Text("SELECT value FROM prefs WHERE key = 'held';"), "4");
}

// What a run could not write waits beside the store: a start that finds the store still held
// shows it and keeps it waiting; a damaged file of them is kept aside, costing nothing else.
TEST(SqlitePrefStore, UnwrittenChangesWaitUntilAStartCanWriteThem) {
    TempDir dir;
    std::string file = dir.File("prefs.sqlite");
    std::string side = file + ".pending";
    { engine::SqlitePrefStore(file).Set({{"best", "80"}, {"other", "1"}}); }
    ASSERT_TRUE(engine::PendingWritesFile(side).Write({{"best", "12582912"}}));
    {
        OtherConnection other(file);
        other.Exec("BEGIN IMMEDIATE;");
        testing::internal::CaptureStderr();
        {
            engine::SqlitePrefStore held(file);
            EXPECT_EQ(held.Get("best", ""), "12582912");
            EXPECT_EQ(held.Get("other", ""), "1");
            held.Set("more", "2");
        }
        testing::internal::GetCapturedStderr();
        other.Exec("COMMIT;");
    }
    engine::PendingWritesFile::Entries waiting;
    ASSERT_TRUE(engine::PendingWritesFile(side).Read(waiting));
    EXPECT_EQ(waiting, (engine::PendingWritesFile::Entries{{"best", "12582912"}, {"more", "2"}}));
    {
        engine::SqlitePrefStore free(file);
        EXPECT_EQ(free.Get("best", ""), "12582912");
        EXPECT_EQ(free.Get("more", ""), "2");
    }
    EXPECT_FALSE(fs::exists(side));
    EXPECT_EQ(OtherConnection(file).Text("SELECT value FROM prefs WHERE key = 'best';"),
              "12582912");

    std::ofstream(side, std::ios::binary) << "merrow-pending 1\n4 8\nbest1258";
    testing::internal::CaptureStderr();
    {
        engine::SqlitePrefStore s(file);
        EXPECT_EQ(s.Get("best", ""), "12582912");
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("unwritten changes"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(side));
    ASSERT_EQ(dir.Asides().size(), 1u);
    EXPECT_EQ(dir.Asides()[0].string().rfind(side, 0), 0u) << dir.Asides()[0];
}

// Any key and value come back as written; a file cut anywhere short of its end is refused.
TEST(PendingWritesFile, KeepsAnyEntriesAndRefusesAFileCutShort) {
    TempDir dir;
    engine::PendingWritesFile f(dir.File("p"));
    engine::PendingWritesFile::Entries entries = {
        {"", "empty key"},
        {"key_useInfo", "{\"best\":12582912}\nend\n"},
        {std::string("nul\0inside", 10), std::string(70000, 'v')},
        {"4 8\n", ""},
    };
    ASSERT_TRUE(f.Write(entries));
    engine::PendingWritesFile::Entries back;
    ASSERT_TRUE(f.Read(back));
    EXPECT_EQ(back, entries);
    std::string whole = ReadText(f.Path());
    for (size_t n : {size_t{0}, size_t{5}, size_t{17}, size_t{30}, whole.size() / 2,
                     whole.size() - 5, whole.size() - 1}) {
        std::ofstream(f.Path(), std::ios::binary | std::ios::trunc) << whole.substr(0, n);
        EXPECT_FALSE(f.Read(back)) << "cut to " << n << " bytes";
        EXPECT_TRUE(back.empty());
    }
}

// The log is checkpointed a few pages at a time, so little room on the disk is enough to go on
// saving, and it is gone after a clean end.
TEST(SqlitePrefStore, TheLogStaysShortAndIsEmptiedAtTheEnd) {
    TempDir dir;
    std::string file = dir.File("prefs.sqlite");
    uintmax_t longest = 0;
    {
        engine::SqlitePrefStore s(file);
        for (int i = 0; i < 300; ++i) {
            s.Set({{"key_useInfo", std::string(2000, static_cast<char>('a' + i % 26))},
                   {"n", std::to_string(i)}});
            std::error_code ec;
            longest = std::max(longest, fs::file_size(file + "-wal", ec));
        }
    }
    EXPECT_LE(longest, 64u * 1024u);
    std::error_code ec;
    EXPECT_EQ(fs::exists(file + "-wal") ? fs::file_size(file + "-wal", ec) : 0u, 0u);
    EXPECT_EQ(engine::SqlitePrefStore(file).Get("n", ""), "299");
}

// A store cut shorter than its header while its log holds the entries: SQLite would start it
// afresh and delete the log; both are kept aside, as for any other damage.
TEST(SqlitePrefStore, AStoreCutShortWithItsLogBesideItIsKeptAsideWithTheLog) {
    for (uintmax_t size : {0u, 1u, 50u}) {
        SCOPED_TRACE("cut to " + std::to_string(size) + " bytes");
        TempDir dir;
        std::string file = dir.File("prefs.sqlite");
        std::string copy = dir.File("copy.sqlite");
        {
            engine::SqlitePrefStore s(file);
            s.Set("best", "320");
            fs::copy_file(file, copy);
            fs::copy_file(file + "-wal", copy + "-wal");
        }
        ASSERT_GT(fs::file_size(copy + "-wal"), 0u);
        fs::resize_file(copy, size);
        std::string log = ReadText(copy + "-wal");
        testing::internal::CaptureStderr();
        {
            engine::SqlitePrefStore s(copy);
            EXPECT_TRUE(s.RecoveredFromDamage());
        }
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(dir.Asides().size(), 1u);
        EXPECT_EQ(fs::file_size(dir.Asides()[0]), size);
        EXPECT_EQ(ReadText(dir.Asides()[0].string() + "-wal"), log);
    }
}

// Keeps the working folder and goes back to it.
class InFolder {
public:
    explicit InFolder(const fs::path& dir) : was_(fs::current_path()) { fs::current_path(dir); }
    ~InFolder() { fs::current_path(was_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    fs::path was_;
};

// A name SQLite would read as a URI ("file:...?...") names a file: the store of another folder
// is never opened through it.
TEST(SqlitePrefStore, ANameLikeAUriIsAFileName) {
    TempDir dir;
    std::string other = dir.File("other.sqlite");
    { engine::SqlitePrefStore(other).Set("best", "320"); }
    InFolder in(dir.path);
    std::string uri = "file:" + other + "?x=/prefs.sqlite";
    {
        engine::SqlitePrefStore s(uri);
        EXPECT_FALSE(s.Has("best"));
        s.Set("best", "80");
    }
    EXPECT_EQ(engine::SqlitePrefStore(other).Get("best", ""), "320");
    EXPECT_TRUE(fs::is_regular_file(dir.path / uri));
}

// The disk refuses what the store needs: read-only, or too full for the log's index. What is
// stored is read all the same, and the store says whether what is set now is kept.
TEST(SqlitePrefStore, AFullOrReadOnlyDiskStillReadsTheStore) {
    struct Case {
        const char* what;
        size_t free;  // bytes left free on the disk, or 0 for a read-only disk
        bool keeps;   // whether a new value is kept
    };
    const Case cases[] = {
        {"a read-only disk", 0, false},
        {"16 KiB free: no room for the log's index", 16 * 1024, false},
        {"64 KiB free: room for a short log", 64 * 1024, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        test::SmallDisk disk((dir.path / "disk").string(), 512 * 1024);
        if (!disk.Mounted()) {
            GTEST_SKIP() << "no mount namespace for a small disk";
        }
        std::string file = disk.Folder() + "/prefs.sqlite";
        {
            engine::SqlitePrefStore s(file);
            s.Set({{"key_useInfo", std::string(6000, 'u')}, {"best", "320"}});
        }
        if (c.free == 0) {
            ASSERT_TRUE(disk.MakeReadOnly());
        } else {
            disk.LeaveFree(c.free);
        }
        testing::internal::CaptureStderr();
        {
            engine::SqlitePrefStore s(file);
            EXPECT_EQ(s.Get("best", ""), "320");
            EXPECT_EQ(s.Get("key_useInfo", "").size(), 6000u);
            for (int i = 1; i <= 40; ++i) {
                s.Set({{"key_useInfo", std::string(6000, static_cast<char>('a' + i % 26))},
                       {"best", std::to_string(320 + i)}});
            }
            EXPECT_EQ(s.KeepsChanges(), c.keeps);
            EXPECT_EQ(s.Get("best", ""), "360");
        }
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(engine::SqlitePrefStore(file).Get("best", ""), c.keeps ? "360" : "320") << err;
        // When it fails, and at the end what was not kept.
        EXPECT_LE(test::Count(err, "merrow: "), 2u) << err;
    }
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
