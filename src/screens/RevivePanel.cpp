/*
 * Runs the countdown and sends the game on by one of two exits, GameRevive or ToPassPanel.
 * isInVideo separates them: once a revive is chosen it halts the clock and makes OnClose return,
 * so the result screen cannot follow.
 */
#include "screens/RevivePanel.h"

#include <cmath>

#include "engine/Clock.h"
#include "engine/Graphic.h"
#include "engine/SceneObject.h"
#include "screens/GamePanel.h"
#include "screens/PanelUtil.h"
#include "screens/UIManager.h"

void RevivePanel::OnPanelShown() {
    // Both fields are reset on every showing, because the same overlay serves later games.
    timCount = 10;
    isInVideo = false;
    if (labCount) {
        labCount->SetText(engine::Clock::Grouped(std::lround(timCount)));
    }
    if (imgVideo && !spVideoStatus.empty()) {
        imgVideo->sprite = spVideoStatus[0];
    }
    panel::SubscribeBackKey(this, [this] { OnBackKeyEvent(); });
}

void RevivePanel::OnPanelHidden() {
    panel::UnsubscribeBackKey(this);
}

void RevivePanel::Update(float dt) {
    if (isInVideo) {
        return;
    }
    timCount -= dt;
    // Exactly zero still counts as time left; the close comes on the first update below it.
    if (timCount < 0) {
        if (labCount) {
            labCount->SetText("");
        }
        // Passing false marks a close by the clock, which makes no button sound.
        OnClose(false);
        return;
    }
    if (labCount) {
        // Rounded half away from zero, as the count reads 10 for its first half second.
        labCount->SetText(engine::Clock::Grouped(std::lround(timCount)));
    }
}

void RevivePanel::OnRevive() {
    if (isEnd) {
        return;
    }
    // Set before the transition starts, so time running out during it has no effect.
    isInVideo = true;
    PlayButtonSound();
    NextFunction([this] {
        Object().SetActive(false);
        if (UIManager::selfInstance && UIManager::selfInstance->gamePanel) {
            UIManager::selfInstance->gamePanel->GameRevive();
        }
    });
}

void RevivePanel::OnClose(bool isHand) {
    if (isEnd || isInVideo) {
        return;
    }
    if (isHand) {
        PlayButtonSound();
    }
    NextFunction([this] {
        Object().SetActive(false);
        if (UIManager::selfInstance && UIManager::selfInstance->gamePanel) {
            UIManager::selfInstance->gamePanel->ToPassPanel();
        }
    });
}

void RevivePanel::OnBackKeyEvent() {
    // Counts as a close by hand, so it plays the sound and gives up the revive.
    OnClose(true);
}
