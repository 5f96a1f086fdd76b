#include "screens/GamePanel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "bridge/TarnAds.h"
#include "bridge/TarnAdsInstance.h"
#include "core/Game.h"
#include "engine/Canvas.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/File.h"
#include "engine/Graphic.h"
#include "engine/Paths.h"
#include "pieces/Dot.h"
#include "pieces/Res.h"
#include "screens/PanelUtil.h"
#include "screens/PassPanel.h"
#include "screens/PausePanel.h"
#include "screens/RevivePanel.h"
#include "screens/TopPanel.h"
#include "screens/UIManager.h"
#include "services/GameUser.h"
#include "services/utils.h"

using panel::SendEvent;
using panel::SetShown;

namespace {

// The whole seconds of a play time. The time starts from the stored record, which may hold any
// float; converting one beyond an int64 would be undefined, so it saturates.
int64_t WholeSeconds(float seconds) {
    constexpr float kLimit = 9.2e18f;  // below 2^63
    if (std::isnan(seconds)) {
        return 0;
    }
    return static_cast<int64_t>(std::clamp(seconds, -kLimit, kLimit));
}

// The unfinished game the player record stores: the board of the one game, and the score and
// play time of the game screen, while that screen is shown.
bool CaptureBoard(std::vector<int32_t>& levels, int64_t& score, float& time) {
    UIManager* ui = UIManager::selfInstance;
    Game* game = Game::main;
    if (!ui || !ui->gamePanel || !ui->gamePanel->Object().ActiveInHierarchy() || !game) {
        return false;
    }
    // A board with an empty cell (never the case when the callers run) cannot be captured; the
    // record and the last good save are kept as they are rather than half overwritten.
    if (!game->board.Full()) {
        return false;
    }
    score = ui->gamePanel->targetScore;
    time = ui->gamePanel->costTim;
    levels.assign(game->board.Levels().begin(), game->board.Levels().end());
    return true;
}

}  // namespace

void GamePanel::Created() {
    BasePanel::Created();
    GameUser::SetBoardSnapshot(&CaptureBoard);
}

void GamePanel::Destroyed() {
    // Without its screen the record has no board to capture.
    GameUser::SetBoardSnapshot(nullptr);
    BasePanel::Destroyed();
}

const AdData& GamePanel::Ads() const {
    return panel::Params();
}

std::string GamePanel::TimeText(int64_t seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return buf;
}

void GamePanel::BeforePanelShown() {
    SetShown(txtGuide, true);
    SetShown(cancelGo, true);
}

void GamePanel::OnPanelShown() {
    SetShown(gameGo, true);
    UpdateLevel();
    // Frame the board: the bars sit directly above and below it, in a space centred on it.
    if (Game::main) {
        float h = Game::main->BoardRect().Size().y;
        if (topRect) {
            topRect->SetLocalPosition({topRect->LocalPosition().x, h / 2 + topRect->Size().y / 2});
        }
        if (bottomRect) {
            bottomRect->SetLocalPosition(
                {bottomRect->LocalPosition().x, -h / 2 - bottomRect->Size().y / 2});
        }
    }
    UIManager* ui = UIManager::selfInstance;
    PlaceThemeBtn();
    if (ui && ui->topPanel) {
        ui->topPanel->SwitchThemeBtn(true);
    }
    UpdateTipStatus0();
    panel::SubscribeBackKey(this, [this] { OnBackKeyEvent(); });
}

void GamePanel::PlaceThemeBtn() {
    UIManager* ui = UIManager::selfInstance;
    if (ui && ui->topPanel) {
        float canvasH = ui->canvas ? ui->canvas->CanvasSize().y : 1280;
        float bottomY = bottomRect ? bottomRect->LocalPosition().y : 0;
        ui->topPanel->UpdateThemeBtn(bottomY + canvasH / 2 - 20);
    }
}

void GamePanel::OnPanelHidden() {
    SetShown(gameGo, false);
    UIManager* ui = UIManager::selfInstance;
    if (ui && ui->topPanel) {
        ui->topPanel->UpdateThemeBtn(TopPanel::kHomeY);
    }
    panel::UnsubscribeBackKey(this);
}

void GamePanel::ShowScore() {
    if (labNow) {
        labNow->SetText(engine::Clock::Grouped(nowScore));
    }
}

void GamePanel::UpdateLevel() {
    SetShown(guideHand, false);
    SetShown(txtGuide, false);
    SetShown(labNow, true);
    SetShown(costTimeGo, true);
    GameUser& user = GameUser::Instance();
    nowScore = targetScore = user.lastRecord;
    ShowScore();
    costTim = user.lastTime;
    ShowPlayTime();
    if (Game::main) {
        Game::main->GameInit();
    }
}

void GamePanel::Update(float dt) {
    Game* game = Game::main;
    if (game && game->status == Game::PLAYSTATUS::RUN) {
        costTim += dt;
        ShowPlayTime();
        if (!ShowCoolDown()) {
            emptyTouchTime += dt;
            SetShown(tipStatus0, emptyTouchTime < 15);
            SetShown(tipStatus1, emptyTouchTime >= 15);
        }
        ShowUndoPlate();
    }
    if (nowScore != targetScore) {
        auto step = static_cast<int64_t>(static_cast<double>(targetScore - nowScore) * 0.2);
        if (step >= -1 && step <= 1) {
            nowScore = targetScore;
        } else {
            nowScore += step;
        }
        ShowScore();
    }
}

double GamePanel::StillFor() const {
    if (nowScore != targetScore) {
        return 0;
    }
    Game* game = Game::main;
    if (!game || game->status != Game::PLAYSTATUS::RUN) {
        return kStillForever;
    }
    double still = std::floor(static_cast<double>(costTim)) + 1 - costTim;
    const GameUser& user = GameUser::Instance();
    if (user.lastTipTimeCount != 0 && user.lastTipTimeCount >= utils::CurrentSeconds()) {
        int64_t micros = engine::Engine::Current().clock.UtcMicros() % 1000000;
        still = std::min(
            still, static_cast<double>(1000000 - (micros < 0 ? micros + 1000000 : micros)) / 1e6);
    } else if (emptyTouchTime < 15) {
        still = std::min(still, static_cast<double>(15 - emptyTouchTime));
    }
    return still;
}

void GamePanel::ShowPlayTime() {
    if (labCostTim) {
        labCostTim->SetText(TimeText(WholeSeconds(costTim)));
    }
}

bool GamePanel::ShowCoolDown() {
    const GameUser& user = GameUser::Instance();
    int64_t now = utils::CurrentSeconds();
    bool cooling = user.lastTipTimeCount != 0 && user.lastTipTimeCount >= now;
    // The help keeps its colour while it waits: its time beside it says when it is ready.
    if (tipImg) {
        tipImg->color = pinkActiveColor;
    }
    if (labTipCount) {
        labTipCount->SetText(cooling ? TimeText(user.lastTipTimeCount - now) : std::string());
    }
    if (cooling) {
        SetShown(tipStatus0, false);
        SetShown(tipStatus1, false);
    }
    return cooling;
}

void GamePanel::ShowHelpLook(HelpLook look) {
    // Which parts of the help area each look shows: the help button, the helps to choose from,
    // the removal's cancel.
    struct Parts {
        bool button;
        bool choices;
        bool cancel;
    };
    static constexpr Parts kLooks[] = {
        {true, false, false},  // closed
        {false, true, false},  // choosing
        {false, false, true},  // removing
    };
    const Parts& parts = kLooks[static_cast<int>(look)];
    SetShown(tipImg, parts.button);
    for (engine::SceneObject* choice : helpChoices) {
        SetShown(choice, parts.choices);
    }
    SetShown(cancelGo, parts.cancel);
}

void GamePanel::UpdateTipStatus0() {
    ShowHelpLook(HelpLook::Closed);
    if (!ShowCoolDown()) {
        emptyTouchTime = 0;
        SetShown(tipStatus0, true);
        SetShown(tipStatus1, false);
    }
}

void GamePanel::UpdateTipStatus1() {
    ShowHelpLook(HelpLook::Choosing);
    // The choice was hidden when the screen translated its labels; its captions get their
    // text now that they are shown.
    LocalizationLabel();
    ShowUndoPlate();
}

void GamePanel::ShowUndoPlate() {
    // The undo button's plate shows whether there is a move to take back.
    if (undoImg && Game::main) {
        undoImg->color = Game::main->undoDotList.IsSet() ? yellowActiveColor : deactiveColor;
    }
}

void GamePanel::UpdateTipStatus2() {
    ShowHelpLook(HelpLook::Removing);
}

void GamePanel::OnTips() {
    if (isEnd || !Game::main || Game::main->isGuide ||
        utils::CurrentSeconds() < GameUser::Instance().lastTipTimeCount) {
        return;
    }
    PlayButtonSound();
    UpdateTipStatus1();
}

void GamePanel::OnLight() {
    if (isEnd || !Game::main) {
        return;
    }
    PlayButtonSound();
    SendEvent("tip_light");
    Game::main->TipLight();
    UpdateTipCounts();
    UpdateTipStatus0();
}

void GamePanel::OnRemove() {
    if (isEnd || !Game::main) {
        return;
    }
    PlayButtonSound();
    SendEvent("tip_remove");
    Game::main->TipRemove();
    UpdateTipStatus2();
}

void GamePanel::OnUndo() {
    if (isEnd || !Game::main || !Game::main->undoDotList.IsSet()) {
        return;
    }
    PlayButtonSound();
    SendEvent("tip_undo");
    Game::main->TipUndo();
    UpdateTipCounts();
    UpdateTipStatus0();
}

void GamePanel::OnCancel() {
    if (isEnd || !Game::main) {
        return;
    }
    PlayButtonSound();
    Game::main->ClearTipStatus();
    UpdateTipCounts();
    UpdateTipStatus0();
}

void GamePanel::FinishRemove() {
    UpdateTipCounts();
    UpdateTipStatus0();
}

void GamePanel::UpdateTipCounts() {
    GameUser& user = GameUser::Instance();
    engine::Engine& e = engine::Engine::Current();
    std::string today = engine::Clock::LongDate(e.clock.UtcNow());
    const AdData& ad = panel::Params();
    if (user.dateStr != today) {
        user.dateStr = today;
        if (ad.refreshDaily && user.lastTipTimes > 0) {
            user.lastTipTimes = 0;
            user.lastTipTimeCount = 0;
        }
    }
    int32_t n = user.lastTipTimes;
    // The count comes from the stored record and may be any int32: the growth is worked out in
    // 64 bits and held below where it could overflow; the cap applies long before that.
    int64_t growth = std::min<int64_t>(int64_t{n} * n, INT32_MAX);
    int64_t delay = ad.gameStartTipDeltaTime + growth * ad.gameAddTipDeltaTime;
    if (delay > ad.gameMaxTipDeltaTime) {
        delay = ad.gameMaxTipDeltaTime;
    }
    user.lastTipTimeCount = static_cast<int64_t>(utils::CurrentSeconds()) + delay;
    user.lastTipTimes = n < INT32_MAX ? n + 1 : n;
    user.SaveLastGameData();
}

void GamePanel::OnBackKeyEvent() {
    OnPause();
}

void GamePanel::OnPause() {
    if (isEnd) {
        return;
    }
    isEnd = true;
    PlayButtonSound();
    GameUser::Instance().SaveLastGameData();
    UIManager* ui = UIManager::selfInstance;
    if (ui && ui->pausePanel) {
        ui->pausePanel->Object().SetActive(true);
    }
    if (Game::main) {
        Game::main->status = Game::PLAYSTATUS::STOP;
    }
    SendEvent("pause");
}

void GamePanel::OnResume() {
    isEnd = false;
    UIManager* ui = UIManager::selfInstance;
    PlaceThemeBtn();
    if (ui && ui->topPanel) {
        ui->topPanel->SwitchThemeBtn(true);
    }
    if (Game::main) {
        Game::main->status = Game::PLAYSTATUS::RUN;
        // A closing wave the pause cut short: the board still has no move, so it ends now.
        Game* g = Game::main;
        if (!g->isGuide && g->holdTouchTim <= 0 && !g->dots.empty() && !g->HasMove()) {
            g->CheckEnd(false);
        }
    }
}

void GamePanel::OnRestart() {
    isEnd = false;
    GameUser::Instance().ClearLastGameData();
    GameUser::Save();
    UpdateLevel();
}

void GamePanel::OnClose() {
    isEnd = true;
    Object().SetActive(false);
}

void GamePanel::ApplicationPaused(bool paused) {
    if (paused && Game::main && Game::main->status != Game::PLAYSTATUS::STOP) {
        GameUser::Instance().SaveLastGameData();
    }
}

void GamePanel::UpdateGuideHand(bool isShow, engine::Vec2 newPos) {
    SetShown(guideHand, isShow);
    SetShown(txtGuide, isShow);
    SetShown(labNow, !isShow);
    if (guideHand) {
        guideHand->SetLocalPosition(newPos);
    }
}

void GamePanel::DelayNgs(float delayTim) {
    engine::Scheduler& s = engine::Engine::Current().scheduler;
    s.CancelInvoke(this, "InvokeAds");
    s.Invoke(this, "InvokeAds", delayTim, [this] { InvokeAds(); });
}

void GamePanel::InvokeAds() {
    panel::ShowNgs(false);
}

void GamePanel::AddScore(int64_t addNum) {
    // The score starts from the stored record, which may hold any int64: it saturates rather
    // than overflow.
    if (addNum > 0 && targetScore > INT64_MAX - addNum) {
        targetScore = INT64_MAX;
    } else if (addNum < 0 && targetScore < INT64_MIN - addNum) {
        targetScore = INT64_MIN;
    } else {
        targetScore += addNum;
    }
}

void GamePanel::GameFinish() {
    // A game paused (or left for the menu) during its closing wave does not end under the pause
    // screen: the end check runs again when play resumes.
    if (isEnd) {
        return;
    }
    isEnd = true;
    engine::Engine::Current().scheduler.StartSequence(*this, "GoToPassPanel", GoToPassPanel());
}

engine::Coroutine GamePanel::GoToPassPanel() {
    co_await engine::WaitSeconds{0.1};
    engine::Engine& e = engine::Engine::Current();
    std::string folder = utils::GetWritablePath("");
    std::string path = folder + "/" + Res::SNAPSHOT_FILE;
    // The phone's capture writes the bare name into the data folder, which is the same folder.
    engine::Paths::MakeFolders(folder);
    engine::File::Remove(path);
    // Written in the background: it is only read when the player shares the result.
    e.RequestCapture(path, true);
    co_await engine::WaitSeconds{0.5};
    GameUser& user = GameUser::Instance();
    if (user.isNewGame) {
        user.isNewGame = false;
        GameUser::Save();
        if (UIManager::selfInstance && UIManager::selfInstance->revivePanel) {
            UIManager::selfInstance->revivePanel->Object().SetActive(true);
        }
    } else {
        ToPassPanel();
    }
}

void GamePanel::ToPassPanel() {
    isEnd = false;
    if (UIManager::selfInstance && UIManager::selfInstance->passPanel) {
        NextPanel(&UIManager::selfInstance->passPanel->Object());
    }
}

void GamePanel::GameRevive() {
    isEnd = false;
    PlaceThemeBtn();
    if (Game::main) {
        Game::main->Revive();
    }
}
