#pragma once
// The board's rules on plain numbers: the level in each cell of the cellSizeX x cellSizeY grid
// (index x * rows + y, kEmpty where no dot is), the neighbours of a cell, which dot may extend a
// chain, what a merge makes, the fall and the refill's draws, whether a move is left, the
// revive's order and what an undo puts back. Nothing here knows a scene, a tween or a sound: the
// game changes its board and animates each step the board reports; the simulator, the
// benchmarks and the highlight help read the same board.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Math.h"

// A chain of cells (index x * rows + y), in drawing order; the last one is the merge target.
using Chain = std::vector<int>;

class Board {
public:
    static constexpr int32_t kEmpty = -1;
    static constexpr int kDirections = 6;
    // The highest level whose value a 64-bit count holds; a level above it is not believed.
    static constexpr int32_t kMaxLevel = 61;
    // The steps of direction k = 0..5: up, right, right-down, down, left-down, left.
    static constexpr int32_t CheckArrow[kDirections][2] = {{0, 1},  {1, 0},   {1, -1},
                                                           {0, -1}, {-1, -1}, {-1, 0}};

    // One dot as it was before a move, kept for the undo help (mPos is its cell).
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

    // What a fill did to one cell: the dot now in (x, y) fell from row `from` of its column, or
    // is new (from == kNew) with `level`, the `born`-th new one of its column. `order` counts the
    // cells of the column filled before it.
    struct FillStep {
        static constexpr int kNew = -1;
        int x = 0;
        int y = 0;
        int from = kNew;
        int born = 0;
        int order = 0;
        int32_t level = kEmpty;
    };
    // What an undo did to one cell: the merge target takes its level back (insert false), or a
    // dot comes back into (x, y), the column from there up moving one row higher and its top dot
    // leaving. `wave` counts the changed columns before this one.
    struct UndoStep {
        int x = 0;
        int y = 0;
        bool insert = false;
        int32_t level = kEmpty;
        int wave = 0;
    };
    struct MergeResult {
        int64_t points = 0;
        int32_t level = kEmpty;
    };

    // Geometry.
    // An empty board of the given size; keeps the levels when the size is unchanged.
    void Resize(int cols, int rows);
    int Cols() const { return cols_; }
    int Rows() const { return rows_; }
    int Cells() const { return cols_ * rows_; }
    int Cell(int x, int y) const { return x * rows_ + y; }
    int X(int cell) const { return cell / rows_; }
    int Y(int cell) const { return cell % rows_; }
    bool OnBoard(int x, int y) const { return x >= 0 && x < cols_ && y >= 0 && y < rows_; }
    // The neighbour of (x, y) in direction k on a cols x rows grid; false when it is off it.
    static bool Neighbour(int cols, int rows, int x, int y, int k, int& nx, int& ny);
    bool Neighbour(int x, int y, int k, int& nx, int& ny) const {
        return Neighbour(cols_, rows_, x, y, k, nx, ny);
    }
    // The neighbouring cells of a cell, in direction order.
    const std::vector<int>& Neighbours(int cell) const {
        return (*neighbours_)[static_cast<size_t>(cell)];
    }
    bool Touching(int a, int b) const;

    // Levels.
    int32_t Level(int cell) const { return levels_[static_cast<size_t>(cell)]; }
    int32_t Level(int x, int y) const { return OnBoard(x, y) ? Level(Cell(x, y)) : kEmpty; }
    void SetLevel(int x, int y, int32_t level) { levels_[static_cast<size_t>(Cell(x, y))] = level; }
    const std::vector<int32_t>& Levels() const { return levels_; }
    bool Full() const;
    void Clear();
    static bool ValidLevel(int32_t level) { return level >= 0 && level <= kMaxLevel; }

    // The chain rule: a chain of `length` dots ending on a dot of level `last` takes a
    // neighbouring dot of the same level, or, once it has two dots, of the next level.
    static int32_t OtherLevel(int32_t last, size_t length) { return length > 1 ? last + 1 : last; }
    static bool Links(int32_t last, size_t length, int32_t next) {
        return next != kEmpty && (next == last || next == OtherLevel(last, length));
    }
    // Whether the chain may be drawn: two or more distinct neighbouring cells under the rule.
    bool Allows(const Chain& chain) const;

    // A dot's value, 2 to the power level + 1.
    static int64_t Value(int32_t level);
    // Saturating, so that even two dots of the highest level merge into a value that fits.
    static int64_t AddPoints(int64_t sum, int64_t value) {
        return value > INT64_MAX - sum ? INT64_MAX : sum + value;
    }
    // The points a chain scores: the sum of its dots' values.
    int64_t Points(const Chain& chain) const;
    // The level a sum of values merges into: the largest power of two not above it.
    static int32_t MergedLevel(int64_t points);
    // The merge: the target takes the merged level, the other cells of the chain empty.
    MergeResult Merge(const Chain& chain);

    // The board after a merge or a removal and the fall, the cells left at the top empty: what
    // a player can foresee of a move.
    Board AfterMerge(const Chain& chain) const;
    Board AfterRemove(int cell) const;

    // Whether the dot in `cell` has a neighbour of its own level: it can start a move.
    bool CanStart(int cell) const;
    // How many dots can start a move.
    int Movable() const;
    // Whether some dot has a neighbour of its own level: the end check's search.
    bool HasMove() const;
    // marks[cell] = 1 for each dot with a neighbour of its own level (the highlight).
    void MarkMovable(std::vector<uint8_t>& marks) const;

    // The highest level a new dot of the refill may take: more for a larger board and the
    // tunable extra level, at least 3, but never above the highest level reached.
    static int32_t RefillTop(int cols, int rows, int32_t extraLevel, int32_t nowMaxLv) {
        return std::min(std::max(rows + cols + extraLevel - 6, 3), nowMaxLv);
    }
    // The fall and the refill: in each column, from the bottom up, an empty cell takes the
    // nearest dot above it, or, with none left, a new dot of level draw(cell), drawn in that
    // order. With no draw the cells left at the top stay empty. Returns the most cells filled in
    // one column.
    template <typename Draw>
    int Fill(Draw&& draw, std::vector<FillStep>* steps);
    int Fall() {
        return Fill([](int) { return kEmpty; }, nullptr);
    }

    // The revive's order: the dots sorted by level, highest first, laid in a serpentine from
    // the bottom row up, so that neighbours in the order are neighbours on the board.
    // from[cell] is the cell the dot now in `cell` came from, or -1.
    void Revive(std::vector<int>& from);

    // Puts back what the record says a move took (the target's old level, the dots it removed),
    // the steps in the order the game animates them.
    void Undo(const std::optional<SimpleDot>& target, const SimpleDotList& removed,
              std::vector<UndoStep>& steps);

private:
    int cols_ = 0;
    int rows_ = 0;
    std::vector<int32_t> levels_;
    // Shared by every copy: the geometry never changes within a game.
    std::shared_ptr<const std::vector<std::vector<int>>> neighbours_;
    std::vector<int> sortCells_;
    std::vector<int32_t> reviveLevels_;
};

template <typename Draw>
int Board::Fill(Draw&& draw, std::vector<FillStep>* steps) {
    int longest = 0;
    for (int x = 0; x < cols_; ++x) {
        int filled = 0;
        int born = 0;
        for (int y = 0; y < rows_; ++y) {
            if (Level(x, y) != kEmpty) {
                continue;
            }
            FillStep step{x, y, FillStep::kNew, 0, filled, kEmpty};
            for (int r = y + 1; r < rows_; ++r) {
                if (Level(x, r) != kEmpty) {
                    step.from = r;
                    step.level = Level(x, r);
                    SetLevel(x, r, kEmpty);
                    break;
                }
            }
            if (step.from == FillStep::kNew) {
                step.level = draw(Cell(x, y));
                if (step.level == kEmpty) {
                    continue;
                }
                step.born = ++born;
            }
            SetLevel(x, y, step.level);
            if (steps) {
                steps->push_back(step);
            }
            ++filled;
        }
        longest = std::max(longest, filled);
    }
    return longest;
}
