#pragma once
// Walks every chain a player could draw on a board, depth first in a fixed order, so that a
// bot's choice is repeatable. A board with a large field of equal dots has more chains than
// can be walked, so the walk stops after a budget of steps.

#include <cstddef>
#include <vector>

#include "core/Board.h"

class ChainSearch {
public:
    ChainSearch(const Board& board, long budget) : board_(board), budget_(budget) {}

    // Calls visit(chain) for every chain of two or more cells, each prefix of a longer chain
    // included, until the budget runs out.
    template <typename Visit>
    void ForEach(Visit&& visit) {
        inChain_.assign(static_cast<size_t>(board_.Cells()), 0);
        for (int start = 0; start < board_.Cells() && budget_ > 0; ++start) {
            if (board_.Level(start) < 0) {
                continue;
            }
            path_.assign(1, start);
            inChain_[static_cast<size_t>(start)] = 1;
            Extend(visit);
            inChain_[static_cast<size_t>(start)] = 0;
        }
    }
    bool Exhausted() const { return budget_ <= 0; }

private:
    template <typename Visit>
    void Extend(Visit& visit) {
        int last = path_.back();
        int level = board_.Level(last);
        for (int next : board_.Neighbours(last)) {
            if (budget_-- <= 0) {
                return;
            }
            if (!Board::Links(level, path_.size(), board_.Level(next)) ||
                inChain_[static_cast<size_t>(next)]) {
                continue;
            }
            path_.push_back(next);
            inChain_[static_cast<size_t>(next)] = 1;
            visit(static_cast<const Chain&>(path_));
            Extend(visit);
            inChain_[static_cast<size_t>(next)] = 0;
            path_.pop_back();
        }
    }

    const Board& board_;
    long budget_;
    Chain path_;
    std::vector<char> inChain_;
};
