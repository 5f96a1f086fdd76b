#pragma once
// The chain a quick player sees first: the longest the level rule allows, found by a bounded
// depth-first search in a fixed order (so a run repeats for a seed), optionally no longer than
// a player would bother to draw. Empty cells (a board still filling) start and extend nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Board.h"
#include "core/Game.h"

namespace bench {

// Cell: any aggregate of int x and int y, the caller's own type of board cell.
template <typename Cell>
class LongestChain {
public:
    LongestChain(const Game& g, size_t longest, int budget)
        : b_(g.board), longest_(longest), budget_(budget) {
        used_.assign(static_cast<size_t>(b_.Cells()), 0);
        path_.reserve(used_.size());
        best_.reserve(used_.size());
    }

    // The chain (two or more cells), or an empty one when there is no move.
    const std::vector<Cell>& Find() {
        best_.clear();
        left_ = budget_;
        for (int x = 0; x < b_.Cols(); ++x) {
            for (int y = 0; y < b_.Rows(); ++y) {
                if (b_.Level(x, y) != Board::kEmpty) {
                    Visit(x, y);
                }
            }
        }
        if (best_.size() < 2) {
            best_.clear();
        }
        return best_;
    }

private:
    void Visit(int x, int y) {
        uint8_t& used = used_[static_cast<size_t>(b_.Cell(x, y))];
        used = 1;
        path_.push_back({x, y});
        if (path_.size() > best_.size()) {
            best_ = path_;
        }
        for (int k = 0; k < 6 && path_.size() < longest_ && --left_ > 0; ++k) {
            int nx, ny;
            if (!b_.Neighbour(x, y, k, nx, ny) || used_[static_cast<size_t>(b_.Cell(nx, ny))]) {
                continue;
            }
            if (Board::Links(b_.Level(x, y), path_.size(), b_.Level(nx, ny))) {
                Visit(nx, ny);
            }
        }
        path_.pop_back();
        used = 0;
    }

    const Board& b_;
    size_t longest_;
    int budget_;
    int left_ = 0;
    std::vector<uint8_t> used_;
    std::vector<Cell> path_;
    std::vector<Cell> best_;
};

}  // namespace bench
