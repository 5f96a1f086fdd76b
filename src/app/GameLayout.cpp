#include "app/Layouts.h"
#include "app/PanelAnimations.h"
#include "app/UiKit.h"
#include "core/Game.h"
#include "input/TouchBase.h"
#include "screens/GamePanel.h"
#include "services/TextKeys.h"

namespace app {

using namespace ui;

namespace {

// The bars above and below the board: cards the score, time and helps sit on. The bottom bar
// leaves the right end of its row to the theme button, which the game screen puts beside it.
constexpr engine::Vec2 kTopBar{680, 150};
constexpr engine::Vec2 kBottomBar{540, 176};
constexpr float kBottomBarX = -70;

void BuildBoard(engine::SceneObject& panelObject, GamePanel& panel) {
    engine::SceneObject& board = Place(panelObject, "gameGo", {0.5f, 0.5f}, {0, 0}, {606, 650});
    board.AddComponent<TouchBase>();
    auto& game = board.AddComponent<Game>();
    game.cellHeight = 100;
    engine::SceneObject& lines = Place(board, "lines", {0.5f, 0.5f}, {0, 0}, {0, 0});
    engine::SceneObject& dots = Place(board, "dots", {0.5f, 0.5f}, {0, 0}, {0, 0});
    game.linesParent = &lines;
    game.dotsParent = &dots;
    // The guide hand shares the board's space; its fingertip is the point it shows.
    engine::SceneObject& guide = Place(board, "guide", {0.5f, 0.5f}, {0, 0}, {0, 0});
    engine::SceneObject& hand = Place(guide, "guideHand", {0.5f, 0.5f}, {0, 0}, {118, 118});
    // The fingertip (at 20, 10 of the 128-unit picture) rests on the rim of the dot, below
    // and right of its centre, so the dot's number stays in sight.
    constexpr float kTipOffset = 30.0f / 118.0f;
    hand.pivot = {20.0f / 128.0f - kTipOffset, 1 - 10.0f / 128.0f + kTipOffset};
    AddImage(hand, Icon("hand"), engine::Color::White());
    hand.SetActive(false);
    panel.gameGo = &board;
    panel.guideHand = &hand;
}

void BuildTopBar(engine::SceneObject& panelObject, GamePanel& panel) {
    engine::SceneObject& bar = Place(panelObject, "topRect", {0.5f, 0.5f}, {0, 400}, kTopBar);
    AddImage(bar, CardSprite(), palette::kPaper);
    panel.topRect = &bar;

    // The caption belongs to the score, so the guide's instruction replaces both.
    engine::SceneObject& score = Place(bar, "labNow", {0.5f, 0.5f}, {-190, -14}, {280, 80});
    panel.labNow = &AddLabel(score, "0", 62, palette::kInk, true);
    Caption(score, TextKey::txtScore, "Score", {0, 56}, 260, 24, palette::kInkSoft);

    engine::SceneObject& time = Place(bar, "costTimeGo", {0.5f, 0.5f}, {134, 0}, {176, 130});
    Caption(time, TextKey::txtTime, "Time", {0, 42}, 176, 24, palette::kInkSoft);
    engine::SceneObject& clock = Place(time, "labCostTim", {0.5f, 0.5f}, {0, -14}, {176, 64});
    panel.labCostTim = &AddLabel(clock, "00:00", 44, palette::kInk, true);
    panel.costTimeGo = &time;

    // The instruction of the guided first game takes the score's place.
    // Its box keeps a margin to the bar's edges; a long translation takes a smaller size
    // before it reaches them.
    engine::SceneObject& guide = Place(bar, TextKey::txtGuide, {0.5f, 0.5f}, {-136, 0}, {396, 112});
    engine::Label& guideLab = AddLabel(guide, "Drag across the dots the hand shows to merge them",
                                       27, palette::kInk, true);
    guideLab.wrap = true;
    panel.txtGuide = &guideLab;

    IconButton(bar, "pauseBtn", {0.5f, 0.5f}, {262, 0}, 100, TileSprite(), palette::kPrimary,
               "pause", "GamePanel.OnPause", [&panel] { panel.OnPause(); });
}

void BuildBottomBar(engine::SceneObject& panelObject, GamePanel& panel) {
    engine::SceneObject& bar =
        Place(panelObject, "bottomRect", {0.5f, 0.5f}, {kBottomBarX, -410}, kBottomBar);
    AddImage(bar, CardSprite(), palette::kPaper);
    panel.bottomRect = &bar;

    // Closed: the help button, its cool-down and its badges.
    engine::SceneObject& tip =
        IconButton(bar, "tipBtn", {0.5f, 0.5f}, {0, 16}, 118, TileSprite(), palette::kPink, "bulb",
                   "GamePanel.OnTips", [&panel] { panel.OnTips(); });
    panel.tipImg = tip.GetComponent<engine::Image>();
    Caption(tip, TextKey::txtHelp, "Help", {0, -80}, 180, 24, palette::kInkSoft, 1);
    // The cool-down's time stands beside the button, clear of its icon.
    engine::SceneObject& count = Place(tip, "labTipCount", {0.5f, 0.5f}, {140, 0}, {140, 56});
    panel.labTipCount = &AddLabel(count, "", 34, palette::kInk, true);
    engine::SceneObject& badge0 = Place(tip, "tipStatus0", {1, 1}, {-6, -6}, {30, 30});
    panel.tipStatus0 = &AddImage(badge0, DiscSprite(), palette::kAccent);
    engine::SceneObject& badge1 = Place(tip, "tipStatus1", {1, 1}, {-8, -8}, {46, 46});
    panel.tipStatus1 = &AddImage(badge1, DiscSprite(), palette::kRed);
    engine::SceneObject& bang = Place(badge1, "tipAttention", {0.5f, 0.5f}, {0, 0}, {46, 46});
    AddLabel(bang, "!", 34, engine::Color::White(), true);
    badge1.SetActive(false);

    // Choosing: highlight, remove, undo.
    struct Help {
        const char* icon;
        const char* key;
        const char* english;
        const char* action;
        void (GamePanel::*call)();
        engine::Color color;
        float x;
        engine::SceneObject* GamePanel::*slot;
    };
    const Help helps[] = {
        {"highlight", TextKey::txtLight, "Hint", "GamePanel.OnLight", &GamePanel::OnLight,
         palette::kAccent, -176, &GamePanel::lightGo},
        {"remove", TextKey::txtRemove, "Remove", "GamePanel.OnRemove", &GamePanel::OnRemove,
         palette::kRed, 0, &GamePanel::removeGo},
        {"undo", TextKey::txtUndo, "Undo", "GamePanel.OnUndo", &GamePanel::OnUndo, palette::kAccent,
         176, &GamePanel::undoGo},
    };
    for (const Help& h : helps) {
        auto call = h.call;
        GamePanel* p = &panel;
        engine::SceneObject& b =
            IconButton(bar, h.key + std::string("Btn"), {0.5f, 0.5f}, {h.x, 16}, 112, DiscSprite(),
                       h.color, h.icon, h.action, [p, call] { (p->*call)(); });
        // One line: the bar has no room for a second. The captions stay as far apart as the
        // buttons and clear of the bar's ends.
        Caption(b, h.key, h.english, {0, -80}, 168, 24, palette::kInkSoft, 1);
        b.SetActive(false);
        panel.*(h.slot) = &b;
        panel.helpChoices.push_back(&b);
    }
    // The undo button's plate shows whether there is a move to take back.
    panel.undoImg = panel.undoGo->GetComponent<engine::Image>();
    panel.pinkActiveColor = palette::kPink;
    panel.yellowActiveColor = palette::kAccent;
    panel.deactiveColor = palette::kGrey;

    // Removing: what to do beside the way out, each inside the bar's margin, so a long
    // instruction takes its lines beside the button rather than above it.
    engine::SceneObject& cancel = Place(bar, "cancelGo", {0.5f, 0.5f}, {0, 0}, kBottomBar);
    constexpr float kMargin = 18;
    constexpr engine::Vec2 kCancel{236, 92};
    const float tipWidth = kBottomBar.x - kCancel.x - 3 * kMargin;
    engine::SceneObject& removeTip =
        Place(cancel, TextKey::txtRemoveTip, {0, 0.5f}, {kMargin + tipWidth / 2, 0},
              {tipWidth, kBottomBar.y - 2 * kMargin});
    engine::Label& tipLab = AddLabel(removeTip, "Tap a dot to remove it", 28, palette::kInk);
    tipLab.wrap = true;
    TextButton(cancel, "cancelBtn", {1, 0.5f}, {-kMargin - kCancel.x / 2, 0}, kCancel,
               palette::kRed, TextKey::txtCancel, "Cancel", "", "GamePanel.OnCancel",
               [&panel] { panel.OnCancel(); });
    cancel.SetActive(false);
    panel.cancelGo = &cancel;
}

}  // namespace

GamePanel& BuildGamePanel(engine::SceneObject& root) {
    engine::SceneObject& o = Fill(root, "GamePanel");
    auto& panel = o.AddComponent<GamePanel>();
    panel.switchAnim = &AddPanelAnimator(o);
    BuildBoard(o, panel);
    BuildTopBar(o, panel);
    BuildBottomBar(o, panel);
    o.SetActive(false);
    return panel;
}

}  // namespace app
