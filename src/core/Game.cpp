#include "core/Game.h"

#include <algorithm>
#include <cmath>

#include "core/BoardScreen.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "pieces/Dot.h"

namespace {

// The canvas the layout assumes when the scene has none (a bare board).
constexpr engine::Vec2 kDefaultCanvas{720, 1280};
// Height kept free for the game screen's bars above and below the board.
constexpr float kReservedHeight = 400;
constexpr int kMaxRows = 6;

}  // namespace

void Game::Created() {
    main = this;
    touchBase = Object().GetComponent<TouchBase>();
    for (engine::SceneObject* o = Object().Parent(); o && !screen; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            if ((screen = dynamic_cast<BoardScreen*>(c.get()))) {
                break;
            }
        }
    }
    if (touchBase) {
        touchBase->RegistTouchFunc(
            [this](int index, TouchBaseType touchType, engine::Vec3 touchPos) {
                OnTouched(index, touchType, touchPos);
            });
    }
}

void Game::Destroyed() {
    if (main == this) {
        main = nullptr;
    }
}

void Game::Update(float /*dt*/) {
    FrameUpdate();
}

void Game::FrameUpdate() {
    const engine::Time& time = engine::Engine::Current().time;
    float dt = time.deltaTime;
    float udt = time.unscaledDeltaTime;
    if (holdTouchTim > 0) {
        holdTouchTim -= dt;
        if (holdTouchTim <= 0) {
            holdTouchTim = 0;
            // The board has settled after a fill, a removal or a revive.
            if (!isGuide) {
                CheckEnd(false);
            }
        }
    }
    if (touchBase) {
        touchBase->InvokeUpdate(dt);
    }
    if (!onInvokeScaleUpdate.Empty()) {
        onInvokeScaleUpdate(dt);
    }
    if (!onInvokeUnscaleUpdate.Empty()) {
        onInvokeUnscaleUpdate(udt);
    }
    if (isGuide) {
        GuideHandStep(dt);
    }
}

double Game::StillFor() const {
    // Pieces moving, the guide's hand, or a touch that is yet to finish change the board every
    // frame; a settling board waits for its end check.
    if (isGuide || !onInvokeUnscaleUpdate.Empty() || (touchBase && touchBase->touchStarted)) {
        return 0;
    }
    // Every piece that steps on the frame notification answers for itself.
    if (onInvokeScaleUpdate.Size() != pieceRestChecks_.Size()) {
        return 0;
    }
    bool atRest = true;
    pieceRestChecks_(atRest);
    if (!atRest) {
        return 0;
    }
    return holdTouchTim > 0 ? holdTouchTim : kStillForever;
}

void Game::ComputeLayout() {
    const engine::Canvas* canvas = engine::Engine::Current().scene.GetCanvas();
    engine::Vec2 canvasSize = canvas ? canvas->CanvasSize() : kDefaultCanvas;
    float rows = std::floor((canvasSize.y - kReservedHeight - 2 * offset.y) / cellHeight);
    cellSizeY = std::clamp(static_cast<int32_t>(rows), 0, kMaxRows);
    // 1.732 rather than the exact root of 3: the layout is pinned to this constant.
    cellWidth = cellHeight * 0.5f * 1.732f;
    float cols = std::floor((canvasSize.x * 0.96f - 2 * offset.x) / cellWidth);
    cellSizeX = std::max(0, static_cast<int32_t>(cols));
    // Half a row more than the rows, for the odd columns that stand half a row higher.
    engine::Vec2 size{cellWidth * static_cast<float>(cellSizeX) + 2 * offset.x,
                      cellHeight * (static_cast<float>(cellSizeY) + 0.5f) + 2 * offset.y};
    Object().SetSize(size);
    zeroOddPos = {offset.x + cellWidth / 2 - size.x / 2, offset.y + cellHeight / 2 - size.y / 2};
    zeroEvenPos = {zeroOddPos.x, offset.y + cellHeight - size.y / 2};
}

engine::Vec2 Game::CellCenter(int x, int y) const {
    engine::Vec2 base = (x % 2 == 0) ? zeroOddPos : zeroEvenPos;
    return {base.x + static_cast<float>(x) * cellWidth,
            base.y + static_cast<float>(y) * cellHeight};
}

bool Game::Neighbour(int x, int y, int k, int& nx, int& ny) const {
    return Board::Neighbour(cellSizeX, cellSizeY, x, y, k, nx, ny);
}

Dot* Game::PointToCell(engine::Vec2 p, int& x, int& y) const {
    x = -1;
    y = -1;
    if (cellWidth <= 0 || cellHeight <= 0) {
        return nullptr;
    }
    // Halfway cases go to the even neighbour (the default rounding mode).
    float fx = std::nearbyint((p.x - zeroOddPos.x) / cellWidth);
    if (!(fx >= 0 && fx < static_cast<float>(cellSizeX))) {
        return nullptr;
    }
    x = static_cast<int>(fx);
    engine::Vec2 base = (x % 2 == 0) ? zeroOddPos : zeroEvenPos;
    float fy = std::nearbyint((p.y - base.y) / cellHeight);
    if (!(fy >= 0 && fy < static_cast<float>(cellSizeY))) {
        return nullptr;
    }
    y = static_cast<int>(fy);
    return DotAt(x, y);
}

Dot* Game::DotAt(int x, int y) const {
    if (x < 0 || y < 0 || static_cast<size_t>(x) >= dots.size() ||
        static_cast<size_t>(y) >= dots[x].size()) {
        return nullptr;
    }
    return dots[x][y];
}

void Game::TakeDot(int x, int y) {
    dots[x][y] = nullptr;
    board.SetLevel(x, y, Board::kEmpty);
}

void Game::ClearUndo() {
    undoDotTarget.reset();
    undoDotList.Reset();
    undoScore = 0;
}

void Game::CancelFinish() {
    engine::Engine::Current().scheduler.CancelInvoke(this, "GameFinish");
}
