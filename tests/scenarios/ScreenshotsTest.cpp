// Pictures of every screen in four languages, written to build/screens/<language>/ at the top
// of the source tree, for people to look at; the test checks that each is written and not blank.

#include <gtest/gtest.h>

#include <filesystem>

#include "Boards.h"
#include "services/GameUser.h"
#include "support/GameWorld.h"

namespace {

struct Language {
    const char* code;
    const char* folder;
};

class Screenshots : public testing::TestWithParam<Language> {};

TEST_P(Screenshots, EveryScreen) {
    const Language& lang = GetParam();
    std::string dir = (std::filesystem::path(MERROW_SOURCE_ASSETS).parent_path() / "build" /
                       "screens" / lang.folder)
                          .string();
    std::filesystem::create_directories(dir);
    for (const char* name :
         {"menu", "guide", "game", "pause", "settings", "revive", "result", "rating"}) {
        std::filesystem::remove(dir + "/" + name + ".png");
    }
    test::GameWorld w({.language = lang.code, .width = 540, .height = 960});
    auto shot = [&](const char* name) { return "screenshot " + dir + "/" + name + ".png\n"; };
    w.Run("frames 40\n" + shot("menu"));
    w.Run("click MenuPanel.OnStart\nseconds 1.4\n" + shot("guide"));
    w.Run(
        "drag 3 4 3 3\nseconds 1.2\ndrag 2 3 3 3 4 3\nseconds 1.2\ndrag 1 3 2 3 3 3 4 3\nseconds "
        "1.2\n"
        "drag 2 3 3 3 4 3 5 3 6 3\nseconds 1.5\n");
    // A board with a long chain to draw, held mid-gesture, and a score that has counted up.
    std::vector<int> levels = test::NoMoveBoard(false);
    for (int y = 0; y < 4; ++y) {
        levels[static_cast<size_t>(1 * 6 + y)] = y < 2 ? 4 : 4 + y - 1;
    }
    w.Run(test::BoardCommand(levels) +
          "seconds 0.3\ndown 1 0\nmove 1 1\nmove 1 2\nmove 1 3\nframes 3\n" + shot("game") +
          "up 1 3\nseconds 1.5\n");
    w.Run("click GamePanel.OnPause\nseconds 0.6\n" + shot("pause"));
    w.Run("click PausePanel.OnSetting\nseconds 0.8\n" + shot("settings"));
    w.Run("click SettingPanel.OnClose\nseconds 0.8\nclick PausePanel.OnResume\nseconds 0.8\n");
    w.Run(test::BoardCommand(test::NoMoveBoard(false)) + "seconds 2.6\n" + shot("revive"));
    GameUser::Instance().alreadyRate = true;
    w.Run("click RevivePanel.OnClose\nseconds 2.6\n" + shot("result"));
    GameUser::Instance().alreadyRate = false;
    w.Run("click PassPanel.OnSetting\nseconds 0.8\nclick SettingPanel.OnClose\nseconds 1\n" +
          shot("rating"));
    for (const char* name :
         {"menu", "guide", "game", "pause", "settings", "revive", "result", "rating"}) {
        std::string path = dir + "/" + name + ".png";
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_GT(std::filesystem::file_size(path), 20000u) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Screenshots,
                         testing::Values(Language{"en_US", "en"}, Language{"fr_FR", "fr"},
                                         Language{"ja_JP", "ja"}, Language{"ru_RU", "ru"}),
                         [](const testing::TestParamInfo<Language>& info) {
                             return std::string(info.param.folder);
                         });

}  // namespace
