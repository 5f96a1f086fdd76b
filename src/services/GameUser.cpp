#include "services/GameUser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/FloatText.h"
#include "services/InitScript.h"
#include "services/Storage.h"

namespace {

GameUser::BoardSnapshot& Snapshot() {
    static thread_local GameUser::BoardSnapshot snapshot = nullptr;
    return snapshot;
}

GameUser& Record() {
    static thread_local GameUser record;
    return record;
}

using Json = nlohmann::ordered_json;

template <typename T>
bool ReadInt(const Json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end()) {
        return true;
    }
    if (!it->is_number_integer()) {
        return false;
    }
    if (it->is_number_unsigned()) {
        auto v = it->get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) {
            return false;
        }
        out = static_cast<T>(v);
        return true;
    }
    auto v = it->get<int64_t>();
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) {
        return false;
    }
    out = static_cast<T>(v);
    return true;
}

bool ReadBool(const Json& j, const char* key, bool& out) {
    auto it = j.find(key);
    if (it == j.end()) {
        return true;
    }
    if (!it->is_boolean()) {
        return false;
    }
    out = it->get<bool>();
    return true;
}

// Parses a stored record; keys it does not know are ignored and missing keys keep the values
// of a new record. False when the text is not a record (not JSON, or a field of the wrong type).
bool Parse(const std::string& text, GameUser& out) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        return false;
    }
    GameUser r;
    bool ok =
        ReadInt(j, "guideStep", r.guideStep) && ReadBool(j, "alreadyRate", r.alreadyRate) &&
        ReadInt(j, "bestRecord", r.bestRecord) && ReadInt(j, "nowTheme", r.nowTheme) &&
        ReadBool(j, "forceTheme", r.forceTheme) &&
        ReadBool(j, "forceChristmas", r.forceChristmas) && ReadInt(j, "version", r.version) &&
        ReadInt(j, "lastRecord", r.lastRecord) && ReadInt(j, "lastTipTimes", r.lastTipTimes) &&
        ReadInt(j, "lastTipTimeCount", r.lastTipTimeCount) && ReadBool(j, "isNewGame", r.isNewGame);
    if (!ok) {
        return false;
    }
    if (auto it = j.find("lastTime"); it != j.end()) {
        if (!it->is_number()) {
            return false;
        }
        double t = it->get<double>();
        // Any number that rounds to a finite float is one: the shortest text of the largest
        // float, which Save writes, reads as a double just above it. The limit is half-way from
        // the largest float to 2^128; from there on the float is infinite.
        constexpr double kFloatLimit = 0x1.ffffffp+127;
        if (!(std::fabs(t) < kFloatLimit)) {
            return false;
        }
        r.lastTime = static_cast<float>(t);
    }
    if (auto it = j.find("dateStr"); it != j.end()) {
        if (!it->is_string()) {
            return false;
        }
        r.dateStr = it->get<std::string>();
    }
    if (auto it = j.find("lastGames"); it != j.end()) {
        if (!it->is_array()) {
            return false;
        }
        r.lastGames.clear();
        r.lastGames.reserve(it->size());
        for (const Json& v : *it) {
            if (!v.is_number_integer() ||
                (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t{INT32_MAX})) {
                return false;
            }
            auto n = v.get<int64_t>();
            if (n < std::numeric_limits<int32_t>::min() ||
                n > std::numeric_limits<int32_t>::max()) {
                return false;
            }
            r.lastGames.push_back(static_cast<int32_t>(n));
        }
    }
    out = std::move(r);
    return true;
}

// A record written by the game holds each field within its range; a value outside it (a signed
// record from an older or faulty build) is replaced as a new record would have it, one field at
// a time, so the rest of the record is kept. Dot levels are checked where the board is filled,
// and the theme where the number of themes is known.
void KeepInRange(GameUser& r) {
    const GameUser fresh;
    if (r.guideStep < 0) {
        r.guideStep = fresh.guideStep;
    }
    if (r.bestRecord < -1) {
        r.bestRecord = fresh.bestRecord;
    }
    if (r.nowTheme < 0) {
        r.nowTheme = fresh.nowTheme;
    }
    if (!(r.lastTime >= 0)) {
        r.lastTime = fresh.lastTime;
    }
    if (r.lastRecord < 0) {
        r.lastRecord = fresh.lastRecord;
    }
    if (r.lastTipTimes < 0) {
        r.lastTipTimes = fresh.lastTipTimes;
    }
    if (r.lastTipTimeCount < 0) {
        r.lastTipTimeCount = fresh.lastTipTimeCount;
    }
}

// "20261224T100000Z": the moment in the name of a backup entry.
std::string Stamp(const engine::CivilTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02dZ", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

// The entry names of every kept backup ("useInfo.bad", then "useInfo.bad.<time>").
std::vector<std::string> BackupEntries() {
    std::vector<std::string> out;
    const std::string prefix = std::string("key_") + GameUser::kBackupEntry;
    for (const std::string& key : engine::Engine::Current().prefs().Keys()) {
        bool signature = key.size() >= 2 && key.compare(key.size() - 2, 2, "_s") == 0;
        bool ours = key == prefix || key.rfind(prefix + ".", 0) == 0;
        if (ours && !signature) {
            out.push_back(key.substr(4));
        }
    }
    return out;
}

// Keeps `text` in a backup entry of its own, named after the moment, unless a backup already
// holds it: a record that stays unreadable is kept once, not written again at every start.
void KeepBackup(const std::string& text) {
    std::vector<std::string> entries = BackupEntries();
    for (const std::string& entry : entries) {
        if (Storage::ReadConfig(entry, "") == text) {
            return;
        }
    }
    engine::Engine& e = engine::Engine::Current();
    std::string base = std::string(GameUser::kBackupEntry) + "." + Stamp(e.clock.UtcNow());
    std::string entry = base;
    for (int n = 2; std::find(entries.begin(), entries.end(), entry) != entries.end(); ++n) {
        entry = base + "-" + std::to_string(n);
    }
    Storage::WriteConfig(entry, text);
}

std::string ToJson(const GameUser& r) {
    Json j;
    j["guideStep"] = r.guideStep;
    j["alreadyRate"] = r.alreadyRate;
    j["bestRecord"] = r.bestRecord;
    j["nowTheme"] = r.nowTheme;
    j["forceTheme"] = r.forceTheme;
    j["forceChristmas"] = r.forceChristmas;
    j["version"] = r.version;
    j["lastGames"] = r.lastGames;
    j["lastTime"] = engine::ShortestDouble(r.lastTime);
    j["lastRecord"] = r.lastRecord;
    j["dateStr"] = r.dateStr;
    j["lastTipTimes"] = r.lastTipTimes;
    j["lastTipTimeCount"] = r.lastTipTimeCount;
    j["isNewGame"] = r.isNewGame;
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

GameUser& GameUser::Instance() {
    return Record();
}

void GameUser::SetInstance(const GameUser& record) {
    Record() = record;
}

void GameUser::ResetState() {
    Record() = GameUser();
    Snapshot() = nullptr;
}

bool GameUser::ReadFromLocal() {
    std::string text = Storage::ReadConfig(Storage::TypeInfos, "");
    if (text.empty()) {
        return false;
    }
    GameUser parsed;
    if (!Parse(text, parsed)) {
        // Signed by us but unreadable: start afresh, but keep the text, so a bad update never
        // silently throws a player's progress away. The entry "useInfo" itself is left as it is
        // until the game next saves.
        Record() = GameUser();
        KeepBackup(text);
        engine::Engine::Current().log.Write(
            "merrow: the stored player record could not be read; a new record is used and the "
            "old text is kept under '" +
            std::string(kBackupEntry) + ".<time>'");
        return false;
    }
    KeepInRange(parsed);
    Record() = std::move(parsed);
    Record().CheckCompatible();
    return true;
}

std::vector<std::string> GameUser::Backups() {
    std::vector<std::string> out;
    for (const std::string& entry : BackupEntries()) {
        std::string text = Storage::ReadConfig(entry, "");
        if (!text.empty()) {
            out.push_back(std::move(text));
        }
    }
    return out;
}

void GameUser::Save() {
    Storage::WriteConfig(Storage::TypeInfos, ToJson(Record()));
}

void GameUser::CheckCompatible() {
    if (version != InitScript::version) {
        version = InitScript::version;
        Save();
    }
}

void GameUser::SaveLastGameData() {
    if (guideStep < kGuideSteps) {
        return;
    }
    BoardSnapshot snapshot = Snapshot();
    if (!snapshot || !snapshot(lastGames, lastRecord, lastTime)) {
        return;
    }
    Save();
}

void GameUser::SetBoardSnapshot(BoardSnapshot snapshot) {
    Snapshot() = snapshot;
}

void GameUser::ClearLastGameData() {
    lastGames.clear();
    lastTipTimes = 0;
    lastTipTimeCount = 0;
    lastTime = 0;
    lastRecord = 0;
    isNewGame = true;
}
