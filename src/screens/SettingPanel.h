#pragma once
// The settings screen: sound and daily-notification switches, the rating, social, leaderboard
// and more-games buttons; it returns to the screen that opened it.

#include <string>

#include "screens/BasePanel.h"

namespace engine {
class SceneObject;
}

class SettingPanel : public BasePanel {
public:
    engine::SceneObject* soundOn = nullptr;
    engine::SceneObject* soundOff = nullptr;
    engine::SceneObject* notfiOnGo = nullptr;
    engine::SceneObject* notfiOffGo = nullptr;
    engine::SceneObject* rateGo = nullptr;

    static const char* const ANDROID_LEADERBOARD;
    static constexpr const char* IOS_LEADERBOARD = "merrow_leaderboard";
    // The leaderboard of the platform the game runs on.
    static std::string Leaderboard();

    void OnClose();
    void OnBackKeyEvent();
    void OnAnimInAfter();
    void OnSoundSwitch(bool isOpen);
    void OnNotificationSwitch(bool isOpen);
    void OnRate();
    void OnFbLike();
    void OnTwitter();
    void OnMoreGame();
    void OnRank();

protected:
    void FirstRun() override;
    void OnPanelShown() override;
    void OnPanelHidden() override;
};
