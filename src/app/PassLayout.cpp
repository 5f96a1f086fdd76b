/*
 * Builds the result screen: a backdrop, a home button, and a card with the title, the score, the
 * best score, a replay button and a row of four small buttons. The component receives pointers to
 * the three labels and the panel's animator, and the buttons call its methods. The backdrop
 * pictures are also listed with the background panel, and the whole screen starts inactive.
 */
#include "app/Layouts.h"
#include "app/PanelAnimations.h"
#include "app/UiKit.h"
#include "screens/BkgPanel.h"
#include "screens/PassPanel.h"
#include "services/TextKeys.h"

namespace app {

using namespace ui;

PassPanel& BuildPassPanel(engine::SceneObject& root, BkgPanel& bkg) {
    engine::SceneObject& o = Fill(root, "PassPanel");
    auto& pass = o.AddComponent<PassPanel>();
    pass.switchAnim = &AddPanelAnimator(o);
    // The result screen covers whatever was behind it with the theme's picture.
    std::vector<engine::Image*> back = Backdrop(o, "passBkg");
    // Appended rather than assigned, so pictures already in the list stay there.
    bkg.bkgImgs.insert(bkg.bkgImgs.end(), back.begin(), back.end());
    // Needs at least one picture from Backdrop, as front() of an empty vector is undefined. This
    // one takes the touches that would otherwise reach the screen behind.
    back.front()->Object().SetRaycastTarget(true);

    IconButton(o, "closeBtn", {0, 1}, {74, -74}, 96, DiscSprite(), palette::kSlate, "home",
               "PassPanel.OnClose", [&pass] { pass.OnClose(); });

    // Centred between the home button and the theme button, in a tall window too.
    engine::SceneObject& card = Place(o, "card", {0.5f, 0.5f}, {0, 0}, {640, 800});
    AddImage(card, CardSprite(), palette::kPaper);

    engine::SceneObject& title = Place(card, "labTitle", {0.5f, 0.5f}, {0, 310}, {600, 110});
    pass.labTitle = &AddLabel(title, "AWESOME!", 76, palette::kGold, true);
    // The title has its own animator besides the panel's, so its entrance can play independently
    // of the panel's states.
    AddTitleAnimator(title);

    Caption(card, TextKey::txtScore, "Score", {0, 200}, 400, 30, palette::kInkSoft);
    engine::SceneObject& score = Place(card, "labNow", {0.5f, 0.5f}, {0, 112}, {600, 130});
    pass.labNow = &AddLabel(score, "0", 112, palette::kInk, true);
    engine::SceneObject& best = Place(card, "labBest", {0.5f, 0.5f}, {0, 16}, {560, 56});
    pass.labBest = &AddLabel(best, "", 36, palette::kInkSoft, true);

    TextButton(card, "goOnBtn", {0.5f, 0.5f}, {0, -120}, {470, 124}, palette::kGreen,
               TextKey::txtPlayAgain, "Play again", "restart", "PassPanel.OnGoOn",
               [&pass] { pass.OnGoOn(); });

    // One small button as data. The member function pointer lets a single loop wire up different
    // PassPanel methods.
    struct Small {
        const char* name;
        const char* icon;
        const char* key;
        const char* english;
        const char* action;
        void (PassPanel::*call)();
        engine::Color color;
        float x;
    };
    // The x values are 148 apart and symmetric about the card's centre. Buttons 106 wide leave 42
    // between them, but captions 146 wide leave only 2, so a wider caption would touch the next.
    const Small row[] = {
        {"settingBtn", "settings", TextKey::txtSettings, "Settings", "PassPanel.OnSetting",
         &PassPanel::OnSetting, palette::kInk, -222},
        {"rankBtn", "leaderboard", TextKey::txtLeaderboard, "Leaderboard", "PassPanel.OnRank",
         &PassPanel::OnRank, palette::kAccent, -74},
        {"shareBtn", "share", TextKey::txtShare, "Share", "PassPanel.OnShare", &PassPanel::OnShare,
         palette::kPrimary, 74},
        {"moreBtn", "more_games", TextKey::txtMoreGames, "More games", "PassPanel.OnMoreGame",
         &PassPanel::OnMoreGame, palette::kPink, 222},
    };
    for (const Small& s : row) {
        // Copied out of the row because the callback outlives this local table; capturing `s` by
        // reference would dangle.
        auto call = s.call;
        PassPanel* p = &pass;
        engine::SceneObject& b =
            IconButton(card, s.name, {0.5f, 0.5f}, {s.x, -270}, 106, TileSprite(), s.color, s.icon,
                       s.action, [p, call] { (p->*call)(); });
        // A child of the button, so it is placed from the button's centre: 80 down is below the
        // lower edge at 53.
        Caption(b, s.key, s.english, {0, -80}, 146, 22, palette::kInkSoft);
    }
    o.SetActive(false);
    return pass;
}

}  // namespace app
