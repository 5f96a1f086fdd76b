#include <algorithm>
#include <cmath>

#include "core/Game.h"
#include "core/GameServices.h"
#include "engine/SceneObject.h"
#include "pieces/Dot.h"
#include "services/GameUser.h"

namespace {

// One pass of the guide hand over all the step's dots takes about this long.
constexpr float kHandPassTim = 1.6f;

}  // namespace

void Game::GuideFill() {
    // A chain begun on the board before points at dots that are about to go.
    ClearLine(false, -1);
    needGuideHand = true;
    guideMvTime = 0;
    int step = GameUser::Instance().guideStep;
    if (step >= 1 && step <= 3) {
        GuideDotClear();
    }
    int a = cellSizeX / 2;
    int b = cellSizeY / 2;
    auto place = [this](int level, int x, int y) {
        if (x < 0 || y < 0 || x >= cellSizeX || y >= cellSizeY ||
            dots.size() < static_cast<size_t>(cellSizeX)) {
            return;
        }
        // The guide's dots appear in place instead of dropping in.
        Dot* dot = NewDot(level, x, y, CellCenter(x, y));
        dots[x][y] = dot;
        board.SetLevel(x, y, level);
        guideDot.push_back(dot);
    };
    switch (step) {
        case 0: {
            int c = (cellSizeX % 2 != 0) ? a : a - 1;
            place(0, c, b + 1);
            place(0, c, b);
            break;
        }
        case 1:
            place(0, a - 1, b);
            place(0, a, b);
            place(1, a + 1, b);
            break;
        case 2: {
            int s = cellSizeX > 5 ? 1 : 0;
            for (int i = 0; i < 4; ++i) {
                place(0, s + i, b);
            }
            break;
        }
        case 3:
            place(0, cellSizeX - 5, b);
            place(0, cellSizeX - 4, b);
            place(0, cellSizeX - 3, b);
            place(1, cellSizeX - 2, b);
            place(2, cellSizeX - 1, b);
            break;
        default:
            break;
    }
}

void Game::GuideDotClear() {
    // Dots merged into another carry that dot's cell and are already pooled or on their way;
    // clearing them again changes nothing but that cell, which the merged dot empties anyway.
    for (Dot* dot : guideDot) {
        int x = dot->CellX();
        int y = dot->CellY();
        if (DotAt(x, y)) {
            TakeDot(x, y);
        }
        dot->Clear(false);
    }
    guideDot.clear();
}

void Game::GuideHandStep(float dt) {
    if (!needGuideHand) {
        if (screen) {
            screen->UpdateGuideHand(false, {0, 0});
        }
        return;
    }
    guideMvTime = std::min(guideMvTime, kHandPassTim);
    size_t n = guideDot.size();
    if (n > 0) {
        float step = kHandPassTim / static_cast<float>(n);
        size_t i = static_cast<size_t>(std::max(1.0f, std::ceil(guideMvTime / step)));
        if (i < n) {
            engine::Vec2 p0 = guideDot[i - 1]->Object().LocalPosition();
            engine::Vec2 p1 = guideDot[i]->Object().LocalPosition();
            float t = std::clamp(guideMvTime / step - static_cast<float>(i) + 1, 0.0f, 1.0f);
            if (screen) {
                screen->UpdateGuideHand(true, p0 + (p1 - p0) * t);
            }
        } else {
            guideMvTime = 0;
        }
    }
    guideMvTime += dt;
}
