#include <cmath>

#include "core/Game.h"
#include "core/GameServices.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "pieces/Dot.h"
#include "pieces/Res.h"

namespace {

// A removal needs a short tap: released within this many seconds of touching.
constexpr float kRemoveTapTim = 0.2f;
// Each further changed column of an undo starts this much later.
constexpr float kUndoColumnStep = 0.1f;

}  // namespace

void Game::TipLight() {
    tipStatus = TIPSTATUS::LIGHT;
    board.MarkMovable(lightMarks_);
    for (int x = 0; x < cellSizeX; ++x) {
        for (int y = 0; y < cellSizeY; ++y) {
            Dot* dot = DotAt(x, y);
            if (dot && lightMarks_[static_cast<size_t>(board.Cell(x, y))]) {
                dot->PlayTipScale(0, true, 1.12f);
            }
        }
    }
}

void Game::TipRemove() {
    tipStatus = TIPSTATUS::REMOVE;
    for (auto& column : dots) {
        for (Dot* dot : column) {
            if (dot) {
                dot->PlayWarningShake();
            }
        }
    }
}

void Game::ClearTipStatus() {
    tipStatus = TIPSTATUS::NONE;
    for (auto& column : dots) {
        for (Dot* dot : column) {
            if (dot) {
                dot->StopTip();
            }
        }
    }
}

void Game::RemoveTap(engine::Vec2 pos) {
    float now = static_cast<float>(engine::Engine::Current().time.unscaledTime);
    if (now - touchTime > kRemoveTapTim) {
        return;
    }
    int x, y;
    Dot* dot = PointToCell(pos, x, y);
    if (!dot) {
        return;
    }
    AudioSystem::PlayOneShotEffect(Res::SFX_BTN);
    undoDotTarget.reset();
    undoDotList.SetEmpty();
    undoDotList.Add(SimpleDot(dot->numberLevel, dot->mPos));
    undoScore = 0;
    // The board changes, so an earlier verdict of "no move left" no longer holds.
    CancelFinish();
    holdTouchTim = 0.2f;
    ClearTipStatus();
    dot->PlayGoneScale(0);
    TakeDot(x, y);
    FillDots(false);
    if (screen) {
        screen->FinishRemove();
    }
}

void Game::TipUndo() {
    if (!undoDotList) {
        return;
    }
    // The board changes under any chain still drawn.
    ClearLine(false, -1);
    board.Undo(undoDotTarget, undoDotList, undoSteps_);
    for (const Board::UndoStep& step : undoSteps_) {
        int x = step.x;
        int y = step.y;
        if (!step.insert) {
            dots[x][y]->UpdateNumLevel(step.level);
            continue;
        }
        float wait = static_cast<float>(step.wave) * kUndoColumnStep;
        // The column from this row up moves one row higher; its top dot leaves upwards.
        int top = cellSizeY - 1;
        if (Dot* out = dots[x][top]) {
            out->mPos.y = static_cast<float>(cellSizeY + 1);
            out->UpdatePos(wait, nullptr, true);
        }
        for (int r = top; r > y; --r) {
            Dot* moving = dots[x][r - 1];
            dots[x][r] = moving;
            if (moving) {
                moving->mPos.y = static_cast<float>(r);
                moving->UpdatePos(wait, nullptr, false);
            }
        }
        Dot* dot = nullptr;
        if (undoDotTarget) {
            // A merged dot comes back out of the dot it went into.
            engine::Vec2 from = CellCenter(static_cast<int>(undoDotTarget->mPos.x),
                                           static_cast<int>(undoDotTarget->mPos.y));
            dot = NewDot(step.level, x, y, from);
            dot->LowSiblingIndex();
            dot->UpdatePos(wait, nullptr, false);
        } else {
            dot = NewDot(step.level, x, y, CellCenter(x, y));
            dot->PlayBornScale(wait);
        }
        dots[x][y] = dot;
    }
    if (screen) {
        screen->AddScore(undoScore);
    }
    ClearUndo();
    // An undo during the closing wave may bring a move back; then the game must not end. An
    // undo may as well bring back a board without a move (undoing a removal made during the
    // closing wave), which must end like any other.
    if (HasMove()) {
        CancelFinish();
    } else {
        CheckEnd(false);
    }
}
