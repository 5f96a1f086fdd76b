#include <algorithm>

#include "core/Game.h"
#include "core/GameServices.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "pieces/Dot.h"
#include "pieces/Line.h"
#include "pieces/Res.h"
#include "services/GameUser.h"

namespace {

bool ValidLevel(int32_t level) {
    return level >= 0 && level <= Game::kMaxLevel;
}

}  // namespace

void Game::GameInit() {
    // A closing wave or a guide step still pending belongs to the game being replaced.
    CancelFinish();
    engine::Engine::Current().scheduler.CancelInvoke(this, "GuideFill");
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
    int upper = cellSizeY + cellSizeX + GameServices::GameExtraLevel(screen) - 6;
    upper = std::max(upper, 3);
    upper = std::min(upper, nowMaxLv);
    return engine::Engine::Current().random.Range(0, upper);
}

void Game::FillDots(bool firstFill) {
    if (dots.size() < static_cast<size_t>(cellSizeX)) {
        return;
    }
    const std::vector<int32_t>& saved = GameUser::Instance().lastGames;
    int longest = 0;
    for (int x = 0; x < cellSizeX; ++x) {
        int moved = 0;
        int born = 0;
        for (int y = 0; y < cellSizeY; ++y) {
            if (dots[x][y]) {
                continue;
            }
            Dot* dot = nullptr;
            for (int r = y + 1; r < cellSizeY; ++r) {
                if (dots[x][r]) {
                    dot = dots[x][r];
                    dots[x][r] = nullptr;
                    dots[x][y] = dot;
                    dot->mPos.y = static_cast<float>(y);
                    break;
                }
            }
            if (!dot) {
                int level = NewDotLevel();
                size_t index = static_cast<size_t>(x * cellSizeY + y);
                // A saved level outside what a dot can hold keeps the random draw instead.
                if (firstFill && saved.size() > index && ValidLevel(saved[index])) {
                    level = saved[index];
                    nowMaxLv = std::max(nowMaxLv, level);
                }
                ++born;
                // New dots drop in from above the board, one row apart.
                dot = NewDot(level, x, y, CellCenter(x, cellSizeY + born));
                dots[x][y] = dot;
            }
            dot->UpdatePos(static_cast<float>(moved) * 0.1f, nullptr, false);
            ++moved;
        }
        longest = std::max(longest, moved);
    }
    holdTouchTim += static_cast<float>(longest) * 0.1f + 0.12f;
}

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

void Game::ClearLine(bool isRemove, int maxNum) {
    while (!linkLines.empty() && maxNum != 0) {
        Line* line = linkLines.back();
        line->Clear(isRemove);
        linkLines.pop_back();
        --maxNum;
    }
}

void Game::SetBoardLevels(const std::vector<int32_t>& levels) {
    ClearLine(false, -1);
    CancelFinish();
    for (int x = 0; x < cellSizeX; ++x) {
        for (int y = 0; y < cellSizeY; ++y) {
            size_t index = static_cast<size_t>(x * cellSizeY + y);
            Dot* dot = DotAt(x, y);
            if (dot && index < levels.size() && ValidLevel(levels[index])) {
                dot->UpdateNumLevel(levels[index]);
                nowMaxLv = std::max(nowMaxLv, levels[index]);
            }
        }
    }
    ClearUndo();
    holdTouchTim += 0.12f;
}
