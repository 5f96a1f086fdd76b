#pragma once
// A plain copy of the board's levels with the board's own neighbour table, for a bot to plan
// on. It knows the chain rule and what a merge or a removal does to the cells it can see; the
// dots a refill brings are unknown (kUnknown) and match nothing. The game itself decides what
// really happens.

#include <cstdint>
#include <memory>
#include <vector>

class Game;

// A chain of cells (index x * rows + y), in drawing order; the last one is the merge target.
using Chain = std::vector<int>;

class Board {
public:
    static constexpr int kUnknown = -1;

    // The levels and neighbours of the game's board as it stands.
    static Board FromGame(const Game& game);

    int Cols() const { return cols_; }
    int Rows() const { return rows_; }
    int Cells() const { return cols_ * rows_; }
    int Level(int cell) const { return levels_[static_cast<size_t>(cell)]; }
    const std::vector<int>& Levels() const { return levels_; }
    const std::vector<int>& Neighbours(int cell) const {
        return (*neighbours_)[static_cast<size_t>(cell)];
    }
    int X(int cell) const { return cell / rows_; }
    int Y(int cell) const { return cell % rows_; }

    // Cells that have a known neighbour of their own level: the dots that can start a move.
    int Movable() const;
    bool HasMove() const { return Movable() > 0; }
    // Whether the chain may be drawn: distinct neighbouring cells under the level rule.
    bool Allows(const Chain& chain) const;
    // The points a chain scores: the sum of its dots' values (saturating).
    int64_t Points(const Chain& chain) const;
    // The level a sum of values merges into: the largest power of two not above it.
    static int MergedLevel(int64_t points);

    // The board after the merge: the target takes the merged level, the other cells empty, the
    // dots above fall and the cells left at the top are unknown.
    Board AfterMerge(const Chain& chain) const;
    // The board after removing one dot, as the remove help does.
    Board AfterRemove(int cell) const;

private:
    void Fall();

    int cols_ = 0;
    int rows_ = 0;
    std::vector<int> levels_;
    // Shared by every copy: the geometry never changes within a game.
    std::shared_ptr<const std::vector<std::vector<int>>> neighbours_;
};
