/*
 * Builds the pause, revive and rating overlays, each a full-size object with its panel component,
 * a dim and a card from OverlayCard, and the texts and buttons on that card. The builders store
 * the labels, images and animator the panel needs in the component, and the buttons call the
 * component's methods. Each overlay is set inactive as the last step, so it stays hidden until
 * something activates it.
 */
#include "app/Layouts.h"
#include "app/PanelAnimations.h"
#include "app/UiKit.h"
#include "screens/PausePanel.h"
#include "screens/RatePanel.h"
#include "screens/RevivePanel.h"
#include "services/TextKeys.h"

namespace app {

using namespace ui;

namespace {

// An overlay dims and blocks what lies below it and shows a card in the middle.
engine::SceneObject& OverlayCard(engine::SceneObject& o, engine::Vec2 size) {
    // The dim reaches across the bars of a wide window too.
    engine::SceneObject& dim = Fill(o, "dim");
    // Anchors are fractions of the parent, so -2 to 3 makes the dim five parent widths wide, two
    // of them beyond each side, while its height stays that of the parent.
    dim.anchorMin = {-2, 0};
    dim.anchorMax = {3, 1};
    AddImage(dim, RectSprite(), palette::kDim);
    dim.SetRaycastTarget(true);
    engine::SceneObject& card = Place(o, "card", {0.5f, 0.5f}, {0, 30}, size);
    AddImage(card, CardSprite(), palette::kPaper);
    return card;
}

}  // namespace

PausePanel& BuildPausePanel(engine::SceneObject& root) {
    engine::SceneObject& o = Fill(root, "PausePanel");
    auto& pause = o.AddComponent<PausePanel>();
    // AfterAnimIn follows both the in state and the return state, so the panel gets the same call
    // whether it opens afresh or comes back.
    pause.switchAnim = &AddPanelAnimator(
        o, {[&pause] { pause.AfterAnimIn(); }, [&pause] { pause.AfterAnimIn(); }});
    // The card ends above the bottom bar's row, leaving the theme button where the game
    // screen put it beside that bar.
    engine::SceneObject& card = OverlayCard(o, {620, 900});
    // Replaces the 30 set by OverlayCard. The card is 900 high, so its lower edge is at 80 - 450 =
    // -370 from the middle instead of -420.
    card.anchoredPosition.y = 80;
    engine::SceneObject& title = Place(card, TextKey::txtPaused, {0.5f, 0.5f}, {0, 375}, {520, 90});
    AddLabel(title, "Paused", 64, palette::kInk, true);

    // The four buttons are stacked with gaps of 14: Resume covers 196 to 312, Restart 78 to 182,
    // Settings -40 to 64 and Menu -158 to -54. Changing the height or place of one means moving
    // its neighbours too.
    TextButton(card, "resumeBtn", {0.5f, 0.5f}, {0, 254}, {460, 116}, palette::kGreen,
               TextKey::txtResume, "Resume", "play", "PausePanel.OnResume",
               [&pause] { pause.OnResume(); });
    TextButton(card, "restartBtn", {0.5f, 0.5f}, {0, 130}, {460, 104}, palette::kPrimary,
               TextKey::txtRestart, "Restart", "restart", "PausePanel.OnRestart",
               [&pause] { pause.OnRestart(); });
    TextButton(card, "settingBtn", {0.5f, 0.5f}, {0, 12}, {460, 104}, palette::kAccent,
               TextKey::txtSettings, "Settings", "settings", "PausePanel.OnSetting",
               [&pause] { pause.OnSetting(); });
    TextButton(card, "backBtn", {0.5f, 0.5f}, {0, -106}, {460, 104}, palette::kInk,
               TextKey::txtMenu, "Menu", "home", "PausePanel.OnBack", [&pause] { pause.OnBack(); });

    Caption(card, TextKey::txtOtherGame, "Try our other game", {0, -192}, 520, 26,
            palette::kInkSoft, 1);
    engine::SceneObject& ad = Place(card, "adImg", {0.5f, 0.5f}, {0, -318}, {334, 200});
    // The list has to be filled first, as the image below starts with its first picture.
    pause.spAds = {Icon("promo0"), Icon("promo1")};
    pause.adImg = &AddImage(ad, pause.spAds[0], engine::Color::White());
    // Showing the pause picks one of the pictures; both are made ready ahead.
    pause.adImg->variants = pause.spAds;
    AddButton(ad, "PausePanel.OnOtherGame", [&pause] { pause.OnOtherGame(); });
    o.SetActive(false);
    return pause;
}

RevivePanel& BuildRevivePanel(engine::SceneObject& root) {
    engine::SceneObject& o = Fill(root, "RevivePanel");
    auto& revive = o.AddComponent<RevivePanel>();
    // No events are passed, so the panel gets no call when its animations end.
    revive.switchAnim = &AddPanelAnimator(o);
    engine::SceneObject& card = OverlayCard(o, {620, 800});
    engine::SceneObject& title =
        Place(card, TextKey::txtNoMoves, {0.5f, 0.5f}, {0, 310}, {560, 90});
    AddLabel(title, "No more moves!", 56, palette::kInk, true);
    engine::SceneObject& desc =
        Place(card, TextKey::txtReviveDesc, {0.5f, 0.5f}, {0, 218}, {540, 90});
    engine::Label& descLab =
        AddLabel(desc, "Shuffle the board and keep playing?", 32, palette::kInkSoft);
    // Lets a translation wider than the 540 of the box run on to a second line.
    descLab.wrap = true;

    engine::SceneObject& ring = Place(card, "countRing", {0.5f, 0.5f}, {0, 50}, {210, 210});
    AddImage(ring, RingSprite(), palette::kAccent);
    engine::SceneObject& count = Place(ring, "labCount", {0.5f, 0.5f}, {0, 0}, {180, 130});
    revive.labCount = &AddLabel(count, "10", 100, palette::kInk, true);

    engine::SceneObject& btn = Place(card, "reviveBtn", {0.5f, 0.5f}, {0, -150}, {470, 124});
    AddImage(btn, PillSprite(), palette::kGreen);
    AddButton(btn, "RevivePanel.OnRevive", [&revive] { revive.OnRevive(); });
    // Anchored to the left edge of the button, which is 470 wide, so the icon's centre is at -235
    // + 80 = -155 and its right edge at -122. The caption is moved 36 to the right and begins at
    // -114, just clear of it.
    engine::SceneObject& video = Place(btn, "imgVideo", {0, 0.5f}, {80, 0}, {66, 66});
    revive.spVideoStatus = {Icon("video")};
    revive.imgVideo = &AddImage(video, revive.spVideoStatus[0], engine::Color::White());
    engine::SceneObject& cap = Place(btn, TextKey::txtRevive, {0.5f, 0.5f}, {36, 0}, {300, 90});
    AddLabel(cap, "Revive", 46, engine::Color::White(), true);

    engine::SceneObject& close = Place(card, "closeBtn", {0.5f, 0.5f}, {0, -290}, {360, 88});
    AddButton(close, "RevivePanel.OnClose", [&revive] { revive.OnClose(true); });
    engine::SceneObject& closeCap =
        Place(close, TextKey::txtNoThanks, {0.5f, 0.5f}, {0, 0}, {360, 88});
    AddLabel(closeCap, "No, thanks", 34, palette::kInkSoft, true);
    o.SetActive(false);
    return revive;
}

RatePanel& BuildRatePanel(engine::SceneObject& root) {
    engine::SceneObject& o = Fill(root, "RatePanel");
    auto& rate = o.AddComponent<RatePanel>();
    engine::SceneObject& card = OverlayCard(o, {620, 600});
    // Set only after the card exists, unlike in the other two overlays, because the thank-you
    // state scales the card itself.
    rate.switchAnim = &AddRateAnimator(o, card, [&rate] { rate.AfterRate(); });
    // Room for a title and a description of two lines each.
    engine::SceneObject& title =
        Place(card, TextKey::txtRateTitle, {0.5f, 0.5f}, {0, 200}, {560, 124});
    AddLabel(title, "Enjoying Merrow?", 52, palette::kInk, true);
    engine::SceneObject& desc = Place(card, TextKey::txtRateDesc, {0.5f, 0.5f}, {0, 94}, {540, 84});
    engine::Label& descLab = AddLabel(desc, "Tap a star to rate the game", 32, palette::kInkSoft);
    descLab.wrap = true;
    rate.yellowStar = Icon("star");
    for (int i = 0; i < 5; ++i) {
        // The stars are 112 apart and 100 wide, centred on the card: i = 0 gives x = -224, i = 2
        // gives 0 and i = 4 gives 224. The names count from 1, so the last is star5.
        engine::SceneObject& star = Place(card, "star" + std::to_string(i + 1), {0.5f, 0.5f},
                                          {-224.0f + 112.0f * i, -20}, {100, 100});
        engine::Image& img = AddImage(star, Icon("star_outline"), palette::kAccent);
        // The star starts as an outline; the yellow picture is listed as a variant so that it is
        // made ready ahead.
        img.variants = {rate.yellowStar};
        engine::Image* imgPtr = &img;
        AddButton(star, "RatePanel.OnStar." + std::to_string(i + 1),
                  [&rate, imgPtr] { rate.OnStar(imgPtr); });
        // OnStar gets the same image pointer that is stored here, so the panel can find the tapped
        // star in the list. The order must stay left to right: star3 is at index 2.
        rate.starList.push_back(&img);
    }
    engine::SceneObject& close = Place(card, "closeBtn", {0.5f, 0.5f}, {0, -200}, {360, 88});
    AddButton(close, "RatePanel.OnClose", [&rate] { rate.OnClose(); });
    engine::SceneObject& closeCap =
        Place(close, TextKey::txtNotNow, {0.5f, 0.5f}, {0, 0}, {360, 88});
    AddLabel(closeCap, "Not now", 34, palette::kInkSoft, true);
    o.SetActive(false);
    return rate;
}

}  // namespace app
