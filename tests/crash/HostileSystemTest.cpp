// The real program against a system that works against it: its output read by nobody, a
// file-size limit, the terminal closing, a full or read-only disk, a data folder named like a
// URI, a pipe where a log file should be. Each time the run ends as it should (never killed,
// never hung), and nothing the game reported as kept is lost.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "crash/ChildProcess.h"
#include "crash/CrashScripts.h"
#include "crash/TraceFile.h"
#include "support/GameWorld.h"
#include "support/SmallDisk.h"
#include "support/TextFiles.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using std::chrono::milliseconds;
using test::Count;
using test::ReadText;

constexpr milliseconds kLimit{120000};

struct Outcome {
    std::vector<Json> dumps;
    std::string err;
    bool ended = false;
    int code = -1;   // the exit code, or -1
    int signal = 0;  // the signal that ended it
};

// Runs of the program in a folder of their own, each with a script and its files there.
class Runs {
public:
    std::string Path(const std::string& name) const { return folder_.Path() + "/" + name; }

    // Starts a run on `dataDir`; `inChild` prepares the child (limits, descriptors).
    std::unique_ptr<ChildProcess> Start(const std::string& dataDir, const std::string& script,
                                        const std::function<void()>& inChild = {},
                                        std::vector<std::string> more = {}) {
        std::ofstream(Path("script.txt"), std::ios::trunc) << script;
        fs::remove(Path("trace.txt"));
        std::vector<std::string> args = {
            MERROW_BINARY,
            "--headless",
            "--seed",
            "5",
            "--size",
            std::to_string(CrashScripts::kWidth) + "x" + std::to_string(CrashScripts::kHeight),
            "--clock",
            "2026-11-10T10:00:00",
            "--data-dir",
            dataDir,
            "--script",
            Path("script.txt"),
            "--trace",
            Path("trace.txt")};
        args.insert(args.end(), more.begin(), more.end());
        return std::make_unique<ChildProcess>(args, Path("out.txt"), Path("err.txt"), inChild);
    }
    Outcome Finish(ChildProcess& p) {
        Outcome r;
        r.ended = p.Wait(kLimit);
        if (!r.ended) {
            p.Kill(SIGKILL);
            p.Wait(kLimit);
        }
        for (int code : {0, 1, 2}) {
            if (p.ExitedWith(code)) {
                r.code = code;
            }
        }
        for (int sig : {SIGPIPE, SIGXFSZ, SIGHUP, SIGTERM}) {
            if (p.KilledBy(sig)) {
                r.signal = sig;
            }
        }
        r.err = ReadText(Path("err.txt"));
        r.dumps = ReadTraceDumps(Path("trace.txt"));
        return r;
    }
    Outcome Script(const std::string& dataDir, const std::string& script,
                   const std::function<void()>& inChild = {}, std::vector<std::string> more = {}) {
        auto p = Start(dataDir, script, inChild, std::move(more));
        return Finish(*p);
    }
    // Waits until the trace holds `lines` lines.
    bool WaitForDumps(ChildProcess& p, size_t lines) {
        auto end = std::chrono::steady_clock::now() + kLimit;
        while (Count(ReadText(Path("trace.txt")), "\n") < lines) {
            if (p.Wait(milliseconds(0)) || std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(milliseconds(10));
        }
        return true;
    }

private:
    test::TempFolder folder_;
};

std::string Describe(const Outcome& r) {
    return "ended " + std::to_string(r.ended) + " code " + std::to_string(r.code) + " signal " +
           std::to_string(r.signal) + ": " + r.err;
}

// The output read by nobody, a file-size limit below the share picture, the terminal closed in
// the middle of a game: the run ends by itself with its result stored.
TEST(HostileSystem, SignalsOfTheSystemNeverCostTheResult) {
    struct Case {
        const char* what;
        std::function<void()> inChild;
        bool hangUp;  // the terminal closes once the result is shown
    };
    const Case cases[] = {
        {"stdout and stderr pipes that nobody reads, from the start",
         [] {
             int fds[2];
             if (pipe(fds) == 0) {
                 close(fds[0]);
                 dup2(fds[1], 1);
                 dup2(fds[1], 2);
             }
         },
         false},
        {"a file-size limit of 96 KiB",
         [] {
             rlimit limit{96 * 1024, 96 * 1024};
             setrlimit(RLIMIT_FSIZE, &limit);
         },
         false},
        {"the terminal closing (SIGHUP)", {}, true},
    };
    CrashScripts scripts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runs runs;
        std::string data = runs.Path("data");
        // A damaged store is said at start-up, before the first frame.
        fs::create_directories(data);
        std::ofstream(data + "/prefs.sqlite") << std::string(4096, 'x');
        std::string setup = scripts.Setup();
        if (c.hangUp) {
            setup = setup.substr(0, setup.rfind("quit\n")) + "frames 100000000\n";
        }
        auto p = runs.Start(data, setup, c.inChild);
        if (c.hangUp) {
            ASSERT_TRUE(runs.WaitForDumps(*p, 1));
            p->Kill(SIGHUP);
        }
        Outcome played = runs.Finish(*p);
        EXPECT_TRUE(played.ended && played.code == 0) << Describe(played);
        ASSERT_FALSE(played.dumps.empty()) << Describe(played);
        int64_t best = played.dumps.back()["best"];
        EXPECT_GT(best, 0);

        Outcome next = runs.Script(data, CrashScripts::Report());
        ASSERT_EQ(next.code, 0) << Describe(next);
        ASSERT_FALSE(next.dumps.empty());
        EXPECT_EQ(next.dumps[0]["best"], best);
        EXPECT_EQ(next.dumps[0]["guideStep"], 4);
    }
}

// The data folder on a disk with little room, or read-only: the run reads what is stored and
// plays on. Where there is room for a short log the new best is kept; a best that is not kept
// is never lost without the run saying so.
TEST(HostileSystem, AFullOrReadOnlyDiskReadsTheRecordAndKeepsWhatItCan) {
    struct Case {
        const char* what;
        size_t free;  // bytes left free, or 0 for a read-only disk
        bool keeps;
    };
    const Case cases[] = {
        {"a read-only data folder", 0, false},
        {"16 KiB free", 16 * 1024, false},
        {"96 KiB free", 96 * 1024, true},
    };
    CrashScripts scripts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runs runs;
        test::SmallDisk disk(runs.Path("disk"), 1024 * 1024);
        if (!disk.Mounted()) {
            GTEST_SKIP() << "no mount namespace for a small disk";
        }
        std::string data = disk.Folder() + "/data";
        Outcome setup = runs.Script(data, scripts.Setup());
        ASSERT_EQ(setup.code, 0) << Describe(setup);
        int64_t best = setup.dumps.back()["best"];
        if (c.free == 0) {
            ASSERT_TRUE(disk.MakeReadOnly());
        } else {
            disk.LeaveFree(c.free);
        }
        // Higher levels than the setup's game, each game's higher than the last: new bests, and
        // enough saves to grow a log that is not checkpointed short.
        Outcome played = runs.Script(data, scripts.Play(20, 4));
        EXPECT_EQ(played.code, 0) << Describe(played);
        ASSERT_GE(played.dumps.size(), 1u) << Describe(played);
        int64_t reached = played.dumps.back()["best"];
        EXPECT_GT(reached, best);

        Outcome next = runs.Script(data, CrashScripts::Report());
        ASSERT_EQ(next.code, 0) << Describe(next);
        ASSERT_FALSE(next.dumps.empty());
        EXPECT_EQ(next.dumps[0]["guideStep"], 4) << "started as a new player";
        int64_t kept = next.dumps[0]["best"];
        EXPECT_TRUE(kept == reached || kept == best) << kept;
        if (c.keeps) {
            EXPECT_EQ(kept, reached) << played.err;
        } else if (kept != reached) {
            // Never lost without a word.
            EXPECT_GT(Count(played.err, "not kept") + Count(played.err, "not be kept"), 0u)
                << played.err;
        }
    }
}

// A data folder named like an SQLite URI is a folder of that name: the store of the folder
// the name points into, in use by another run, is never opened through it.
TEST(HostileSystem, ADataFolderNamedLikeAUriIsAFolder) {
    Runs runs;
    CrashScripts scripts;
    std::string victim = runs.Path("victim");
    ASSERT_EQ(runs.Script(victim, scripts.Setup()).code, 0);
    std::string store = victim + "/prefs.sqlite";
    std::string before = ReadText(store);

    std::string folder = runs.Path("cwd");
    fs::create_directories(folder);
    Outcome r = runs.Script("file:" + store + "?x=", CrashScripts::Report(),
                            [folder] { (void)!chdir(folder.c_str()); });
    ASSERT_EQ(r.code, 0) << Describe(r);
    ASSERT_FALSE(r.dumps.empty());
    EXPECT_EQ(r.dumps[0]["best"], -1) << "read the other folder's store";
    EXPECT_EQ(ReadText(store), before);
    EXPECT_TRUE(fs::is_regular_file(folder + "/file:" + store + "?x=/prefs.sqlite"));
}

// Where the game writes a log of its own, a pipe nobody reads must not hold it up for ever.
TEST(HostileSystem, APipeInPlaceOfTheAnalyticsLogDoesNotHoldUpTheRun) {
    Runs runs;
    std::string data = runs.Path("data");
    fs::create_directories(data);
    ASSERT_EQ(mkfifo((data + "/analytics.log").c_str(), 0600), 0);
    // A change of theme is reported to analytics.
    auto p = runs.Start(data, "frames 30\nclick TopPanel.OnTheme\nseconds 0.5\ndump\nquit\n");
    bool ended = p->Wait(milliseconds(30000));
    if (!ended) {
        // Let it go: open the pipe for reading once, so the run can end.
        std::ifstream reader(data + "/analytics.log");
        p->Wait(kLimit);
    }
    EXPECT_TRUE(ended) << "the run hung on the pipe";
    Outcome r = runs.Finish(*p);
    EXPECT_EQ(r.code, 0) << Describe(r);
    EXPECT_EQ(r.dumps.size(), 1u);
}

// Output that cannot be written is an error of the run (exit 1, said once); an output named as
// a folder is bad input, like every other bad argument (exit 2).
TEST(HostileSystem, OutputThatCannotBeWrittenEndsTheRunWithAReason) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {"a trace on a full device", {"--trace", "/dev/full"}, 1, "/dev/full"},
        {"a host log that is a folder", {"--host-log", "/"}, 2, "host log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runs runs;
        Outcome r = runs.Script(runs.Path("data"), CrashScripts::Report(), {}, c.args);
        EXPECT_EQ(r.code, c.code) << Describe(r);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(Count(r.err, "merrow: "), 1u) << r.err;
    }
}

}  // namespace
