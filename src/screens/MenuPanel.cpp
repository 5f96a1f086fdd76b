/*
 * Settles the theme of the run, matches the logo to it, and routes the menu's buttons, back key
 * and notification request. FirstRun fixes GameUser's nowTheme before the background and the logo
 * read it. OnAnimInAfter deals with the notification on its first call and with an ad on later
 * ones. On iOS the notification request continues in OnRequestLocalNotice when the host answers;
 * elsewhere it is scheduled directly. The back key is subscribed while the panel is shown and
 * released when it hides.
 */
#include "screens/MenuPanel.h"

#include "bridge/AdData.h"
#include "bridge/Payloads.h"
#include "bridge/TarnAds.h"
#include "bridge/TarnAdsInstance.h"
#include "bridge/TarnNative.h"
#include "bridge/TarnNativeInstance.h"
#include "engine/Engine.h"
#include "screens/BkgPanel.h"
#include "screens/GamePanel.h"
#include "screens/PanelUtil.h"
#include "screens/SettingPanel.h"
#include "screens/Themes.h"
#include "screens/TopPanel.h"
#include "screens/UIManager.h"
#include "services/GameUser.h"
#include "services/Localization.h"
#include "services/Storage.h"
#include "services/TextKeys.h"

namespace {
constexpr int kNoticeTag = 2;
}

// Later steps override earlier ones: the random draw, then the range check, then the seasonal
// theme. nowTheme must be final before SelectTheme and SwitchSpTheme use it.
void MenuPanel::FirstRun() {
    // The theme of the run: a random one for a returning player who never chose, the seasonal
    // one on the seasonal days unless the player switched themes during a holiday season.
    UIManager* ui = UIManager::selfInstance;
    GameUser& user = GameUser::Instance();
    int count = ui && ui->bkgPanel ? ui->bkgPanel->themeCount : 0;
    // The count test keeps the drawn range from being empty. Without a background panel count is
    // 0, so the theme is neither drawn nor range-checked.
    if (!user.forceTheme && user.bestRecord >= 1 && count > kFirstDrawnTheme) {
        UIManager::UpdateRandomState(-1);
        user.nowTheme = engine::Engine::Current().random.Range(kFirstDrawnTheme, count);
    }
    // A stored theme that is not one of the scene's themes is the first one, as in a new record.
    if (count > 0 && (user.nowTheme < 0 || user.nowTheme >= count)) {
        user.nowTheme = 0;
    }
    if (BkgPanel::TodayInHolidayWindow() && !user.forceChristmas &&
        BkgPanel::TodayIsSeasonalDay()) {
        user.nowTheme = kSeasonalTheme;
    }
    if (ui && ui->bkgPanel) {
        ui->bkgPanel->SelectTheme(user.nowTheme);
    }
    SwitchSpTheme();
}

void MenuPanel::OnPanelShown() {
    // Gives the back key one new ad attempt for each time the menu is shown.
    alreadyShowNgs = false;
    UIManager* ui = UIManager::selfInstance;
    if (ui && ui->topPanel) {
        ui->topPanel->SwitchThemeBtn(true);
    }
    panel::SubscribeBackKey(this, [this] { OnBackKeyEvent(); });
}

void MenuPanel::OnPanelHidden() {
    panel::UnsubscribeBackKey(this);
}

void MenuPanel::OnStart() {
    PlayButtonSound();
    UIManager* ui = UIManager::selfInstance;
    if (ui && ui->gamePanel) {
        NextPanel(&ui->gamePanel->Object());
    }
}

void MenuPanel::OnSetting() {
    PlayButtonSound();
    UIManager* ui = UIManager::selfInstance;
    if (ui && ui->settingPanel) {
        NextPanel(&ui->settingPanel->Object());
    }
}

void MenuPanel::OnAnimInAfter() {
    // The first call of the run is spent on the notification and returns, so no ad is requested on
    // it.
    if (!firstIn) {
        firstIn = true;
        // A missing entry reads as "false", so a player who has not been asked counts as not
        // having refused.
        if (Storage::ReadConfig(Storage::TypeRefuseNotification, "false") == "false") {
            RequestLocalNotice();
        }
        return;
    }
    UIManager* ui = UIManager::selfInstance;
    // An ad needs a panel that was open before this one, as when the player comes back from
    // another screen.
    if (ui && ui->prePanel && panel::Params().busyAd) {
        panel::ShowNgs(false);
    }
}

void MenuPanel::OnBackKeyEvent() {
    using com::tarn::TarnAds;
    // The bridge answers in text, so the cached-ad query is compared with "true".
    if (!alreadyShowNgs && panel::Params().busyAd &&
        TarnAds::invokeAds(TarnAds::TA_IS_NGS_CACHE, "") == "true") {
        // Set before the ad is tried, so the next back press goes on to leave the game even if
        // this attempt showed nothing.
        alreadyShowNgs = true;
        UIManager* ui = UIManager::selfInstance;
        bool shown = false;
        if (ui && ui->TAinstance) {
            shown = ui->TAinstance->ShowNGS(true);
        }
        // With an ad on screen this press is used up and the game stays open; otherwise it falls
        // through to saving and leaving.
        if (shown) {
            return;
        }
    }
    Storage::SaveConfig();
    if (engine::Engine::Current().platform.IsAndroid()) {
        TarnAds::invokeAds(TarnAds::TA_LEAVE_GAME, "");
    }
}

void MenuPanel::RequestLocalNotice() {
    using com::tarn::TarnNative;
    if (!engine::Engine::Current().platform.IsIOS()) {
        AddNotification();
        return;
    }
    UIManager* ui = UIManager::selfInstance;
    if (ui && ui->TNinstance) {
        // Registered before the request is sent, so an answer that comes at once still finds its
        // handler.
        ui->TNinstance->mCallBack.Add(this, kNoticeTag, [this](int type, const std::string& msg) {
            OnRequestLocalNotice(type, msg);
        });
    }
    TarnNative::invokeNative(TarnNative::TN_REQUEST_LOCALNOTICE, "");
}

void MenuPanel::OnRequestLocalNotice(int type, const std::string& msg) {
    // Other message types are ignored and leave the subscription in place, still waiting for the
    // permission answer.
    if (type != com::tarn::TarnNative::IG_GRANTEDNOTIFICATION) {
        return;
    }
    if (msg == "true") {
        AddNotification();
    } else {
        // The stored refusal stops OnAnimInAfter from asking again in later runs.
        Storage::WriteConfig(Storage::TypeRefuseNotification, "true");
    }
    UIManager* ui = UIManager::selfInstance;
    if (ui && ui->TNinstance) {
        ui->TNinstance->mCallBack.Remove(this, kNoticeTag);
    }
}

void MenuPanel::AddNotification() {
    static const char* const kKeys[] = {TextKey::txtNotification0, TextKey::txtNotification1,
                                        TextKey::txtNotification2};
    // The upper bound is exclusive: k is 0, 1 or 2, matching the three keys.
    int k = engine::Engine::Current().random.Range(0, 3);
    std::string content =
        Localization::getInstance().getLocalString(kKeys[k], "Let's play Merrow!");
    com::tarn::TarnNative::invokeNative(com::tarn::TarnNative::TN_ADD_LOCALNOTICE,
                                        com::tarn::payload::AddLocalNotice(content));
    Storage::WriteConfig(Storage::TypeRefuseNotification, "false");
}

void MenuPanel::SwitchSpTheme() {
    // The seasonal logo needs both the theme and the date, so a seasonal theme kept past the
    // window shows the common logo.
    bool seasonal =
        GameUser::Instance().nowTheme == kSeasonalTheme && BkgPanel::TodayInHolidayWindow();
    panel::SetShown(spTheme1, seasonal);
    panel::SetShown(commonLogo, !seasonal);
}
