#pragma once
// The screen of a game in play: the score (counting up) and the play time above the board, the
// help button below it with its cool-down, the help choice, the guide hand, pause, saving when
// the application leaves, and the end of a game (screenshot, then the revive offer or the
// result screen).

#include <cstdint>
#include <string>
#include <vector>

#include "core/BoardScreen.h"
#include "engine/Coroutine.h"
#include "engine/Math.h"
#include "screens/BasePanel.h"

namespace engine {
class Image;
class Label;
class SceneObject;
}  // namespace engine

class GamePanel : public BasePanel, public BoardScreen {
public:
    // Set in the scene.
    engine::Color pinkActiveColor;
    engine::Color yellowActiveColor;
    engine::Color deactiveColor;
    engine::Label* labTipCount = nullptr;
    engine::Image* tipStatus0 = nullptr;
    engine::Image* tipStatus1 = nullptr;
    engine::Image* tipImg = nullptr;
    engine::SceneObject* lightGo = nullptr;
    engine::SceneObject* removeGo = nullptr;
    engine::SceneObject* undoGo = nullptr;
    // Every help's button, shown together while the player chooses (set in the scene).
    std::vector<engine::SceneObject*> helpChoices;
    engine::Image* undoImg = nullptr;
    engine::SceneObject* cancelGo = nullptr;
    engine::SceneObject* guideHand = nullptr;
    engine::SceneObject* topRect = nullptr;
    engine::SceneObject* bottomRect = nullptr;
    engine::SceneObject* gameGo = nullptr;
    engine::SceneObject* costTimeGo = nullptr;
    engine::Label* labNow = nullptr;
    engine::Label* labCostTim = nullptr;
    engine::Label* txtGuide = nullptr;

    float costTim = 0;
    int64_t nowScore = 0;
    int64_t targetScore = 0;
    float emptyTouchTime = 0;

    // Buttons.
    void OnPause();
    void OnTips();
    void OnLight();
    void OnRemove();
    void OnUndo();
    void OnCancel();

    // Called by the board.
    void GameFinish() override;
    void UpdateGuideHand(bool isShow, engine::Vec2 newPos) override;
    void DelayNgs(float delayTim) override;
    void AddScore(int64_t addNum) override;
    void FinishRemove() override;
    void ResetEmptyTouchTime() override { emptyTouchTime = 0; }
    const AdData& Ads() const override;

    // Called by the overlays.
    void OnResume();
    // The theme button beside the help bar, where it covers nothing of the game screen; an
    // overlay's card takes the button back to its corner until the game goes on.
    void PlaceThemeBtn();
    void OnRestart();
    void OnClose();
    void GameRevive();
    void ToPassPanel();

    void UpdateTipCounts();
    // The help area's looks: closed (the help button), choosing (every help), removing (the
    // removal's cancel).
    enum class HelpLook { Closed, Choosing, Removing };
    void ShowHelpLook(HelpLook look);
    void UpdateTipStatus0();
    void UpdateTipStatus1();
    void UpdateTipStatus2();

    // "mm:ss" of whole seconds, minutes at least two digits, no hour field.
    static std::string TimeText(int64_t seconds);

protected:
    void Created() override;
    void Destroyed() override;
    void BeforePanelShown() override;
    void OnPanelShown() override;
    void OnPanelHidden() override;
    void Update(float dt) override;
    bool WantsUpdate() const override { return true; }
    // The play time's next second, the help's cool-down's next second on the clock, or the
    // moment the idle hint changes; never while the score counts up.
    double StillFor() const override;
    void ApplicationPaused(bool paused) override;

private:
    void UpdateLevel();
    void InvokeAds();
    void OnBackKeyEvent();
    void ShowScore();
    void ShowPlayTime();
    // While the helps cool down: the time left on the help button, the button's hints hidden,
    // and true. Otherwise the time is cleared and the hints are the caller's.
    bool ShowCoolDown();
    void ShowUndoPlate();
    engine::Coroutine GoToPassPanel();
};
