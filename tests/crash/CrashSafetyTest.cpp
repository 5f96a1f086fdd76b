// The real program killed (SIGKILL) at random moments of a long scripted game, and started
// again on the same data folder each time: the store must open, and the record must be one
// the game wrote (never a new record, never a lower best score, the saved board a full board
// of valid levels). And a store file that is truncated or overwritten: the game starts with
// defaults, keeps the damaged file aside and says so once. MERROW_CRASH_KILLS sets the number
// of kills (default 30).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BuildSettings.h"
#include "crash/ChildProcess.h"
#include "crash/CrashScripts.h"
#include "crash/TraceFile.h"
#include "engine/Engine.h"
#include "engine/PrefStore.h"
#include "engine/SqlitePrefStore.h"
#include "services/GameUser.h"
#include "services/Storage.h"
#include "support/BoardWorld.h"
#include "support/GameWorld.h"
#include "support/TextFiles.h"

namespace {

namespace fs = std::filesystem;
using test::Count;
using test::ReadText;
using Json = nlohmann::json;
using std::chrono::milliseconds;

constexpr milliseconds kRunLimit{120000};

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The copies of damaged stores kept in a data folder.
std::vector<std::string> Asides(const std::string& dataDir) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dataDir)) {
        if (entry.path().extension() == ".corrupt") {
            out.push_back(entry.path().string());
        }
    }
    return out;
}

// One run of the program on a data folder, with a script; its trace, stderr and end.
struct RunResult {
    std::vector<Json> dumps;
    std::string err;
    bool exited = false;
    int code = -1;
};

class Program {
public:
    explicit Program(std::string dataDir) : dataDir_(std::move(dataDir)) {}

    // Runs a script to its end.
    RunResult Script(const std::string& script) {
        RunResult r;
        ChildProcess p = Start(script);
        r.exited = p.Wait(kRunLimit);
        EXPECT_TRUE(r.exited) << "the program did not finish its script";
        r.code = p.ExitedWith(0) ? 0 : (p.ExitedWith(2) ? 2 : -1);
        Collect(r);
        return r;
    }
    // Runs a script and kills it after `delay`; false when the run ended on its own first.
    bool Kill(const std::string& script, milliseconds delay, RunResult& r) {
        ChildProcess p = Start(script);
        bool endedEarly = p.Wait(delay);
        p.Kill(SIGKILL);
        EXPECT_TRUE(p.Wait(kRunLimit));
        EXPECT_TRUE(p.KilledBy(SIGKILL) || p.ExitedWith(0))
            << "a run stopped by itself with status " << p.RawStatus() << ": "
            << ReadText(Path("err.txt"));
        Collect(r);
        return !endedEarly;
    }
    std::string Path(const std::string& name) const {
        return fs::path(dataDir_).parent_path().string() + "/" + name;
    }
    std::string Store() const { return dataDir_ + "/prefs.sqlite"; }

private:
    ChildProcess Start(const std::string& script) {
        WriteText(Path("script.txt"), script);
        fs::remove(Path("trace.txt"));
        return ChildProcess(
            {MERROW_BINARY, "--headless", "--seed", "5", "--size",
             std::to_string(CrashScripts::kWidth) + "x" + std::to_string(CrashScripts::kHeight),
             "--clock", "2026-11-10T10:00:00", "--data-dir", dataDir_, "--script",
             Path("script.txt"), "--trace", Path("trace.txt")},
            Path("out.txt"), Path("err.txt"));
    }
    void Collect(RunResult& r) {
        r.err = ReadText(Path("err.txt"));
        r.dumps = ReadTraceDumps(Path("trace.txt"));
    }

    std::string dataDir_;
};

// The stored record as the game would load it, read from a copy of the store (with its
// journal, which opening rolls back), so the program's own next start sees the files as the
// kill left them.
struct Stored {
    bool opened = false;
    bool damaged = false;
    bool signedRecord = false;
    bool parsed = false;
    GameUser record;
};

Stored ReadStored(const std::string& store, const std::string& scratch) {
    Stored s;
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        if (fs::exists(store + suffix)) {
            fs::copy_file(store + suffix, scratch + "/prefs.sqlite" + suffix);
        }
    }
    ResetGameStatics();
    {
        engine::Engine e;
        auto prefs = std::make_unique<engine::SqlitePrefStore>(scratch + "/prefs.sqlite");
        s.opened = prefs->IsOpen();
        s.damaged = prefs->RecoveredFromDamage();
        e.SetPrefStore(std::move(prefs));
        Storage::Init(build::kStoreSalt);
        s.signedRecord = !Storage::ReadConfig(Storage::TypeInfos, "").empty();
        s.parsed = GameUser::ReadFromLocal();
        s.record = GameUser::Instance();
    }
    ResetGameStatics();
    return s;
}

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// The kills are shared out over shards, each with its own data folder, so that a parallel
// ctest runs them side by side.
constexpr int kShards = 3;

class CrashSafetyKills : public testing::TestWithParam<int> {};

TEST_P(CrashSafetyKills, KilledAtRandomMomentsTheRecordSurvives) {
    const int total = EnvInt("MERROW_CRASH_KILLS", 30);
    const int kills = total / kShards + (GetParam() < total % kShards ? 1 : 0);
    test::TempFolder folder;
    std::string data = folder.Path() + "/data";
    Program program(data);
    CrashScripts scripts;

    RunResult setup = program.Script(scripts.Setup());
    ASSERT_EQ(setup.code, 0) << setup.err;
    ASSERT_FALSE(setup.dumps.empty());
    int64_t best = setup.dumps.back()["best"];
    ASSERT_GT(best, 0);
    ASSERT_EQ(setup.dumps.back()["guideStep"], 4);

    // How long a whole game of the long script takes here, so that the kills spread over the
    // start and the first few games.
    RunResult timing;
    auto t0 = std::chrono::steady_clock::now();
    timing = program.Script(scripts.Play(6, 2));
    ASSERT_EQ(timing.code, 0) << timing.err;
    auto perGame =
        std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - t0) / 2;
    best = std::max<int64_t>(best, timing.dumps.back()["best"]);

    std::mt19937 random(20261110 + static_cast<unsigned>(GetParam()));
    std::uniform_int_distribution<int64_t> when(0, 4 * perGame.count() + 50);
    int killed = 0, restarts = 0, lost = 0, gamesDone = 0;
    for (int i = 0; i < kills && !HasFatalFailure(); ++i) {
        SCOPED_TRACE("kill " + std::to_string(i + 1));
        RunResult r;
        if (program.Kill(scripts.Play(6 + i / 3, 12), milliseconds(when(random)), r)) {
            ++killed;
        }
        gamesDone += static_cast<int>(r.dumps.size());
        for (const Json& d : r.dumps) {
            best = std::max<int64_t>(best, d["best"]);
        }

        Stored s = ReadStored(program.Store(), folder.Path() + "/copy");
        RunResult report = program.Script(CrashScripts::Report());
        ++restarts;
        bool ok = s.opened && !s.damaged && s.signedRecord && s.parsed;
        EXPECT_TRUE(ok) << "opened " << s.opened << " damaged " << s.damaged << " signed "
                        << s.signedRecord << " parsed " << s.parsed;
        EXPECT_EQ(Count(report.err, "damaged"), 0u) << report.err;
        ok =
            ok && Count(report.err, "damaged") == 0 && report.code == 0 && report.dumps.size() == 2;
        if (ok) {
            const GameUser& u = s.record;
            const Json& menu = report.dumps[0];
            const Json& game = report.dumps[1];
            // Never a new record: the guide stays done, the rating prompt stays shown, and the
            // best score is at least every best any earlier run reported.
            bool kept = u.guideStep == 4 && u.alreadyRate && u.bestRecord >= best;
            EXPECT_TRUE(kept) << "guideStep " << u.guideStep << ", alreadyRate " << u.alreadyRate
                              << ", best " << u.bestRecord << " after " << best;
            best = std::max(best, u.bestRecord);
            // A saved board is a whole board of valid levels, and the game continues it.
            size_t cells = game["board"]["levels"].size();
            bool board = u.lastGames.empty() || u.lastGames.size() == cells;
            for (int32_t l : u.lastGames) {
                board = board && l >= 0 && l <= 61;
            }
            EXPECT_TRUE(board) << u.lastGames.size() << " saved cells";
            if (board && !u.lastGames.empty()) {
                board = game["board"]["levels"].get<std::vector<int>>() ==
                            std::vector<int>(u.lastGames.begin(), u.lastGames.end()) &&
                        game["score"] == u.lastRecord;
                EXPECT_TRUE(board) << "the continued game is not the saved one";
            }
            // The game reads the same record back.
            bool same = menu["best"] == u.bestRecord && menu["guideStep"] == u.guideStep;
            EXPECT_TRUE(same) << menu.dump();
            ok = kept && board && same;
        }
        if (!ok) {
            // What follows a lost record would only repeat the loss.
            ++lost;
            break;
        }
    }
    // One line per shard, for scripts/soak to add up; a run that ended before its kill came
    // counts as a run but not as a kill.
    std::printf("crash: runs %d kills %d restarts %d lost %d games-in-killed-runs %d\n", kills,
                killed, restarts, lost, gamesDone);
    EXPECT_EQ(lost, 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, CrashSafetyKills, testing::Range(0, kShards));

// How a store file can be damaged, and whether the damage can be seen: a file of length 0 is a
// valid, empty store to SQLite.
struct Damage {
    const char* name;
    void (*apply)(const std::string& path);
    bool detectable;
};

void Garbage(const std::string& path, size_t from, size_t length) {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(from));
    std::mt19937 random(7);
    for (size_t i = 0; i < length; ++i) {
        f.put(static_cast<char>(random() & 0xFF));
    }
}

const Damage kDamages[] = {
    {"truncated to half", [](const std::string& p) { fs::resize_file(p, fs::file_size(p) / 2); },
     true},
    {"truncated inside the header", [](const std::string& p) { fs::resize_file(p, 60); }, true},
    {"truncated to nothing", [](const std::string& p) { fs::resize_file(p, 0); }, false},
    {"garbage over the whole file",
     [](const std::string& p) { Garbage(p, 0, static_cast<size_t>(fs::file_size(p))); }, true},
    {"garbage after the header",
     [](const std::string& p) { Garbage(p, 100, static_cast<size_t>(fs::file_size(p)) - 100); },
     true},
    {"garbage over the header", [](const std::string& p) { Garbage(p, 0, 100); }, true},
};

TEST(CrashSafety, ADamagedStoreIsKeptAsideAndTheGameStartsWithDefaults) {
    CrashScripts scripts;
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        test::TempFolder folder;
        std::string data = folder.Path() + "/data";
        Program program(data);
        ASSERT_EQ(program.Script(scripts.Setup()).code, 0);
        damage.apply(program.Store());
        std::string damaged = ReadText(program.Store());

        RunResult first = program.Script(CrashScripts::Report());
        ASSERT_EQ(first.code, 0) << first.err;
        ASSERT_EQ(first.dumps.size(), 2u);
        // Defaults: the guide from its start, no best score.
        EXPECT_EQ(first.dumps[0]["guideStep"], 0);
        EXPECT_EQ(first.dumps[0]["best"], -1);
        EXPECT_EQ(Count(first.err, "damaged"), damage.detectable ? 1u : 0u) << first.err;
        std::vector<std::string> asides = Asides(data);
        ASSERT_EQ(asides.size(), damage.detectable ? 1u : 0u);
        std::string aside = damage.detectable ? asides[0] : "";
        if (damage.detectable) {
            EXPECT_EQ(ReadText(aside), damaged) << "the damaged file was not kept as it was";
        }

        // The fresh store works: the next start finds it whole, and says nothing.
        RunResult second = program.Script(CrashScripts::Report());
        EXPECT_EQ(second.code, 0);
        EXPECT_EQ(Count(second.err, "damaged"), 0u) << second.err;
        if (damage.detectable) {
            EXPECT_EQ(ReadText(aside), damaged);
        }
        EXPECT_EQ(Asides(data).size(), damage.detectable ? 1u : 0u);
    }
}

}  // namespace
