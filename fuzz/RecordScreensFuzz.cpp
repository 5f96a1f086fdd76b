// A returning player's record with any values in its fields, stored correctly signed, and the
// screens played on it as a player would: a game to its end (the revive offer, the result screen
// counting the score up), a press of the theme button and a new game. The sanitizers catch an
// overflow on the way; at the end the record must hold every field within its range.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "HeadlessRun.h"
#include "app/HeadlessGame.h"
#include "app/ScriptRunner.h"
#include "engine/Engine.h"
#include "screens/Themes.h"
#include "services/GameUser.h"
#include "services/Storage.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "RecordScreensFuzz: %s\n", what);
        std::abort();
    }
}

// Every level once: no dot has an equal neighbour, so the game ends.
std::string DeadBoard() {
    std::string s = "board";
    for (int i = 0; i < 42; ++i) {
        s += " " + std::to_string(i + 2);
    }
    return s + "\n";
}

void CheckInRange(const GameUser& r, int themes) {
    Check(r.guideStep >= 0, "a guide step below 0");
    Check(r.bestRecord >= -1, "a best score below -1");
    Check(r.nowTheme >= 0 && r.nowTheme < themes, "a theme outside the themes");
    Check(r.lastTime >= 0, "a negative play time");
    Check(r.lastRecord >= 0, "a negative saved score");
    Check(r.lastTipTimes >= 0, "a negative help count");
    Check(r.lastTipTimeCount >= 0, "a negative help cool-down");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::DataFolder folder;
    app::HeadlessConfig config;
    config.dataDir = folder.Path();
    app::HeadlessGame game(config);
    // Read as start-up reads it; the menu and the game take the record in their first steps.
    Storage::WriteConfig(Storage::TypeInfos, text);
    const bool loaded = GameUser::ReadFromLocal();
    fuzz::UndrawnGame target(game);
    app::ScriptRunner runner(target);
    runner.Dumps().reserve(8);
    // A click may find its control covered or hidden on the way a record leads; the run goes on.
    auto run = [&runner](const std::string& script) {
        std::string error;
        runner.ExecuteText(script, error);
    };
    run("frames 30\nclick MenuPanel.OnStart\nseconds 1.5\n");
    // The end, the revive offer left to run out, and the result screen's count-up.
    run(DeadBoard() + "seconds 3\n");
    run("seconds 11\n");
    run("click TopPanel.OnTheme\nseconds 2\nclick TopPanel.OnTheme\n");
    run("click PassPanel.OnGoOn\nseconds 1.5\nclick GamePanel.OnPause\nseconds 0.5\n");
    run("click PausePanel.OnRestart\nseconds 1.5\ndump\n");
    if (loaded) {
        CheckInRange(GameUser::Instance(), kThemeCount);
    }
    game.Leave();
    return 0;
}
