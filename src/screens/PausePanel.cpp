/*
 * Handles the choices open to a paused player and picks the advertised picture. Each way out sets
 * the PANEL_IN and PANEL_OUT animations first, then starts the transition. Resume and restart hide
 * the overlay in the transition's callback before handing control to GamePanel; settings and menu
 * go through NextPanel instead. The picture chosen on showing is remembered in useSpIndex, which
 * OnOtherGame uses to open the matching game.
 */
#include "screens/PausePanel.h"

#include "BuildSettings.h"
#include "bridge/AdData.h"
#include "bridge/TarnNative.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/PanelUtil.h"
#include "screens/SettingPanel.h"
#include "screens/TopPanel.h"
#include "screens/UIManager.h"
#include "services/InitScript.h"

void PausePanel::OnPanelShown() {
    if (InitScript::isLoginGameCenter) {
        panel::UploadScore(panel::BestOrCurrentScore());
    }
    int count = static_cast<int>(spAds.size());
    // A value within the list fixes the picture; anything else asks for a random one. With two
    // pictures, 1 shows the second and -1 draws 0 or 1.
    int k = panel::Params().randomPauseAd;
    if ((k < 0 || k >= count) && count > 0) {
        k = engine::Engine::Current().random.Range(0, count);
    }
    // Fails for an empty list, which leaves the picture and useSpIndex as they were.
    if (k >= 0 && k < count) {
        useSpIndex = k;
        if (adImg) {
            adImg->sprite = spAds[k];
        }
    }
    UIManager* ui = UIManager::selfInstance;
    if (ui && ui->topPanel) {
        // Where the game screen put it: the card leaves that corner free.
        ui->topPanel->SwitchThemeBtn(true);
    }
    panel::SubscribeBackKey(this, [this] { OnBackKeyEvent(); });
}

void PausePanel::OnPanelHidden() {
    panel::UnsubscribeBackKey(this);
}

void PausePanel::OnResume() {
    if (isEnd) {
        return;
    }
    PlayButtonSound();
    // Both are assigned again on each way out, because OnSetting and OnBack leave other values in
    // them.
    PANEL_IN = AnimState::kPanelIn;
    PANEL_OUT = AnimState::kPanelOut;
    NextFunction([this] {
        // Hidden before the game is told to go on, so the overlay is gone when GamePanel takes
        // over.
        Object().SetActive(false);
        if (UIManager::selfInstance && UIManager::selfInstance->gamePanel) {
            UIManager::selfInstance->gamePanel->OnResume();
        }
    });
}

void PausePanel::OnRestart() {
    if (isEnd) {
        return;
    }
    PlayButtonSound();
    PANEL_IN = AnimState::kPanelIn;
    PANEL_OUT = AnimState::kPanelOut;
    NextFunction([this] {
        Object().SetActive(false);
        if (UIManager::selfInstance && UIManager::selfInstance->gamePanel) {
            UIManager::selfInstance->gamePanel->OnRestart();
        }
    });
}

void PausePanel::OnSetting() {
    if (isEnd) {
        return;
    }
    PlayButtonSound();
    // Uses a different pair from resume, since the player is expected back on this overlay after
    // the settings.
    PANEL_IN = AnimState::kPanelReturn;
    PANEL_OUT = AnimState::kPanelAway;
    if (UIManager::selfInstance && UIManager::selfInstance->settingPanel) {
        NextPanel(&UIManager::selfInstance->settingPanel->Object());
    }
}

void PausePanel::OnBack() {
    if (isEnd) {
        return;
    }
    PlayButtonSound();
    PANEL_IN = AnimState::kPanelIn;
    PANEL_OUT = AnimState::kPanelAway;
    UIManager* ui = UIManager::selfInstance;
    if (ui && ui->gamePanel) {
        // Called directly, not in a callback, so the game screen is closed before the change to
        // the menu begins.
        ui->gamePanel->OnClose();
    }
    if (ui && ui->menuPanel) {
        NextPanel(&ui->menuPanel->Object());
    }
}

void PausePanel::OnOtherGame() {
    if (isEnd) {
        return;
    }
    PlayButtonSound();
    // Game ids exist for the first two pictures alone; a press on a further one makes the sound
    // and opens nothing.
    if (useSpIndex != 0 && useSpIndex != 1) {
        return;
    }
    bool ios = engine::Engine::Current().platform.IsIOS();
    // The picture selects the game and the platform selects its id; any platform other than iOS
    // gets the Android id.
    const char* id = useSpIndex == 0 ? (ios ? build::kOtherGame0Ios : build::kOtherGame0Android)
                                     : (ios ? build::kOtherGame1Ios : build::kOtherGame1Android);
    com::tarn::TarnNative::invokeNative(com::tarn::TarnNative::TN_OTHER_GAME, id);
    panel::SendEvent(useSpIndex == 0 ? "otherGame0" : "otherGame1");
}

void PausePanel::OnBackKeyEvent() {
    // The back key acts as the resume button, with the same isEnd check and sound.
    OnResume();
}

void PausePanel::AfterAnimIn() {
    panel::ShowNgs(false);
}
