/*
 * Colours the chosen stars, reports the count and splits on it: five stars hide the overlay and
 * ask the host for its rating page, fewer play the thanks animation. On that second path isEnd
 * blocks further presses until AfterRate clears it and hides the overlay.
 */
#include "screens/RatePanel.h"

#include <algorithm>

#include "bridge/TarnNative.h"
#include "engine/Graphic.h"
#include "engine/SceneObject.h"
#include "screens/PanelUtil.h"

void RatePanel::OnStar(engine::Image* img) {
    if (isEnd) {
        return;
    }
    PlayButtonSound();
    auto it = std::find(starList.begin(), starList.end(), img);
    // Zero-based, with -1 for an image not in the list. A press on the third star gives 2, colours
    // stars 0 to 2 and sends "star3".
    int k = it == starList.end() ? -1 : static_cast<int>(it - starList.begin());
    for (int i = 0; i <= k && i < static_cast<int>(starList.size()); ++i) {
        starList[i]->sprite = yellowStar;
    }
    panel::SendEvent("star" + std::to_string(k + 1));
    if (k <= 3) {
        isEnd = true;
        PlaySwitchAnim(AnimState::kRateThanks);
        return;
    }
    NextFunction([this] {
        Object().SetActive(false);
        com::tarn::TarnNative::invokeNative(com::tarn::TarnNative::TN_SHOWRATE, "");
    });
}

void RatePanel::AfterRate() {
    isEnd = false;
    NextFunction([this] { Object().SetActive(false); });
}

void RatePanel::OnClose() {
    if (isEnd) {
        return;
    }
    NextFunction([this] { Object().SetActive(false); });
}
