#pragma once
// The puzzle: the hexagonal board of dots and its geometry, the fill with falling dots and the
// piece pools, the link gesture and the merge, the end of a game and the revive, the three
// helps, and the guided first game. One instance sits on the board's scene object next to the
// touch tracker and publishes itself as Game::main.

#include <cstdint>
#include <optional>
#include <vector>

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

    // One dot as it was before a move, kept for the undo help.
    struct SimpleDot {
        int32_t numberLevel = 0;
        engine::Vec2 mPos{0, 0};
        SimpleDot() = default;
        SimpleDot(int32_t newNumberLevel, engine::Vec2 newPos)
            : numberLevel(newNumberLevel), mPos(newPos) {}
    };
    // The dots a move removed, or none; the storage is kept between moves.
    class SimpleDotList {
    public:
        bool IsSet() const { return set_; }
        explicit operator bool() const { return set_; }
        void Reset() {
            set_ = false;
            items_.clear();
        }
        void SetEmpty() {
            set_ = true;
            items_.clear();
        }
        void Add(const SimpleDot& d) { items_.push_back(d); }
        const std::vector<SimpleDot>& Items() const { return items_; }
        size_t Count() const { return items_.size(); }

    private:
        bool set_ = false;
        std::vector<SimpleDot> items_;
    };

    using OnInvokeUpdate = engine::CallbackList<float>;

    static Game* main;
    // The highest level whose value a 64-bit count holds; a level above it is not believed.
    static constexpr int32_t kMaxLevel = 61;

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
    // dots[x][y]; empty until the first game starts.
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
    static constexpr int32_t CheckArrow[6][2] = {{0, 1},  {1, 0},   {1, -1},
                                                 {0, -1}, {-1, -1}, {-1, 0}};

    // Lifecycle.
    void GameInit();
    void FillDots(bool firstFill);
    Dot* NewDot(int numberLevel, int x, int y, engine::Vec2 startPos);
    Line* NewLine(Dot* lDot);
    void RecycleDot(Dot* dot) override;
    void RecycleLine(Line* line) override;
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
    bool HasMove() const;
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

    // Scratch storage of the revive and the highlight, kept between uses.
    std::vector<Dot*> sortDots_;
    std::vector<uint8_t> lightMarks_;
};
