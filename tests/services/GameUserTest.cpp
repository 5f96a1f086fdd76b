/*
 * Checks how the player's record and the game in progress are saved, read back and repaired.
 * GameUser::Save turns the one shared instance into JSON and hands it to Storage, which keeps it
 * in the preference store; ReadFromLocal goes the other way. Tests therefore call ResetState
 * between the two, so that values found afterwards come from the store and not from memory. Text
 * written with Storage::WriteConfig counts as genuine, whereas text put straight into the store's
 * raw entries does not, and the two lead to different outcomes. Storage::Init has to run before
 * either direction is used.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BuildSettings.h"
#include "engine/SqlitePrefStore.h"
#include "services/GameUser.h"
#include "services/Storage.h"
#include "support/ServiceFixture.h"

namespace {

class GameUserTest : public ServiceFixture {
protected:
    GameUserTest() { Storage::Init(build::kStoreSalt); }
    // The fallback is not JSON, so a missing entry can't be taken for a stored record.
    std::string StoredRecord() { return Storage::ReadConfig(Storage::TypeInfos, "<none>"); }
};

// A record with every field away from its new value.
GameUser FullRecord() {
    GameUser r;
    r.guideStep = 4;
    r.alreadyRate = true;
    // Too large for 32 bits, so a narrowing anywhere between the field and the JSON would show.
    r.bestRecord = 123456789012;
    r.nowTheme = 3;
    r.forceTheme = true;
    r.forceChristmas = true;
    // The current version, so that reading this record back triggers no upgrade.
    r.version = 2;
    r.lastGames = {0, 1, 2, 10};
    r.lastTime = 12.5f;
    r.lastRecord = 77;
    r.dateStr = "Sunday, 20 December 2026";
    r.lastTipTimes = 2;
    r.lastTipTimeCount = 1700000000;
    r.isNewGame = false;
    return r;
}

// Compares field by field so that a failure names the field. A field added to GameUser has to be
// added here and in FullRecord, or these tests won't notice when it is lost. Floats are compared
// exactly, since the stored text must give back the same value.
void ExpectSameRecord(const GameUser& a, const GameUser& b) {
    EXPECT_EQ(a.guideStep, b.guideStep);
    EXPECT_EQ(a.alreadyRate, b.alreadyRate);
    EXPECT_EQ(a.bestRecord, b.bestRecord);
    EXPECT_EQ(a.nowTheme, b.nowTheme);
    EXPECT_EQ(a.forceTheme, b.forceTheme);
    EXPECT_EQ(a.forceChristmas, b.forceChristmas);
    EXPECT_EQ(a.version, b.version);
    EXPECT_EQ(a.lastGames, b.lastGames);
    EXPECT_EQ(a.lastTime, b.lastTime);
    EXPECT_EQ(a.lastRecord, b.lastRecord);
    EXPECT_EQ(a.dateStr, b.dateStr);
    EXPECT_EQ(a.lastTipTimes, b.lastTipTimes);
    EXPECT_EQ(a.lastTipTimeCount, b.lastTipTimeCount);
    EXPECT_EQ(a.isNewGame, b.isNewGame);
}

TEST_F(GameUserTest, FirstRunKeepsTheNewRecordAndStoresNothing) {
    EXPECT_FALSE(GameUser::ReadFromLocal());
    const GameUser& r = GameUser::Instance();
    EXPECT_EQ(r.bestRecord, -1);
    EXPECT_TRUE(r.isNewGame);
    EXPECT_EQ(r.version, 2);
    EXPECT_TRUE(r.lastGames.empty());
    // Reading must not write: a first run leaves the store without an entry until something is
    // saved.
    EXPECT_FALSE(store->Has("key_useInfo"));
}

TEST_F(GameUserTest, StoredAsCompactJsonInDeclarationOrder) {
    GameUser::SetInstance(FullRecord());
    GameUser::Save();
    // Pins the exact text, so renaming or reordering a field fails here even though a round trip
    // would still pass.
    EXPECT_EQ(StoredRecord(),
              "{\"guideStep\":4,\"alreadyRate\":true,\"bestRecord\":123456789012,\"nowTheme\":3,"
              "\"forceTheme\":true,\"forceChristmas\":true,\"version\":2,\"lastGames\":[0,1,2,"
              "10],\"lastTime\":12.5,\"lastRecord\":77,\"dateStr\":\"Sunday, 20 December 2026\","
              "\"lastTipTimes\":2,\"lastTipTimeCount\":1700000000,\"isNewGame\":false}");

    // A play time is written as the shortest number that reads back as the same float.
    GameUser::Instance().lastTime = 0.1f;
    GameUser::Save();
    // The comma after 0.1 matters: the float widened to a double would print as 0.10000000149...,
    // which this search doesn't match.
    EXPECT_NE(StoredRecord().find("\"lastTime\":0.1,"), std::string::npos) << StoredRecord();
}

TEST_F(GameUserTest, RoundTripKeepsEveryField) {
    GameUser written = FullRecord();
    // A value with no exact binary form, and below it a string with quotes, a backslash and a
    // three-byte UTF-8 character, all of which must come through the escaping unchanged.
    written.lastTime = 83.37f;
    written.dateStr = "Zaterdag \"quoted\" \\ \xE6\x97\xA5";
    GameUser::SetInstance(written);
    GameUser::Save();
    GameUser::ResetState();
    ASSERT_TRUE(GameUser::ReadFromLocal());
    ExpectSameRecord(GameUser::Instance(), written);
}

TEST_F(GameUserTest, AnOlderVersionIsLoadedAndStoredAgainAsTheCurrentOne) {
    GameUser old = FullRecord();
    old.version = 1;
    GameUser::SetInstance(old);
    GameUser::Save();
    // Shows that Save writes the version as it stands, so the upgrade seen below is the work of
    // ReadFromLocal.
    ASSERT_NE(StoredRecord().find("\"version\":1,"), std::string::npos);
    GameUser::ResetState();

    ASSERT_TRUE(GameUser::ReadFromLocal());
    GameUser expected = FullRecord();
    ExpectSameRecord(GameUser::Instance(), expected);
    // No Save was called since the reset, so the new version in the store was written by the read
    // itself.
    EXPECT_NE(StoredRecord().find("\"version\":2,"), std::string::npos) << StoredRecord();
}

TEST_F(GameUserTest, MissingKeysKeepTheValuesOfANewRecord) {
    Storage::WriteConfig(Storage::TypeInfos,
                         "{\"guideStep\":4,\"bestRecord\":99,\"somethingNew\":[1,{\"a\":2}]}");
    // The unknown key is skipped with its nested value, and the absent version is filled in like
    // any other missing field.
    ASSERT_TRUE(GameUser::ReadFromLocal());
    GameUser expected;
    expected.guideStep = 4;
    expected.bestRecord = 99;
    ExpectSameRecord(GameUser::Instance(), expected);
}

TEST_F(GameUserTest, ASignedRecordThatIsNotARecordIsKeptAsideAndANewOneUsed) {
    // Three kinds of bad text: broken JSON, valid JSON that is no object, and objects with a field
    // of the wrong type or a number that doesn't fit. Among the last, 4294967296 is 2^32 and too
    // large for an int, 1e300 is beyond a float, and -9223372036854775809 is one below the
    // smallest 64-bit integer. One such field rejects the whole record.
    const char* texts[] = {
        "not json",
        "{\"guideStep\":4",
        "[]",
        "5",
        "\"text\"",
        "null",
        "{\"guideStep\":\"4\"}",
        "{\"guideStep\":4294967296}",
        "{\"bestRecord\":1.5}",
        "{\"alreadyRate\":1}",
        "{\"isNewGame\":null}",
        "{\"lastTime\":\"0\"}",
        "{\"lastTime\":1e300}",
        "{\"dateStr\":5}",
        "{\"lastGames\":{}}",
        "{\"lastGames\":[1,\"x\"]}",
        "{\"lastGames\":[1,2.5]}",
        "{\"lastGames\":[18446744073709551615]}",
        "{\"lastTipTimeCount\":-9223372036854775809}",
    };
    for (const char* text : texts) {
        Storage::WriteConfig(Storage::TypeInfos, text);
        Storage::WriteConfig(GameUser::kBackupEntry, "");
        // Memory is filled with other values first, so the comparison below proves that a failed
        // read puts a new record in place and doesn't just leave the old instance alone.
        GameUser::SetInstance(FullRecord());
        EXPECT_FALSE(GameUser::ReadFromLocal()) << text;
        ExpectSameRecord(GameUser::Instance(), GameUser());
        std::vector<std::string> kept = GameUser::Backups();
        EXPECT_NE(std::find(kept.begin(), kept.end(), text), kept.end()) << text;
        EXPECT_EQ(StoredRecord(), text) << "the stored text stays until the next save";
        // The game goes on with the new record, and the next save replaces the bad one.
        GameUser::Instance().bestRecord = 5;
        GameUser::Save();
        GameUser::ResetState();
        // The new record is saved and read normally, so one bad text doesn't block later saves.
        EXPECT_TRUE(GameUser::ReadFromLocal()) << text;
        EXPECT_EQ(GameUser::Instance().bestRecord, 5) << text;
    }
}

TEST_F(GameUserTest, AnUnreadableRecordIsKeptOnceAndEachOtherOneBesideIt) {
    Storage::WriteConfig(Storage::TypeInfos, "{\"guideStep\":\"first\"}");
    EXPECT_FALSE(GameUser::ReadFromLocal());
    // A copy of the entries, not a reference, so the comparison after the second read is between
    // two moments.
    auto entries = store->Raw();
    // A second start with the same unreadable record changes nothing.
    EXPECT_FALSE(GameUser::ReadFromLocal());
    EXPECT_EQ(store->Raw(), entries);
    EXPECT_EQ(GameUser::Backups(), std::vector<std::string>{"{\"guideStep\":\"first\"}"});

    // Another unreadable record, in the same second: a backup of its own beside the first.
    Storage::WriteConfig(Storage::TypeInfos, "{\"guideStep\":\"second\"}");
    EXPECT_FALSE(GameUser::ReadFromLocal());
    std::vector<std::string> kept = GameUser::Backups();
    // Sorted because the order in which Backups returns its texts is not what is being checked.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"{\"guideStep\":\"first\"}",
                                              "{\"guideStep\":\"second\"}"}));
}

// A signed record with one value outside its field's range: that value becomes the one of a new
// record, every other field is kept as stored.
TEST_F(GameUserTest, AValueOutOfRangeIsReplacedAndTheRestOfTheRecordKept) {
    // One replacement in the stored JSON: the piece to find, the piece to put there, and a
    // function that makes the same change to the expected record. The lambdas capture nothing,
    // which lets them convert to plain function pointers.
    struct Case {
        const char* stored;
        const char* replaced;
        void (*expect)(GameUser&);
    };
    // The numbers here have the right type and fit it, but are too low, so only that field is
    // reset. The lowest value allowed is 0 for most fields and -1 for bestRecord: -2 comes back as
    // -1, while a stored -1 is simply kept.
    const Case cases[] = {
        {"\"guideStep\":4", "\"guideStep\":-1", [](GameUser& r) { r.guideStep = 0; }},
        {"\"guideStep\":4", "\"guideStep\":-2147483648", [](GameUser& r) { r.guideStep = 0; }},
        {"\"bestRecord\":123456789012", "\"bestRecord\":-2",
         [](GameUser& r) { r.bestRecord = -1; }},
        {"\"bestRecord\":123456789012", "\"bestRecord\":-9223372036854775808",
         [](GameUser& r) { r.bestRecord = -1; }},
        {"\"nowTheme\":3", "\"nowTheme\":-1", [](GameUser& r) { r.nowTheme = 0; }},
        {"\"lastTime\":12.5", "\"lastTime\":-0.5", [](GameUser& r) { r.lastTime = 0; }},
        {"\"lastRecord\":77", "\"lastRecord\":-1", [](GameUser& r) { r.lastRecord = 0; }},
        {"\"lastTipTimes\":2", "\"lastTipTimes\":-3", [](GameUser& r) { r.lastTipTimes = 0; }},
        {"\"lastTipTimeCount\":1700000000", "\"lastTipTimeCount\":-1",
         [](GameUser& r) { r.lastTipTimeCount = 0; }},
        // The edges of the ranges are values like any other.
        {"\"bestRecord\":123456789012", "\"bestRecord\":-1",
         [](GameUser& r) { r.bestRecord = -1; }},
        {"\"guideStep\":4", "\"guideStep\":2147483647",
         [](GameUser& r) { r.guideStep = 2147483647; }},
    };
    GameUser::SetInstance(FullRecord());
    GameUser::Save();
    const std::string full = StoredRecord();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replaced);
        std::string text = full;
        size_t at = text.find(c.stored);
        // The pieces repeat FullRecord's values. If those change, the search fails here, where an
        // unaltered record would otherwise be tested.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(c.stored).size(), c.replaced);
        Storage::WriteConfig(Storage::TypeInfos, text);
        GameUser::ResetState();
        ASSERT_TRUE(GameUser::ReadFromLocal());
        GameUser expected = FullRecord();
        c.expect(expected);
        ExpectSameRecord(GameUser::Instance(), expected);
    }
}

TEST_F(GameUserTest, ATamperedRecordIsIgnoredAndNotKept) {
    GameUser::SetInstance(FullRecord());
    GameUser::Save();
    // Written past Storage, so the text is well-formed JSON but not accepted as a stored record.
    // The read returns false and, unlike with the unreadable texts above, makes no backup.
    store->Raw()["key_useInfo"] = "{\"bestRecord\":999999999}";
    GameUser::ResetState();
    EXPECT_FALSE(GameUser::ReadFromLocal());
    EXPECT_EQ(GameUser::Instance().bestRecord, -1);
    EXPECT_FALSE(store->Has("key_useInfo.bad"));
}

TEST_F(GameUserTest, ClearLastGameDataForgetsTheGameOnlyInMemory) {
    GameUser::SetInstance(FullRecord());
    GameUser::Save();
    GameUser& r = GameUser::Instance();
    r.ClearLastGameData();
    EXPECT_TRUE(r.lastGames.empty());
    EXPECT_EQ(r.lastTipTimes, 0);
    EXPECT_EQ(r.lastTipTimeCount, 0);
    EXPECT_EQ(r.lastTime, 0);
    EXPECT_EQ(r.lastRecord, 0);
    EXPECT_TRUE(r.isNewGame);
    EXPECT_EQ(r.bestRecord, 123456789012) << "the rest of the record stays";
    // The store still holds the old board here; only the Save below carries the clearing over, so
    // a restart before it would bring the game back.
    EXPECT_NE(StoredRecord().find("\"lastGames\":[0,1,2,10]"), std::string::npos);
    GameUser::Save();
    EXPECT_NE(StoredRecord().find("\"lastGames\":[]"), std::string::npos);
}

// The board of a running game, 7 columns of 6 rows on a 720 x 1280 canvas.
class SavedGameTest : public testing::Test {
protected:
    // The members are built before this body runs, so the board's world already exists when
    // Storage is set up.
    SavedGameTest() {
        Storage::Init(build::kStoreSalt);
        world.Settle();
        levels.resize(world.Cells());
        for (size_t i = 0; i < levels.size(); ++i) {
            // Neighbouring cells differ, so a board saved in another order doesn't compare equal.
            levels[i] = static_cast<int32_t>(i % 13);
        }
        world.SetLevels(levels);
        world.panel->targetScore = 4321;
        world.panel->costTim = 65.5f;
    }
    std::string StoredRecord() { return Storage::ReadConfig(Storage::TypeInfos, "<none>"); }

    BoardWorld world;
    std::vector<int32_t> levels;
};

TEST_F(SavedGameTest, CapturesTheBoardColumnByColumn) {
    ASSERT_EQ(world.game->cellSizeX, 7);
    ASSERT_EQ(world.game->cellSizeY, 6);
    GameUser& r = GameUser::Instance();
    r.guideStep = 4;
    r.SaveLastGameData();
    ASSERT_EQ(r.lastGames.size(), 42u);
    EXPECT_EQ(r.lastGames, levels);
    // Cells are stored column after column, at x * 6 + y: column 2, row 3 is 2 * 6 + 3 = 15, with
    // level 15 % 13 = 2. Stored row by row, the cell would be at 3 * 7 + 2 = 23, where the level
    // is 10.
    EXPECT_EQ(r.lastGames[15], world.game->DotAt(2, 3)->numberLevel);
    EXPECT_EQ(r.lastRecord, 4321);
    EXPECT_EQ(r.lastTime, 65.5f);
    GameUser::ResetState();
    ASSERT_TRUE(GameUser::ReadFromLocal());
    EXPECT_EQ(GameUser::Instance().lastGames, levels);
}

TEST_F(SavedGameTest, AGoneGameScreenCapturesNothing) {
    GameUser& r = GameUser::Instance();
    // At this step a game can be saved, so the missing screen is the only thing that stops it.
    r.guideStep = 4;
    world.panelGo->Destroy();
    world.Frames(1);
    r.SaveLastGameData();
    EXPECT_TRUE(r.lastGames.empty());
    EXPECT_EQ(r.lastRecord, 0);
}

TEST_F(SavedGameTest, StoresNothingDuringTheGuideOrWhileTheGameScreenIsHidden) {
    GameUser& r = GameUser::Instance();
    std::string before = StoredRecord();
    // Step 3 still belongs to the guide, while step 4 allows saving. The second half uses 4, so
    // that there only the hidden screen holds the save back.
    r.guideStep = 3;
    r.SaveLastGameData();
    EXPECT_TRUE(r.lastGames.empty());
    EXPECT_EQ(r.lastRecord, 0);
    EXPECT_EQ(StoredRecord(), before);

    r.guideStep = 4;
    world.panelGo->SetActive(false);
    r.SaveLastGameData();
    EXPECT_TRUE(r.lastGames.empty());
    EXPECT_EQ(StoredRecord(), before);
}

TEST_F(SavedGameTest, ABoardWithAnEmptyCellKeepsTheLastGoodSave) {
    GameUser& r = GameUser::Instance();
    r.guideStep = 4;
    r.SaveLastGameData();
    std::string saved = StoredRecord();
    world.game->board.SetLevel(2, 3, Board::kEmpty);
    // The score changes along with the emptied cell, so a save that stored the score before
    // noticing the gap would show 9999. The board has to be checked before any field is touched.
    world.panel->targetScore = 9999;
    r.SaveLastGameData();
    world.game->board.SetLevel(2, 3, levels[15]);
    EXPECT_EQ(r.lastGames, levels);
    EXPECT_EQ(r.lastRecord, 4321);
    EXPECT_EQ(StoredRecord(), saved);
}

// The record written as number `i`: every field follows from it, so a record read back is
// either exactly one of those written or a mix.
GameUser NumberedRecord(int i) {
    // For i = 100 the best record is 1100, the time 25, and the 42 cells hold 100 % 11 = 1, except
    // cell 15, which holds 100. Dividing by 4 is exact in binary, so the time survives an exact
    // comparison.
    GameUser r;
    r.guideStep = 4;
    r.bestRecord = 1000 + i;
    r.lastRecord = i;
    r.lastTime = static_cast<float>(i) / 4;
    r.dateStr = "save " + std::to_string(i);
    r.lastGames.assign(42, i % 11);
    r.lastGames[15] = i;
    return r;
}

// A kill at any moment of a save leaves the old or the new record on disk, never a damaged
// or a default one.
TEST_F(GameUserTest, AKilledProcessLeavesOneOfTheRecordsItWrote) {
    // Seeded differently on each run, so that over many runs the kills fall at many points of a
    // save.
    std::mt19937 rng(std::random_device{}());
    for (int round = 0; round < 5; ++round) {
        std::string file = TempDir() + "/prefs.sqlite";
        // Tells the parent when the first record is stored. Killed before that, the child could
        // leave a file without a record, and the read below would rightly fail.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            // The child opens the database itself after the fork, since an SQLite connection must
            // not be carried across one.
            E().SetPrefStore(std::make_unique<engine::SqlitePrefStore>(file));
            Storage::Init(build::kStoreSalt);
            GameUser::SetInstance(NumberedRecord(0));
            GameUser::Save();
            char byte = 1;
            if (write(ready[1], &byte, 1) != 1) {
                // _exit ends the child without running the parent's test teardown a second time.
                _exit(2);
            }
            // Saves without end, so only the parent's signal stops it.
            for (int i = 1;; ++i) {
                GameUser::SetInstance(NumberedRecord(i));
                GameUser::Save();
            }
        }
        // The parent gives up its copy of the write end. If the child dies early, the read below
        // then sees the end of the pipe and fails, where it would otherwise wait forever.
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(1, 60)(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Confirms that the signal ended the child while it was still saving, and that it didn't
        // exit by itself.
        ASSERT_TRUE(WIFSIGNALED(status));

        Restart(std::make_unique<engine::SqlitePrefStore>(file));
        Storage::Init(build::kStoreSalt);
        ASSERT_TRUE(GameUser::ReadFromLocal()) << "round " << round;
        // lastRecord carries the number of the save, from which the whole expected record is
        // rebuilt. A default record also has 0 here, but its best record is -1 and not 1000, so it
        // fails the comparison.
        int i = static_cast<int>(GameUser::Instance().lastRecord);
        ASSERT_GE(i, 0);
        ExpectSameRecord(GameUser::Instance(), NumberedRecord(i));
    }
}

}  // namespace
