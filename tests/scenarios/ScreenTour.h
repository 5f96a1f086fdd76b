#pragma once
// A walk through every screen a player meets, in one language, window size and theme, with a
// stop at each screen for a picture or for the layout checks.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Boards.h"
#include "engine/Platform.h"
#include "screens/BkgPanel.h"
#include "screens/MenuPanel.h"
#include "screens/UIManager.h"
#include "services/GameUser.h"
#include "support/GameWorld.h"

namespace test {

struct ScreenVariant {
    std::string language;  // the device's code, "fr_FR"
    std::string folder;    // "fr"
    int width;
    int height;
    int theme;
};

// Test names show the language, not the bytes of the variant.
inline void PrintTo(const ScreenVariant& v, std::ostream* os) {
    *os << v.language;
}

inline const std::vector<ScreenVariant>& Languages() {
    static const std::vector<ScreenVariant> kAll = {
        {"en_US", "en", 0, 0, 0},    {"fr_FR", "fr", 0, 0, 0}, {"de_DE", "de", 0, 0, 0},
        {"it_IT", "it", 0, 0, 0},    {"es_ES", "es", 0, 0, 0}, {"pt_BR", "pt", 0, 0, 0},
        {"ja_JP", "ja", 0, 0, 0},    {"ko_KR", "ko", 0, 0, 0}, {"zh_CN", "zh_CN", 0, 0, 0},
        {"zh_TW", "zh_TW", 0, 0, 0}, {"ru_RU", "ru", 0, 0, 0}, {"in_ID", "in_ID", 0, 0, 0},
    };
    return kAll;
}

// Portrait sizes play the part of a phone (which shows the daily reminder switch), the
// landscape one of a desktop window (which shows the rate button in its place). 360 x 640 is
// the smallest phone, where a canvas unit is half a pixel.
struct WindowSize {
    int width;
    int height;
    engine::PlatformKind platform;
};
inline constexpr WindowSize kWindowSizes[] = {{360, 640, engine::PlatformKind::Android},
                                              {540, 960, engine::PlatformKind::Android},
                                              {720, 1600, engine::PlatformKind::Android},
                                              {1280, 720, engine::PlatformKind::Desktop}};

inline const std::vector<std::string>& ScreenNames() {
    static const std::vector<std::string> kNames = {"menu",    "guide", "helps",    "removing",
                                                    "waiting", "pause", "settings", "revive",
                                                    "result",  "rating"};
    return kNames;
}

// Puts on a theme as the theme button does, without the button's other steps.
inline void WearTheme(int theme) {
    GameUser::Instance().nowTheme = theme;
    if (UIManager* ui = UIManager::selfInstance) {
        ui->bkgPanel->SelectTheme(theme);
        ui->menuPanel->SwitchSpTheme();
    }
}

// Plays from the menu to the rating overlay, calling `at` with each screen's name once the
// screen has settled.
inline void TourScreens(GameWorld& w, const std::function<void(const std::string&)>& at) {
    w.Run("frames 60\n");
    at("menu");
    w.Run("click MenuPanel.OnStart\nseconds 1.4\n");
    at("guide");
    w.Run(
        "drag 3 4 3 3\nseconds 1.2\ndrag 2 3 3 3 4 3\nseconds 1.2\ndrag 1 3 2 3 3 3 4 3\n"
        "seconds 1.2\ndrag 2 3 3 3 4 3 5 3 6 3\nseconds 1.5\n");
    w.Run("click GamePanel.OnTips\nseconds 0.5\n");
    at("helps");
    w.Run("click GamePanel.OnRemove\nseconds 0.5\n");
    at("removing");
    w.Run("click GamePanel.OnCancel\nseconds 1.2\n");
    at("waiting");
    w.Run("click GamePanel.OnPause\nseconds 0.8\n");
    at("pause");
    w.Run("click PausePanel.OnSetting\nseconds 0.8\n");
    at("settings");
    w.Run("click SettingPanel.OnClose\nseconds 0.8\nclick PausePanel.OnResume\nseconds 0.8\n");
    w.Run(BoardCommand(NoMoveBoard(false)) + "seconds 2.6\n");
    at("revive");
    GameUser::Instance().alreadyRate = true;
    w.Run("click RevivePanel.OnClose\nseconds 2.6\n");
    at("result");
    GameUser::Instance().alreadyRate = false;
    w.Run("click PassPanel.OnSetting\nseconds 0.8\nclick SettingPanel.OnClose\nseconds 1\n");
    at("rating");
}

}  // namespace test
