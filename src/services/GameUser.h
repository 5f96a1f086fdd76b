#pragma once
// The one persisted record of the player: best score, progress through the guided first game,
// theme choices, the rating prompt, the help cool-down and the unfinished game. Stored as one
// compact JSON object under the signed store entry "useInfo".

#include <cstdint>
#include <string>
#include <vector>

class GameUser {
public:
    // Fields in declaration order, which is also the order of the stored JSON keys.
    int32_t guideStep = 0;
    bool alreadyRate = false;
    int64_t bestRecord = -1;
    int32_t nowTheme = 0;
    bool forceTheme = false;
    bool forceChristmas = false;
    int32_t version = 2;
    std::vector<int32_t> lastGames;
    float lastTime = 0;
    int64_t lastRecord = 0;
    std::string dateStr;
    int32_t lastTipTimes = 0;
    int64_t lastTipTimeCount = 0;
    bool isNewGame = true;

    // The guided first game runs until guideStep reaches this many steps.
    static constexpr int32_t kGuideSteps = 4;

    // The one record.
    static GameUser& Instance();
    static void SetInstance(const GameUser& record);
    // A new record again (tests, and a fresh engine).
    static void ResetState();

    // Loads the stored record; false when none is stored. A stored record that carries a valid
    // signature but is not a record (not JSON, or a field of the wrong type) is not trusted: the
    // new record is used and the text is kept under an entry "useInfo.bad.<UTC time>" (once:
    // a text already kept is not kept again). A field outside its range is replaced by the
    // value of a new record; the other fields are kept.
    static bool ReadFromLocal();
    static constexpr const char* kBackupEntry = "useInfo.bad";
    // The texts of every kept backup (also of the single "useInfo.bad" of older builds).
    static std::vector<std::string> Backups();
    // Stores the one record.
    static void Save();

    void CheckCompatible();
    // Captures the running game into the record and stores it (only outside the guide, while
    // the game screen is shown and the board exists).
    void SaveLastGameData();
    // The unfinished game as its screen shows it: fills the board's levels column by column, the
    // score and the play time and returns true, or returns false and leaves them untouched when
    // there is no whole board on screen to capture. The game screen registers it.
    using BoardSnapshot = bool (*)(std::vector<int32_t>& levels, int64_t& score, float& time);
    static void SetBoardSnapshot(BoardSnapshot snapshot);
    // Forgets the unfinished game in memory; the caller stores the record.
    void ClearLastGameData();
};
