#pragma once
// The puzzle on the screen: the board's geometry, the dots (one scene piece per cell of the
// board model) and their pools, the link gesture, and the animation of each change the board
// model makes (fill, merge, end, revive, the three helps, the guided first game). The rules
// themselves are the board model's (core/Board.h); a dot only shows its cell. One instance sits
// on the board's scene object next to the touch tracker and publishes itself as Game::main.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/Board.h"
#include "engine/CallbackList.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/RingQueue.h"
#include "input/TouchBase.h"
#include "pieces/PieceOwner.h"

namespace engine {
class SceneObject;
}
class BoardScreen;
class Dot;
class Line;

class Game : public engine::Component, public PieceOwner {
public:
    enum class PLAYSTATUS : int32_t { NONE = 0, RUN = 1, STOP = 2 };
    enum class TIPSTATUS : int32_t { NONE = 0, LIGHT = 1, REMOVE = 2 };

    using SimpleDot = Board::SimpleDot;
    using SimpleDotList = Board::SimpleDotList;

    using OnInvokeUpdate = engine::CallbackList<float>;

    static constinit inline thread_local Game* main = nullptr;
    static constexpr int32_t kMaxLevel = Board::kMaxLevel;
    static constexpr const auto& CheckArrow = Board::CheckArrow;

    OnInvokeUpdate onInvokeUnscaleUpdate;
    OnInvokeUpdate onInvokeScaleUpdate;
    engine::SceneObject* dotsParent = nullptr;   // set in the scene
    engine::SceneObject* linesParent = nullptr;  // set in the scene
    engine::Vec2 offset{0, 0};
    int32_t cellSizeX = 0;
    int32_t cellSizeY = 0;
    PLAYSTATUS status = PLAYSTATUS::NONE;
    TouchBase* touchBase = nullptr;
    // The screen the board sits in, or null for a bare board: the nearest object above the
    // board that carries one, found when the board is created.
    BoardScreen* screen = nullptr;
    float holdTouchTim = 0;
    float touchTime = 0;
    float cellWidth = 0;
    float cellHeight = 100;  // set in the scene
    engine::Vec2 zeroOddPos{0, 0};
    engine::Vec2 zeroEvenPos{0, 0};
    int32_t nowMaxLv = 0;
    int32_t nowLinkLv = -1;
    int32_t maxLinkLv = -1;
    // The levels and the rules; every change of the board goes through it first.
    Board board;
    // dots[x][y], the piece that shows each cell of the board; empty until the first game
    // starts.
    std::vector<std::vector<Dot*>> dots;
    std::vector<Line*> linkLines;
    engine::RingQueue<Dot*> cacheDots;
    engine::RingQueue<Line*> cacheLines;
    std::vector<Dot*> guideDot;
    float guideMvTime = 0;
    bool needGuideHand = true;
    bool isGuide = true;
    TIPSTATUS tipStatus = TIPSTATUS::NONE;
    SimpleDotList undoDotList;
    std::optional<SimpleDot> undoDotTarget;
    int64_t undoScore = 0;

    // Lifecycle.
    void GameInit();
    void FillDots(bool firstFill);
    Dot* NewDot(int numberLevel, int x, int y, engine::Vec2 startPos);
    Line* NewLine(Dot* lDot);
    void RecycleDot(Dot* dot) override;
    void RecycleLine(Line* line) override;
    // Empties cell (x, y) of the board and of the pieces; the dot itself is the caller's.
    void TakeDot(int x, int y);
    void GameClear(bool isRemove);
    void ClearLine(bool isRemove, int maxNum);
    // The frame update (also run once by GameInit).
    void FrameUpdate();

    // Link and merge.
    void OnTouched(int index, TouchBaseType touchType, engine::Vec3 touchPos);
    void StartTouch(engine::Vec2 pos);
    void HoldTouch(engine::Vec2 pos);
    void EndTouch(engine::Vec2 pos);

    // End and revive.
    void CheckEnd(bool isTip);
    void GameFinish();
    void Revive();

    // Helps.
    void TipLight();
    void TipRemove();
    void ClearTipStatus();
    void TipUndo();

    // Guided first game.
    void GuideFill();
    void GuideDotClear();

    // Geometry.
    engine::Vec2 CellCenter(int x, int y) const override;
    float PieceCellWidth() const override { return cellWidth; }
    engine::CallbackList<float>& PieceUpdates() override { return onInvokeScaleUpdate; }
    engine::CallbackList<bool&>& PieceRestChecks() override { return pieceRestChecks_; }
    // The neighbour of (x, y) in direction k; false when it is off the board.
    bool Neighbour(int x, int y, int k, int& nx, int& ny) const;
    // The dot hit by a board-local point, or null; its cell in x and y.
    Dot* PointToCell(engine::Vec2 p, int& x, int& y) const;
    // The board's rectangle (the object that carries this component).
    engine::SceneObject& BoardRect() const { return Object(); }
    // Whether some dot has a neighbour of its own level: the search of the end check.
    bool HasMove() const { return board.HasMove(); }
    // The dot in cell (x, y), or null for an empty cell or one off the board.
    Dot* DotAt(int x, int y) const;

    // Gives the dots on the board these levels in place (index x * cellSizeY + y; entries
    // beyond the board are ignored, missing ones keep their level): the chain is dropped, the
    // undo record cleared, nowMaxLv raised to the highest level, and the board settles as after
    // a fill. For scripted runs and tests.
    void SetBoardLevels(const std::vector<int32_t>& levels);

protected:
    void Created() override;
    void Update(float dt) override;
    bool WantsUpdate() const override { return true; }
    double StillFor() const override;
    void Destroyed() override;

private:
    // Asked when the board is asked whether it is still (hence mutable: a call of the list
    // counts its depth).
    mutable engine::CallbackList<bool&> pieceRestChecks_;

    void ComputeLayout();
    void ClearUndo();
    void GuideHandStep(float dt);
    void PlayChainSound();

    // The level of a new dot of the fill.
    int NewDotLevel();
    // The dot whose rectangle starts link i of the chain.
    Dot* ChainDot(size_t i) const;
    // Every chain dot still sits in its cell (a chain left over from before a pause may point at
    // dots the board has moved since).
    bool ChainOnBoard() const;
    void Merge();
    void RemoveTap(engine::Vec2 pos);
    // Cancels a closing wave's pending finish, for a board that has changed since its check.
    void CancelFinish();

    // Scratch storage of the board's steps, kept between uses.
    std::vector<Dot*> sortDots_;
    std::vector<int> reviveFrom_;
    std::vector<uint8_t> lightMarks_;
    std::vector<Board::FillStep> fillSteps_;
    std::vector<Board::UndoStep> undoSteps_;
    Chain chain_;
};
