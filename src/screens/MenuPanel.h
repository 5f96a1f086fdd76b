#pragma once
// The start screen: leads to the game and to the settings, picks the theme of the run when it
// first runs, schedules the daily notification once per run, and leaves the game on the
// Android back key.

#include <string>

#include "screens/BasePanel.h"

namespace engine {
class SceneObject;
}

class MenuPanel : public BasePanel {
public:
    engine::SceneObject* spTheme1 = nullptr;
    engine::SceneObject* commonLogo = nullptr;

    void OnStart();
    void OnSetting();
    void OnAnimInAfter();
    void OnBackKeyEvent();
    void RequestLocalNotice();
    void OnRequestLocalNotice(int type, const std::string& msg);
    void SwitchSpTheme();

protected:
    void FirstRun() override;
    void OnPanelShown() override;
    void OnPanelHidden() override;

private:
    void AddNotification();
    bool firstIn = false;
    bool alreadyShowNgs = false;
};
