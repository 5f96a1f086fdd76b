/*
 * Gives the panels null-tolerant access to the services held by UIManager and wraps the host
 * messages they share. Most helpers look up UIManager's current instance on each call and do
 * nothing, or use a default, when a service is absent. OpenLeaderboard builds on the score and
 * parameter helpers here.
 */
#include "screens/PanelUtil.h"

#include <algorithm>

#include "bridge/Payloads.h"
#include "bridge/TarnAds.h"
#include "bridge/TarnAdsInstance.h"
#include "bridge/TarnNative.h"
#include "engine/SceneObject.h"
#include "input/KeyBoardListener.h"
#include "screens/GamePanel.h"
#include "screens/SettingPanel.h"
#include "screens/UIManager.h"
#include "services/GameUser.h"
#include "services/InitScript.h"

namespace panel {

namespace {
constexpr int kBackKeyTag = 1;
}

void SetShown(engine::SceneObject* o, bool shown) {
    if (o) {
        o->SetActive(shown);
    }
}

// Switches the whole object that owns the component, so its other components go with it.
void SetShown(engine::Component* c, bool shown) {
    if (c) {
        c->Object().SetActive(shown);
    }
}

const AdData& Params() {
    // Static because a reference to it is returned and must outlive the call.
    static const AdData defaults;
    UIManager* ui = UIManager::selfInstance;
    return ui && ui->TAinstance ? ui->TAinstance->adData : defaults;
}

void SendEvent(const std::string& name) {
    com::tarn::TarnAds::invokeAds(com::tarn::TarnAds::TA_ADD_UM_EVENT, name);
}

void ShowNgs(bool isForce) {
    UIManager* ui = UIManager::selfInstance;
    if (ui && ui->TAinstance) {
        ui->TAinstance->ShowNGS(isForce);
    }
}

int64_t BestOrCurrentScore() {
    int64_t best = GameUser::Instance().bestRecord;
    UIManager* ui = UIManager::selfInstance;
    // Reads targetScore, the full score, not the displayed value that may still be counting up.
    // With a record of 500 and a running game at 620 the result is 620.
    int64_t current = ui && ui->gamePanel ? ui->gamePanel->targetScore : 0;
    return std::max(best, current);
}

void UploadScore(int64_t score) {
    com::tarn::TarnNative::invokeNative(
        com::tarn::TarnNative::TN_UPLOADSCORE,
        com::tarn::payload::UploadScore(SettingPanel::Leaderboard(), score));
}

void OpenLeaderboard() {
    using com::tarn::TarnNative;
    if (!InitScript::isLoginGameCenter) {
        TarnNative::invokeNative(TarnNative::TN_LOGIN_GAMECENTER, "");
        // Set as soon as the sign-in is sent, without waiting for a reply. Later calls skip the
        // sign-in, and the pause and result screens start uploading scores.
        InitScript::isLoginGameCenter = true;
    }
    UploadScore(BestOrCurrentScore());
    TarnNative::invokeNative(
        TarnNative::TN_SHOWRANK,
        com::tarn::payload::ShowRank(SettingPanel::Leaderboard(), Params().rankScope));
}

void SubscribeBackKey(engine::Component* panel, std::function<void()> handler) {
    UIManager* ui = UIManager::selfInstance;
    if (ui && ui->kbl) {
        // The panel and tag together identify the entry, so UnsubscribeBackKey must be given the
        // same panel. Panels pair the two calls in OnPanelShown and OnPanelHidden.
        ui->kbl->onBackKeyEvent.Add(panel, kBackKeyTag, std::move(handler));
    }
}

void UnsubscribeBackKey(engine::Component* panel) {
    UIManager* ui = UIManager::selfInstance;
    if (ui && ui->kbl) {
        ui->kbl->onBackKeyEvent.Remove(panel, kBackKeyTag);
    }
}

}  // namespace panel
