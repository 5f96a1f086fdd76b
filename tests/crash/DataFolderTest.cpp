// Two runs of the real program on one data folder, and a store held by another process: a
// second run refuses the folder (and says why) instead of overwriting the first one's record,
// a killed run leaves nothing held, and a held store never stalls a frame.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "crash/ChildProcess.h"
#include "support/GameWorld.h"
#include "support/TextFiles.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using test::Count;
using test::ReadText;

// A folder with a data folder in it, and the program run on it with a script.
class Runs {
public:
    Runs() : data_(folder_.Path() + "/data") {}
    const std::string& Data() const { return data_; }
    std::string Path(const std::string& name) const { return folder_.Path() + "/" + name; }

    // The program on `dataDir` with `script`; the files of run `name` are NAME.script, .trace,
    // .out, .err and .stats.
    std::unique_ptr<ChildProcess> Start(const std::string& name, const std::string& dataDir,
                                        const std::string& script) {
        std::ofstream(Path(name + ".script")) << script;
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{MERROW_BINARY, "--headless", "--seed", "3", "--data-dir",
                                     dataDir, "--script", Path(name + ".script"), "--trace",
                                     Path(name + ".trace"), "--stats", Path(name + ".stats")},
            Path(name + ".out"), Path(name + ".err"));
    }
    std::string Err(const std::string& name) const { return ReadText(Path(name + ".err")); }
    std::string Trace(const std::string& name) const { return ReadText(Path(name + ".trace")); }

private:
    test::TempFolder folder_;
    std::string data_;
};

constexpr milliseconds kLimit{60000};

// Waits until the run has written its first trace line: by then it holds its data folder.
bool WaitForTrace(const Runs& runs, const std::string& name, ChildProcess& p) {
    auto end = std::chrono::steady_clock::now() + kLimit;
    while (runs.Trace(name).find('\n') == std::string::npos) {
        if (p.Wait(milliseconds(0)) || std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(milliseconds(5));
    }
    return true;
}

TEST(DataFolder, ASecondRunOnTheSameFolderRefusesItAndAKilledRunLeavesItFree) {
    Runs runs;
    // Far longer than the test: it ends when it is killed.
    auto first = runs.Start("first", runs.Data(), "dump\nframes 100000000\n");
    ASSERT_TRUE(WaitForTrace(runs, "first", *first)) << runs.Err("first");

    auto second = runs.Start("second", runs.Data(), "dump\nquit\n");
    ASSERT_TRUE(second->Wait(kLimit));
    EXPECT_TRUE(second->ExitedWith(1)) << second->RawStatus();
    std::string err = runs.Err("second");
    EXPECT_NE(err.find("Merrow is already running"), std::string::npos) << err;
    EXPECT_EQ(Count(err, "merrow: "), 1u) << err;
    EXPECT_EQ(runs.Trace("second"), "") << "the refused run played";

    // A run with a folder of its own is not affected.
    auto other = runs.Start("other", runs.Path("other-data"), "dump\nquit\n");
    ASSERT_TRUE(other->Wait(kLimit));
    EXPECT_TRUE(other->ExitedWith(0)) << runs.Err("other");

    first->Kill(SIGKILL);
    ASSERT_TRUE(first->Wait(kLimit));
    auto third = runs.Start("third", runs.Data(), "dump\nquit\n");
    ASSERT_TRUE(third->Wait(kLimit));
    EXPECT_TRUE(third->ExitedWith(0)) << runs.Err("third");
    EXPECT_NE(runs.Trace("third").find('\n'), std::string::npos);
}

TEST(DataFolder, AnEmptyOrUnusableDataFolderIsAnError) {
    Runs runs;
    std::ofstream(runs.Path("a-file")) << "x";
    for (const std::string& dir : {std::string(), runs.Path("a-file"), runs.Path("a-file/sub")}) {
        SCOPED_TRACE("--data-dir '" + dir + "'");
        auto p = runs.Start("bad", dir, "dump\nquit\n");
        ASSERT_TRUE(p->Wait(kLimit));
        EXPECT_TRUE(p->ExitedWith(2)) << p->RawStatus() << " " << runs.Err("bad");
        EXPECT_NE(runs.Err("bad").find("--data-dir"), std::string::npos) << runs.Err("bad");
    }
}

// Another program holds the store for the whole run: every save of the run is kept pending,
// no frame waits for the store, and the end of the run keeps them beside the store (saying so
// once) for the next start, which writes them.
TEST(DataFolder, AStoreHeldByAnotherProcessNeverStallsAFrame) {
    Runs runs;
    const std::string play =
        "frames 30\nclick MenuPanel.OnStart\nseconds 1\n"
        "click TopPanel.OnTheme\nseconds 0.5\nclick TopPanel.OnTheme\nseconds 0.5\n"
        "click TopPanel.OnTheme\nseconds 0.5\n"
        "click GamePanel.OnPause\nseconds 0.5\nclick PausePanel.OnResume\nseconds 0.5\n"
        "pause-app\nresume-app\nseconds 0.5\ndump\nquit\n";
    auto setup = runs.Start("setup", runs.Data(), "frames 30\ndump\nquit\n");
    ASSERT_TRUE(setup->Wait(kLimit));
    ASSERT_TRUE(setup->ExitedWith(0)) << runs.Err("setup");

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((runs.Data() + "/prefs.sqlite").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    auto held = runs.Start("held", runs.Data(), play);
    bool ended = held->Wait(kLimit);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(held->ExitedWith(0)) << runs.Err("held");

    nlohmann::json stats = nlohmann::json::parse(ReadText(runs.Path("held.stats")), nullptr, false);
    ASSERT_TRUE(stats.is_object());
    std::vector<int64_t> work = stats["frameWorkMicros"].get<std::vector<int64_t>>();
    ASSERT_GT(work.size(), 100u);
    // The first frame loads the scene. A frame that waited out a busy store would take seconds;
    // the bound leaves room for a loaded machine.
    int64_t worst = *std::max_element(work.begin() + 1, work.end());
    EXPECT_LT(worst, 100000) << "a frame took " << worst << " us";

    std::string err = runs.Err("held");
    EXPECT_NE(err.find("for the next start"), std::string::npos) << err;
    EXPECT_EQ(Count(err, "merrow: "), 1u) << err;

    auto next = runs.Start("next", runs.Data(), "frames 30\ndump\nquit\n");
    ASSERT_TRUE(next->Wait(kLimit));
    EXPECT_TRUE(next->ExitedWith(0)) << runs.Err("next");
    nlohmann::json before = nlohmann::json::parse(runs.Trace("setup"), nullptr, false);
    std::string heldTrace = runs.Trace("held");
    nlohmann::json last = nlohmann::json::parse(
        heldTrace.substr(heldTrace.rfind('\n', heldTrace.size() - 2) + 1), nullptr, false);
    nlohmann::json after = nlohmann::json::parse(runs.Trace("next"), nullptr, false);
    ASSERT_TRUE(before.is_object() && last.is_object() && after.is_object());
    EXPECT_NE(last["theme"], before["theme"]);
    EXPECT_EQ(after["theme"], last["theme"]) << "the held run's changes were lost";
    EXPECT_FALSE(std::filesystem::exists(runs.Data() + "/prefs.sqlite.pending"));
}

}  // namespace
