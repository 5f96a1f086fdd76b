// The player record as the game reads it at start-up: the input is stored, correctly signed,
// under the record's entry, so the JSON reader (not the signature check) decides. A record that
// reads must save and read back to the same fields and the same text; one that does not must
// leave a new record and keep the text aside, once. A record that reads holds every field within
// its range.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "engine/Engine.h"
#include "engine/PrefStore.h"
#include "services/GameUser.h"
#include "services/InitScript.h"
#include "services/Storage.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "PlayerRecordFuzz: %s\n", what);
        std::abort();
    }
}

bool Same(const GameUser& a, const GameUser& b) {
    return a.guideStep == b.guideStep && a.alreadyRate == b.alreadyRate &&
           a.bestRecord == b.bestRecord && a.nowTheme == b.nowTheme &&
           a.forceTheme == b.forceTheme && a.forceChristmas == b.forceChristmas &&
           a.version == b.version && a.lastGames == b.lastGames && a.lastTime == b.lastTime &&
           a.lastRecord == b.lastRecord && a.dateStr == b.dateStr &&
           a.lastTipTimes == b.lastTipTimes && a.lastTipTimeCount == b.lastTipTimeCount &&
           a.isNewGame == b.isNewGame;
}

// One engine for the whole run: its store is in memory and only the record's entries change.
engine::Engine& TheEngine() {
    static const std::unique_ptr<engine::Engine> e = [] {
        auto made = std::make_unique<engine::Engine>();
        made->log.SetSink([](std::string_view) {});
        return made;
    }();
    return *e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& e = TheEngine();
    engine::PrefStore& store = e.prefs();
    GameUser::ResetState();
    InitScript::ResetState();
    // As start-up does: the mixing key, then the version entry.
    Storage::Init(build::kStoreSalt);

    const std::string text(reinterpret_cast<const char*>(data), size);
    // Backups of earlier inputs go, so each input's own is checked and the store stays small.
    if (auto* memory = dynamic_cast<engine::MemoryPrefStore*>(&store)) {
        std::erase_if(memory->Raw(),
                      [](const auto& kv) { return kv.first.starts_with("key_useInfo.bad"); });
    }
    Storage::WriteConfig(Storage::TypeInfos, text);
    Check(Storage::ReadConfig(Storage::TypeInfos, "\x01") == text, "a signed value reads back");

    const GameUser fresh;
    if (!GameUser::ReadFromLocal()) {
        Check(Same(GameUser::Instance(), fresh), "a record that does not read is not new");
        if (!text.empty()) {
            Check(GameUser::Backups() == std::vector<std::string>{text},
                  "the unreadable text is not kept aside once");
            // A second start with the same record keeps no second copy.
            Check(!GameUser::ReadFromLocal() && GameUser::Backups().size() == 1,
                  "an unreadable record is kept again at the next start");
        }
        return 0;
    }
    Check(GameUser::Instance().version == InitScript::version, "the version is not brought up");
    {
        const GameUser& r = GameUser::Instance();
        Check(r.guideStep >= 0 && r.bestRecord >= -1 && r.nowTheme >= 0 && r.lastTime >= 0 &&
                  r.lastRecord >= 0 && r.lastTipTimes >= 0 && r.lastTipTimeCount >= 0,
              "a loaded record holds a value outside its field's range");
    }

    const GameUser first = GameUser::Instance();
    GameUser::Save();
    const std::string saved = Storage::ReadConfig(Storage::TypeInfos, "");

    GameUser::ResetState();
    Check(GameUser::ReadFromLocal(), "a saved record does not read back");
    Check(Same(GameUser::Instance(), first), "a saved record reads back different");

    GameUser::Save();
    Check(Storage::ReadConfig(Storage::TypeInfos, "") == saved, "a second save writes other text");
    return 0;
}
