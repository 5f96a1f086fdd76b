// The services' two costs the player can feel: storing the player record with a saved board
// (every pause and every help stores it), in memory and on the desktop's SQLite file with its
// full synchronous writes; and the start-up sequence with the shipped text table and the
// build's clips, which must stay well under 50 ms.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "BuildSettings.h"
#include "app/GameState.h"
#include "engine/Engine.h"
#include "engine/SqlitePrefStore.h"
#include "host/DesktopHost.h"
#include "screens/UIManager.h"
#include "services/AudioSystem.h"
#include "services/GameUser.h"
#include "services/InitScript.h"
#include "services/Localization.h"
#include "services/Storage.h"

namespace {

void ResetStatics() {
    app::ResetGameState();
}

// A folder for the store files of one benchmark, removed at the end.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "merrow-bench-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        path_ = mkdtemp(buf.data()) ? buf.data() : "/tmp";
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// A record in the middle of a game on the 7 x 6 board, as a pause stores it.
void FillRecord(GameUser& r, int i) {
    r.guideStep = 4;
    r.bestRecord = 1234567;
    r.nowTheme = 2;
    r.lastGames.assign(42, 0);
    for (size_t c = 0; c < r.lastGames.size(); ++c) {
        r.lastGames[c] = static_cast<int32_t>((c * 7 + static_cast<size_t>(i)) % 12);
    }
    r.lastTime = 123.25f + static_cast<float>(i);
    r.lastRecord = 98765 + i;
    r.dateStr = "Thursday, 24 December 2026";
    r.lastTipTimes = 3;
    r.lastTipTimeCount = 1798110000;
    r.isNewGame = false;
}

void SaveRecord(benchmark::State& state, std::unique_ptr<engine::PrefStore> store) {
    ResetStatics();
    {
        engine::Engine e;
        e.SetPrefStore(std::move(store));
        Storage::Init(build::kStoreSalt);
        GameUser& r = GameUser::Instance();
        FillRecord(r, 0);
        GameUser::Save();
        int i = 0;
        int64_t allocations = bench::Allocations();
        for (auto _ : state) {
            r.lastRecord = 98765 + (++i);
            GameUser::Save();
        }
        state.counters["allocs/save"] =
            benchmark::Counter(static_cast<double>(bench::Allocations() - allocations) /
                               static_cast<double>(state.iterations()));
    }
    ResetStatics();
}

void BM_GameUserSave_Memory(benchmark::State& state) {
    SaveRecord(state, std::make_unique<engine::MemoryPrefStore>());
}
BENCHMARK(BM_GameUserSave_Memory)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_GameUserSave_Sqlite(benchmark::State& state) {
    ScratchDir dir;
    SaveRecord(state, std::make_unique<engine::SqlitePrefStore>(dir.Path() + "/prefs.sqlite"));
}
BENCHMARK(BM_GameUserSave_Sqlite)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond);

// InitAll on a second run: the store file holds the version, the sound switch and a record;
// the desktop host answers the language; the build's text table and clips are loaded.
void BM_Startup(benchmark::State& state) {
    ScratchDir dir;
    std::string file = dir.Path() + "/prefs.sqlite";
    {
        ResetStatics();
        engine::Engine e;
        e.SetPrefStore(std::make_unique<engine::SqlitePrefStore>(file));
        Storage::Init(build::kStoreSalt);
        Storage::WriteConfig(Storage::TypeSound, "true");
        FillRecord(GameUser::Instance(), 0);
        GameUser::Save();
    }
    size_t clips = 0;
    size_t keys = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetStatics();
        auto e = std::make_unique<engine::Engine>();
        e->platform.kind = engine::PlatformKind::Android;
        e->platform.dataPath = dir.Path();
        e->platform.persistentDataPath = dir.Path();
        e->SetPrefStore(std::make_unique<engine::SqlitePrefStore>(file));
        e->SetHost(std::make_unique<host::DesktopHost>("fr_FR", e->platform.kind, dir.Path()));
        e->resources.SetAssetRoots({MERROW_SOURCE_ASSETS});
        e->resources.SetSoundRoots({MERROW_BUILD_DIR});
        e->log.SetSink([](std::string_view) {});
        e->scene.Load();
        state.ResumeTiming();

        InitScript::InitAll();

        state.PauseTiming();
        clips = AudioSystem::allMusic.size();
        keys = Localization::getInstance().langData.size();
        e.reset();
        state.ResumeTiming();
    }
    ResetStatics();
    state.counters["clips"] = static_cast<double>(clips);
    state.counters["texts"] = static_cast<double>(keys);
}
BENCHMARK(BM_Startup)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
