// The player record as the game reads it at start-up: the input is stored, correctly signed,
// under the record's entry, so the JSON reader (not the signature check) decides. A record that
// reads must save and read back to the same fields and the same text; one that does not must
// leave a new record and keep the text aside.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "BuildSettings.h"
#include "engine/Engine.h"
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
    store.Set({{"key_useInfo.bad", ""}, {"key_useInfo.bad_s", ""}});
    Storage::WriteConfig(Storage::TypeInfos, text);
    Check(Storage::ReadConfig(Storage::TypeInfos, "\x01") == text, "a signed value reads back");

    const GameUser fresh;
    if (!GameUser::ReadFromLocal()) {
        Check(Same(GameUser::Instance(), fresh), "a record that does not read is not new");
        if (!text.empty()) {
            Check(Storage::ReadConfig(GameUser::kBackupEntry, "\x01") == text,
                  "the unreadable text is not kept aside");
        }
        return 0;
    }
    Check(GameUser::Instance().version == InitScript::version, "the version is not brought up");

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
