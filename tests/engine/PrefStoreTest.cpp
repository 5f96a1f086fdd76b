// The desktop preference store: kept across reopening, every set atomic (also when the process
// is killed in the middle of writing), and a damaged file kept aside.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/PrefStore.h"

namespace {

namespace fs = std::filesystem;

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
};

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
    for (const char* content : {"this is not a database at all, just some text that is long enough",
                                "SQLite format 3\0garbage"}) {
        std::string file = dir.File("prefs.sqlite");
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << content << std::string(5000, '\x7f');
        }
        engine::SqlitePrefStore s(file);
        EXPECT_TRUE(s.RecoveredFromDamage());
        EXPECT_TRUE(s.IsOpen());
        EXPECT_TRUE(fs::exists(file + ".corrupt"));
        EXPECT_EQ(s.Get("anything", "default"), "default");
        s.Set("k", "v");
        EXPECT_EQ(engine::SqlitePrefStore(file).Get("k", ""), "v");
    }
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

}  // namespace
