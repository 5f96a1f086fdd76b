/*
 * Moves to the next theme when the button is pressed and spins the button's icon until then. A
 * press updates the player record, applies the theme to the background, informs the menu and
 * saves. Update alternates two countdowns, waiRotTim for the pause and rotTim for the one-second
 * turn, with -1 meaning idle. Once forceTheme is set, a pause that runs out starts no further
 * turn.
 */
#include "screens/TopPanel.h"

#include "bridge/AdData.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "screens/BkgPanel.h"
#include "screens/MenuPanel.h"
#include "screens/PanelUtil.h"
#include "screens/RevivePanel.h"
#include "screens/Themes.h"
#include "screens/UIManager.h"
#include "services/GameUser.h"

void TopPanel::OnPanelShown() {
    if (!GameUser::Instance().forceTheme) {
        waiRotTim = 5;
    }
}

void TopPanel::OnTheme() {
    if (isEnd) {
        return;
    }
    PlayButtonSound();
    UIManager* ui = UIManager::selfInstance;
    GameUser& user = GameUser::Instance();
    // Without a background panel the count is 1, so the index becomes 0. With a count of 6, index
    // 4 moves to 5 and 5 wraps to 0.
    int count = ui && ui->bkgPanel ? ui->bkgPanel->themeCount : 1;
    // The stored index may be anything: past the last theme, or outside them, it wraps to 0.
    user.nowTheme = user.nowTheme >= 0 && user.nowTheme < count - 1 ? user.nowTheme + 1 : 0;
    if (ui && ui->bkgPanel) {
        ui->bkgPanel->SelectTheme(user.nowTheme);
    }
    if (!user.forceChristmas && BkgPanel::TodayInHolidayWindow()) {
        user.forceChristmas = true;
    }
    user.forceTheme = true;
    if (ui && ui->menuPanel) {
        ui->menuPanel->SwitchSpTheme();
    }
    panel::SendEvent(kThemes[user.nowTheme].name);
    GameUser::Save();
    if (!(ui && ui->revivePanel && ui->revivePanel->Object().ActiveInHierarchy())) {
        DelayNgs(0.32f);
    }
}

void TopPanel::SwitchThemeBtn(bool isShow) {
    if (themeParentAnim) {
        themeParentAnim->SetInteger(AnimState::kParameter,
                                    isShow ? AnimState::kButtonShow : AnimState::kButtonHide);
    }
}

void TopPanel::UpdateThemeBtn(float y) {
    if (themeParentAnim) {
        engine::SceneObject& parent = themeParentAnim->Object();
        parent.anchoredPosition.y = y;
    }
}

void TopPanel::DelayNgs(float delayTim) {
    if (!panel::Params().busyAd) {
        return;
    }
    engine::Scheduler& s = engine::Engine::Current().scheduler;
    // Dropping the pending call first means that quick presses leave one call, timed from the last
    // press.
    s.CancelInvoke(this, "InvokeAds");
    s.Invoke(this, "InvokeAds", delayTim, [this] { InvokeAds(); });
}

void TopPanel::InvokeAds() {
    panel::ShowNgs(false);
}

void TopPanel::Update(float dt) {
    if (waiRotTim > 0) {
        waiRotTim -= dt;
        if (waiRotTim <= 0) {
            waiRotTim = -1;
            if (!GameUser::Instance().forceTheme) {
                rotTim = 1;
            }
        }
        // A pause and a turn never advance in the same frame; a turn set up above first moves on
        // the next update.
        return;
    }
    if (rotTim > 0) {
        rotTim -= dt;
        float t = rotTim < 0 ? 0 : rotTim > 1 ? 1 : rotTim;
        // The angle runs from 0 down to -360 as rotTim falls from 1 to 0: at 0.75 it is -90. The
        // end is then stored as 0, the same orientation.
        float angle = -360 + 360 * t;
        if (rotTim <= 0) {
            rotTim = -1;
            waiRotTim = engine::Engine::Current().random.Range(30.0f, 60.0f);
            angle = 0;
        }
        if (themeIcon) {
            themeIcon->localRotation = angle;
        }
    }
}
