/*
 * Keeps the settings switches in step with the stored choices and hands the buttons' work to the
 * audio system, the native bridge or the leaderboard helper. FirstRun sets which objects of each
 * switch show, and the switch handlers later change the setting and the objects together. Every
 * button handler does nothing once isEnd is set. The back key takes the same path as the close
 * button, and it is listened to only between OnPanelShown and OnPanelHidden.
 */
#include "screens/SettingPanel.h"

#include "BuildSettings.h"
#include "bridge/AdData.h"
#include "bridge/Payloads.h"
#include "bridge/TarnNative.h"
#include "engine/Engine.h"
#include "screens/MenuPanel.h"
#include "screens/PanelUtil.h"
#include "screens/TopPanel.h"
#include "screens/UIManager.h"
#include "services/AudioSystem.h"
#include "services/Storage.h"

using com::tarn::TarnNative;

const char* const SettingPanel::ANDROID_LEADERBOARD = build::kAndroidLeaderboard;

std::string SettingPanel::Leaderboard() {
    // Any platform that is not iOS falls to the Android name.
    return engine::Engine::Current().platform.IsIOS() ? IOS_LEADERBOARD : ANDROID_LEADERBOARD;
}

void SettingPanel::FirstRun() {
    panel::SetShown(soundOn, AudioSystem::isSound);
    panel::SetShown(soundOff, !AudioSystem::isSound);
    // Only Android has the notification switch here; every other platform takes the second branch,
    // which hides both of its objects and shows the rate button instead.
    if (engine::Engine::Current().platform.IsAndroid()) {
        panel::SetShown(rateGo, false);
        // The stored entry records a refusal, so its sense is inverted: with nothing stored the
        // default "false" matches and the on object shows, while a stored "true" shows the off
        // object.
        bool on = Storage::ReadConfig(Storage::TypeRefuseNotification, "false") == "false";
        panel::SetShown(notfiOnGo, on);
        panel::SetShown(notfiOffGo, !on);
    } else {
        panel::SetShown(rateGo, true);
        panel::SetShown(notfiOnGo, false);
        panel::SetShown(notfiOffGo, false);
    }
}

void SettingPanel::OnPanelShown() {
    UIManager* ui = UIManager::selfInstance;
    if (ui && ui->topPanel) {
        ui->topPanel->SwitchThemeBtn(true);
    }
    // The callback captures this panel, and the same pointer is the key by which OnPanelHidden
    // ends the subscription.
    panel::SubscribeBackKey(this, [this] { OnBackKeyEvent(); });
}

void SettingPanel::OnPanelHidden() {
    panel::UnsubscribeBackKey(this);
}

void SettingPanel::OnClose() {
    if (isEnd) {
        return;
    }
    PlayButtonSound();
    UIManager* ui = UIManager::selfInstance;
    // With no previous panel recorded, the press still clicks but asks for no change of screen.
    if (ui && ui->prePanel) {
        NextPanel(&ui->prePanel->Object());
    }
}

void SettingPanel::OnBackKeyEvent() {
    OnClose();
}

void SettingPanel::OnAnimInAfter() {
    if (panel::Params().busyAd) {
        panel::ShowNgs(false);
    }
}

void SettingPanel::OnSoundSwitch(bool isOpen) {
    if (isEnd) {
        return;
    }
    AudioSystem::SwitchSound(isOpen);
    panel::SetShown(soundOn, AudioSystem::isSound);
    panel::SetShown(soundOff, !AudioSystem::isSound);
    // After the switch, so the click is heard only when sound is now on.
    PlayButtonSound();
}

void SettingPanel::OnNotificationSwitch(bool isOpen) {
    if (isEnd) {
        return;
    }
    PlayButtonSound();
    if (isOpen) {
        panel::SetShown(notfiOnGo, true);
        panel::SetShown(notfiOffGo, false);
        UIManager* ui = UIManager::selfInstance;
        if (ui && ui->menuPanel) {
            ui->menuPanel->RequestLocalNotice();
        }
    } else {
        panel::SetShown(notfiOnGo, false);
        panel::SetShown(notfiOffGo, true);
        TarnNative::invokeNative(TarnNative::TN_REMOVE_LOCALNOTICE,
                                 com::tarn::payload::kDailyNotice);
        // FirstRun reads this entry on Android, so a later run starts with the switch off.
        Storage::WriteConfig(Storage::TypeRefuseNotification, "true");
    }
}

void SettingPanel::OnRate() {
    if (isEnd) {
        return;
    }
    PlayButtonSound();
    TarnNative::invokeNative(TarnNative::TN_SHOWRATE, "");
}

void SettingPanel::OnFbLike() {
    if (isEnd) {
        return;
    }
    PlayButtonSound();
    TarnNative::invokeNative(TarnNative::TN_FBLIKE, "");
}

void SettingPanel::OnTwitter() {
    if (isEnd) {
        return;
    }
    PlayButtonSound();
    TarnNative::invokeNative(TarnNative::TN_TWITTERFOLLOW, "");
}

void SettingPanel::OnMoreGame() {
    if (isEnd) {
        return;
    }
    PlayButtonSound();
    TarnNative::invokeNative(TarnNative::TN_MOREGAME, "");
}

void SettingPanel::OnRank() {
    if (isEnd) {
        return;
    }
    PlayButtonSound();
    panel::OpenLeaderboard();
}
