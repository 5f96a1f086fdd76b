/*
 * Finishes a game's bookkeeping and presents its score, or restores the result when the player
 * comes back from the settings. OnPanelShown tells the two cases apart by UIManager's prePanel.
 * After a game it saves the record at once and starts GrowTime, which counts the score up; both
 * paths end in AdOrRate. While the count runs, isEnd is true and the button handlers ignore
 * presses.
 */
#include "screens/PassPanel.h"

#include "bridge/AdData.h"
#include "bridge/Payloads.h"
#include "bridge/TarnAds.h"
#include "bridge/TarnNative.h"
#include "engine/Animator.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "pieces/Res.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/PanelUtil.h"
#include "screens/RatePanel.h"
#include "screens/SettingPanel.h"
#include "screens/TopPanel.h"
#include "screens/UIManager.h"
#include "services/AudioSystem.h"
#include "services/GameUser.h"
#include "services/InitScript.h"
#include "services/Localization.h"
#include "services/TextKeys.h"
#include "services/utils.h"

using com::tarn::TarnAds;
using com::tarn::TarnNative;

namespace {

// Does nothing for a missing title or one without an Animator. The title is animated after a
// finished game and stands still on a return from the settings.
void SetTitleAnimator(engine::Label* title, bool on) {
    if (!title) {
        return;
    }
    if (auto* anim = title->Object().GetComponent<engine::Animator>()) {
        anim->SetEnabled(on);
    }
}

}  // namespace

void PassPanel::OnPanelShown() {
    UIManager* ui = UIManager::selfInstance;
    // Shown first: the rating overlay this screen may open at once puts it away again.
    if (ui && ui->topPanel) {
        ui->topPanel->SwitchThemeBtn(true);
    }
    int64_t score = ui && ui->gamePanel ? ui->gamePanel->targetScore : 0;
    GameUser& user = GameUser::Instance();
    const Localization& loc = Localization::getInstance();
    // Only an arrival from the game screen may touch the record and the saved game; running this
    // again after the settings would report the same game twice.
    if (ui && ui->gamePanel && ui->prePanel == ui->gamePanel) {
        int64_t best = user.bestRecord;
        // A tie is not a new record: with a best of 500, a score of 500 takes the else branch and
        // shows the old best.
        if (score > best) {
            // Draws one of the first three praises for a new record; the fourth is kept for games
            // that did not beat it.
            int k = engine::Engine::Current().random.Range(0, 3);
            if (labTitle) {
                labTitle->SetText(loc.getLocalString(praises[k], "AWESOME!"));
            }
            user.bestRecord = score;
            panel::SetShown(labBest, false);
        } else {
            if (labTitle) {
                labTitle->SetText(loc.getLocalString(praises[3], "AWESOME!"));
            }
            if (labBest) {
                labBest->SetText(loc.getLocalString(TextKey::txtBest, "Best") + ":" +
                                 engine::Clock::Grouped(best));
            }
            panel::SetShown(labBest, true);
        }
        // Locks the buttons until GrowTime has finished.
        isEnd = true;
        // The text is already set, but the title stays hidden until GrowTime reveals it after the
        // count.
        panel::SetShown(labTitle, false);
        // Cleared before the save, so the stored state has the new record and no finished game
        // left to continue.
        user.ClearLastGameData();
        GameUser::Save();
        if (InitScript::isLoginGameCenter) {
            // bestRecord was updated above, so a new record is uploaded with its new value.
            panel::UploadScore(user.bestRecord);
        }
        TarnAds::invokeAds(TarnAds::TA_ADD_UM_CALEVENT,
                           com::tarn::payload::PassEvent(user.bestRecord));
        engine::Scheduler& s = engine::Engine::Current().scheduler;
        // Stops a count that may still be running from an earlier showing, so two sequences do not
        // write to the same label.
        s.StopSequence(*this, "GrowTime");
        s.StartSequence(*this, "GrowTime", GrowTime());
    } else if (ui && ui->settingPanel && ui->prePanel == ui->settingPanel) {
        // No count runs on this path, so the buttons are usable at once and the score appears in
        // full.
        isEnd = false;
        SetTitleAnimator(labTitle, false);
        panel::SetShown(labTitle, true);
        if (labNow) {
            labNow->SetText(engine::Clock::Grouped(score));
        }
        AdOrRate();
    }
    panel::SubscribeBackKey(this, [this] { OnBackKeyEvent(); });
}

void PassPanel::OnPanelHidden() {
    panel::UnsubscribeBackKey(this);
}

engine::Coroutine PassPanel::GrowTime() {
    AudioSystem::PlayOneShotEffect(Res::SFX_LEVEL_COMPLETE);
    if (labNow) {
        labNow->SetText("0");
    }
    UIManager* ui = UIManager::selfInstance;
    // Read once before the first wait, so a later change of targetScore cannot alter the count
    // midway.
    int64_t cacheRecord = ui && ui->gamePanel ? ui->gamePanel->targetScore : 0;
    co_await engine::WaitSeconds{0.2};
    AudioSystem::PlayOneShotEffect(Res::SFX_SCORE);
    // Takes 61 steps, one per frame, so its length follows the frame rate. For a record of 125,
    // step 30 shows 2 * 30 + 5 * 30 / 60 = 62, and step 60 shows 125.
    for (int i = 0; i <= 60; ++i) {
        // record * i / 60 without forming record * i, which overflows for the largest scores.
        int64_t shown = cacheRecord / 60 * i + cacheRecord % 60 * i / 60;
        if (labNow) {
            labNow->SetText(engine::Clock::Grouped(shown));
        }
        co_await engine::WaitEndOfFrame{};
    }
    if (labNow) {
        labNow->SetText(engine::Clock::Grouped(cacheRecord));
    }
    panel::SetShown(labTitle, true);
    SetTitleAnimator(labTitle, true);
    co_await engine::WaitSeconds{0.1};
    // Releases the buttons before the ad or the rating overlay is considered.
    isEnd = false;
    AdOrRate();
}

void PassPanel::AdOrRate() {
    // Counts every result showing, returns from the settings included. With reviewTim at 3, the
    // third call is the first that can open the rating overlay.
    ++cacheGameAdRet;
    GameUser& user = GameUser::Instance();
    const AdData& ad = panel::Params();
    UIManager* ui = UIManager::selfInstance;
    if (!user.alreadyRate && ad.isReview && cacheGameAdRet >= ad.reviewTim && ui && ui->ratePanel) {
        ui->ratePanel->Object().SetActive(true);
        // Marked and saved when the overlay opens, not when the player rates, so closing it
        // without a star also counts.
        user.alreadyRate = true;
        GameUser::Save();
        return;
    }
    panel::ShowNgs(false);
}

void PassPanel::OnClose() {
    if (isEnd) {
        return;
    }
    PlayButtonSound();
    if (UIManager::selfInstance && UIManager::selfInstance->menuPanel) {
        NextPanel(&UIManager::selfInstance->menuPanel->Object());
    }
}

void PassPanel::OnGoOn() {
    if (isEnd) {
        return;
    }
    PlayButtonSound();
    if (UIManager::selfInstance && UIManager::selfInstance->gamePanel) {
        NextPanel(&UIManager::selfInstance->gamePanel->Object());
    }
}

void PassPanel::OnSetting() {
    if (isEnd) {
        return;
    }
    PlayButtonSound();
    if (UIManager::selfInstance && UIManager::selfInstance->settingPanel) {
        NextPanel(&UIManager::selfInstance->settingPanel->Object());
    }
}

void PassPanel::OnRank() {
    if (isEnd) {
        return;
    }
    PlayButtonSound();
    panel::OpenLeaderboard();
}

void PassPanel::OnShare() {
    if (isEnd) {
        return;
    }
    PlayButtonSound();
    std::string link = TarnNative::invokeNative(TarnNative::TN_GETSHARELINK, "");
    // The fallback text is empty, in which case the message is a space and the link.
    std::string text =
        Localization::getInstance().getLocalString(TextKey::txtShareContent, "") + " " + link;
    // Only the path is built here; the picture itself is not taken by this method.
    std::string path = utils::GetWritablePath("") + "/" + Res::SNAPSHOT_FILE;
    TarnNative::invokeNative(TarnNative::TN_SHOWSHARE, com::tarn::payload::ShowShare(text, path));
}

void PassPanel::OnMoreGame() {
    if (isEnd) {
        return;
    }
    PlayButtonSound();
    TarnNative::invokeNative(TarnNative::TN_MOREGAME, "");
}

void PassPanel::OnBackKeyEvent() {
    UIManager* ui = UIManager::selfInstance;
    // While the rating overlay is up, the back key must not move the result screen away beneath
    // it.
    if (ui && ui->ratePanel && ui->ratePanel->Object().ActiveInHierarchy()) {
        return;
    }
    OnClose();
}
