#include "services/GameUser.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/Game.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "pieces/Dot.h"
#include "screens/GamePanel.h"
#include "screens/UIManager.h"
#include "services/InitScript.h"
#include "services/Storage.h"

namespace {

GameUser& Record() {
    static GameUser record;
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

// The shortest decimal that reads back as the same float, as a double: 0.1f is written as 0.1,
// not as the 17 digits of its exact double value.
double ShortestDouble(float value) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    double out = value;
    std::from_chars(buf, res.ptr, out);
    return out;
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
    j["lastTime"] = ShortestDouble(r.lastTime);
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
        Storage::WriteConfig(kBackupEntry, text);
        engine::Engine::Current().log.Write(
            "merrow: the stored player record could not be read; a new record is used and the "
            "old text is kept under '" +
            std::string(kBackupEntry) + "'");
        return false;
    }
    Record() = std::move(parsed);
    Record().CheckCompatible();
    return true;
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
    if (guideStep < 4) {
        return;
    }
    UIManager* ui = UIManager::selfInstance;
    Game* game = Game::main;
    if (!ui || !ui->gamePanel || !ui->gamePanel->Object().ActiveInHierarchy() || !game) {
        return;
    }
    // A board with an empty cell (never the case when the callers run) cannot be captured; the
    // record and the last good save are kept as they are rather than half overwritten.
    for (int x = 0; x < game->cellSizeX; ++x) {
        for (int y = 0; y < game->cellSizeY; ++y) {
            if (!game->DotAt(x, y)) {
                return;
            }
        }
    }
    lastGames.clear();
    lastTime = 0;
    lastRecord = 0;
    lastRecord = ui->gamePanel->targetScore;
    lastTime = ui->gamePanel->costTim;
    for (int x = 0; x < game->cellSizeX; ++x) {
        for (int y = 0; y < game->cellSizeY; ++y) {
            lastGames.push_back(game->DotAt(x, y)->numberLevel);
        }
    }
    Save();
}

void GameUser::ClearLastGameData() {
    lastGames.clear();
    lastTipTimes = 0;
    lastTipTimeCount = 0;
    lastTime = 0;
    lastRecord = 0;
    isNewGame = true;
}
