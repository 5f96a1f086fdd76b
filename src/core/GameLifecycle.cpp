/*
 * Sets up a game and manages its pieces: it fills the board, hands out dots and lines from pools,
 * and clears them away again. A new game clears the old one, works out the layout, then lays
 * either a guide step or a full board. `board` holds the levels and `dots` the matching pieces, so
 * a change to one must be made to the other.
 */
#include <algorithm>

#include "core/Game.h"
#include "core/GameServices.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "pieces/Dot.h"
#include "pieces/Line.h"
#include "pieces/Res.h"
#include "services/GameUser.h"

void Game::GameInit() {
    // A closing wave or a guide step still pending belongs to the game being replaced.
    CancelFinish();
    engine::Engine::Current().scheduler.CancelInvoke(this, "GuideFill");
    // Runs while `dots` still has its old size, as it walks the array itself; resizing first would
    // lose the pointers before their dots are cleared.
    GameClear(false);
    holdTouchTim = 0;
    touchTime = 0;
    nowMaxLv = 3;
    status = PLAYSTATUS::RUN;
    ComputeLayout();
    // The array is made once; it is only remade if the layout itself has changed.
    if (dots.size() != static_cast<size_t>(cellSizeX) ||
        (!dots.empty() && dots[0].size() != static_cast<size_t>(cellSizeY))) {
        dots.assign(static_cast<size_t>(cellSizeX),
                    std::vector<Dot*>(static_cast<size_t>(cellSizeY), nullptr));
        sortDots_.reserve(static_cast<size_t>(cellSizeX * cellSizeY));
        lightMarks_.assign(static_cast<size_t>(cellSizeX * cellSizeY), 0);
    }
    board.Resize(cellSizeX, cellSizeY);
    tipStatus = TIPSTATUS::NONE;
    ClearTipStatus();
    ClearUndo();
    isGuide = GameUser::Instance().guideStep < GameUser::kGuideSteps;
    if (isGuide) {
        GuideFill();
    } else {
        GameServices::PlayEffect(Res::SFX_PAGE_FLIP_MORE);
        FillDots(true);
    }
    FrameUpdate();
}

int Game::NewDotLevel() {
    int32_t top =
        Board::RefillTop(cellSizeX, cellSizeY, GameServices::GameExtraLevel(screen), nowMaxLv);
    return engine::Engine::Current().random.Range(0, top);
}

// Lets the board settle and refill its columns, then carries out the reported steps on the pieces.
// Saved levels count on the first fill only.
void Game::FillDots(bool firstFill) {
    if (dots.size() < static_cast<size_t>(cellSizeX)) {
        return;
    }
    const std::vector<int32_t>& saved = GameUser::Instance().lastGames;
    fillSteps_.clear();
    // A saved level that raises nowMaxLv also affects the draws made after it, because NewDotLevel
    // reads the value on each call.
    int longest = board.Fill(
        [&](int cell) {
            int level = NewDotLevel();
            size_t index = static_cast<size_t>(cell);
            // A saved level outside what a dot can hold keeps the random draw instead.
            if (firstFill && saved.size() > index && Board::ValidLevel(saved[index])) {
                level = saved[index];
                nowMaxLv = std::max(nowMaxLv, level);
            }
            return level;
        },
        &fillSteps_);
    for (const Board::FillStep& step : fillSteps_) {
        Dot* dot = nullptr;
        if (step.from != Board::FillStep::kNew) {
            dot = dots[step.x][step.from];
            dots[step.x][step.from] = nullptr;
            dot->mPos.y = static_cast<float>(step.y);
        } else {
            // New dots drop in from above the board, one row apart.
            dot = NewDot(step.level, step.x, step.y, CellCenter(step.x, cellSizeY + step.born));
        }
        dots[step.x][step.y] = dot;
        dot->UpdatePos(static_cast<float>(step.order) * 0.1f, nullptr, false);
    }
    // Blocks touches while the dots drop: a longest value of 5 adds 5 * 0.1 + 0.12 = 0.62 seconds.
    // It is added, not set, so a wait already running is kept.
    holdTouchTim += static_cast<float>(longest) * 0.1f + 0.12f;
}

// Takes the dot that has waited longest in the pool, or builds one if the pool is empty. A pooled
// dot may still carry values from its last use, so level, parent, scale and position are set
// again. The caller must store the result in `dots`.
Dot* Game::NewDot(int numberLevel, int x, int y, engine::Vec2 startPos) {
    Dot* dot = nullptr;
    if (!cacheDots.empty()) {
        dot = cacheDots.front();
        cacheDots.pop_front();
    } else {
        engine::SceneObject* go =
            engine::Engine::Current().resources.Instantiate(Res::GAME_DOT, *dotsParent);
        dot = go->GetComponent<Dot>();
        dot->owner = this;
    }
    dot->UpdateNumLevel(numberLevel);
    engine::SceneObject& go = dot->Object();
    go.SetParent(dotsParent);
    go.depth = 0;
    go.localScale = {1, 1};
    dot->mPos = {static_cast<float>(x), static_cast<float>(y)};
    go.SetLocalPosition(startPos);
    dot->UpdatePos(0, nullptr, false);
    go.SetActive(true);
    return dot;
}

Line* Game::NewLine(Dot* lDot) {
    Line* line = nullptr;
    if (!cacheLines.empty()) {
        line = cacheLines.front();
        cacheLines.pop_front();
    } else {
        engine::SceneObject* go =
            engine::Engine::Current().resources.Instantiate(Res::GAME_LINE, *linesParent);
        line = go->GetComponent<Line>();
        line->owner = this;
    }
    line->UpdateNumLevel(lDot->numberLevel);
    engine::SceneObject& go = line->Object();
    go.SetParent(linesParent);
    go.SetLocalPosition({0, 0});
    go.depth = 0;
    go.localScale = {1, 1};
    line->linkDots.push_back(&lDot->Object());
    go.SetActive(true);
    return line;
}

// The check keeps a dot from entering the pool twice, which would let NewDot give one piece to two
// cells.
void Game::RecycleDot(Dot* dot) {
    if (!cacheDots.contains(dot)) {
        cacheDots.push_back(dot);
    }
}

void Game::RecycleLine(Line* line) {
    if (!cacheLines.contains(line)) {
        cacheLines.push_back(line);
    }
}

void Game::GameClear(bool isRemove) {
    guideDot.clear();
    board.Clear();
    for (auto& column : dots) {
        for (Dot*& cell : column) {
            if (cell) {
                cell->Clear(isRemove);
                cell = nullptr;
            }
        }
    }
    ClearLine(isRemove, -1);
}

// Removes up to maxNum lines from the end of the chain. A maxNum of -1 moves away from zero, so
// the loop runs until the chain is empty; 3 on a chain of 5 leaves the first 2.
void Game::ClearLine(bool isRemove, int maxNum) {
    while (!linkLines.empty() && maxNum != 0) {
        Line* line = linkLines.back();
        line->Clear(isRemove);
        linkLines.pop_back();
        --maxNum;
    }
}

// Levels are read column by column: with 6 rows, column 2, row 3 is entry 2 * 6 + 3 = 15. Empty
// cells, missing entries and invalid levels are passed over.
void Game::SetBoardLevels(const std::vector<int32_t>& levels) {
    ClearLine(false, -1);
    CancelFinish();
    for (int x = 0; x < cellSizeX; ++x) {
        for (int y = 0; y < cellSizeY; ++y) {
            size_t index = static_cast<size_t>(x * cellSizeY + y);
            Dot* dot = DotAt(x, y);
            if (dot && index < levels.size() && Board::ValidLevel(levels[index])) {
                dot->UpdateNumLevel(levels[index]);
                board.SetLevel(x, y, levels[index]);
                nowMaxLv = std::max(nowMaxLv, levels[index]);
            }
        }
    }
    ClearUndo();
    holdTouchTim += 0.12f;
}
