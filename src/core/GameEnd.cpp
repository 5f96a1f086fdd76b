#include "core/Game.h"
#include "core/GameServices.h"
#include "engine/Engine.h"
#include "pieces/Dot.h"

namespace {

// The closing wave: one pulse every 0.02 s, and the hand-over a little after the last.
constexpr float kWaveStep = 0.02f;
constexpr float kFinishDelay = 0.36f;

}  // namespace

void Game::CheckEnd(bool /*isTip*/) {
    if (HasMove()) {
        return;
    }
    // No move left: a wave of pulses runs over the rows, alternating direction.
    int n = 0;
    for (int y = 0; y < cellSizeY; ++y) {
        for (int i = 0; i < cellSizeX; ++i) {
            int x = (y % 2 == 0) ? i : cellSizeX - 1 - i;
            if (Dot* dot = DotAt(x, y)) {
                dot->PlayTipScale(static_cast<float>(n) * kWaveStep, false, 1.5f);
                ++n;
            }
        }
    }
    // Only one hand-over waits at a time, however often the board is checked.
    CancelFinish();
    engine::Engine::Current().scheduler.Invoke(this, "GameFinish",
                                               static_cast<float>(n) * kWaveStep + kFinishDelay,
                                               [this] { GameFinish(); });
}

void Game::GameFinish() {
    status = PLAYSTATUS::STOP;
    if (screen) {
        screen->GameFinish();
    }
}

void Game::Revive() {
    if (dots.size() < static_cast<size_t>(cellSizeX)) {
        return;
    }
    ClearUndo();
    // A chain left from before the end would point at dots that are about to move.
    ClearLine(false, -1);
    // The pieces follow their levels to the cells the board gives them.
    sortDots_.clear();
    for (int x = 0; x < cellSizeX; ++x) {
        for (int y = 0; y < cellSizeY; ++y) {
            sortDots_.push_back(DotAt(x, y));
        }
    }
    board.Revive(reviveFrom_);
    for (int x = 0; x < cellSizeX; ++x) {
        for (int y = 0; y < cellSizeY; ++y) {
            int from = reviveFrom_[static_cast<size_t>(board.Cell(x, y))];
            Dot* dot = from >= 0 ? sortDots_[static_cast<size_t>(from)] : nullptr;
            dots[x][y] = dot;
            if (dot) {
                dot->mPos = {static_cast<float>(x), static_cast<float>(y)};
                dot->UpdatePos(0, nullptr, false);
            }
        }
    }
    holdTouchTim = 0.2f;
    status = PLAYSTATUS::RUN;
}
