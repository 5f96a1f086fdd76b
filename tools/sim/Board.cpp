/*
 * Holds a game's levels in one flat array, column by column, and works out moves, scores and
 * resulting boards from it. Movable, Allows and Points only read the levels. AfterMerge and
 * AfterRemove work on a copy: they mark the emptied cells, then Fall closes the columns, so the
 * kEmpty mark is gone before the copy is returned.
 */
#include "Board.h"

#include <bit>

#include "core/Game.h"
#include "pieces/Dot.h"

namespace {

// A cell emptied by a merge or a removal, before the fall closes the column.
constexpr int kEmpty = -2;

// Level 0 is worth 2 and level 61 is worth 2^62; one level more would overflow, so it counts as 0,
// as unknown cells do.
int64_t Value(int level) {
    return level >= 0 && level < 62 ? int64_t{2} << level : 0;
}

}  // namespace

Board Board::FromGame(const Game& game) {
    Board b;
    b.cols_ = game.cellSizeX;
    b.rows_ = game.cellSizeY;
    b.levels_.assign(static_cast<size_t>(b.Cells()), kUnknown);
    auto table = std::make_shared<std::vector<std::vector<int>>>(static_cast<size_t>(b.Cells()));
    for (int x = 0; x < b.cols_; ++x) {
        for (int y = 0; y < b.rows_; ++y) {
            int cell = x * b.rows_ + y;
            if (const Dot* d = game.DotAt(x, y)) {
                b.levels_[static_cast<size_t>(cell)] = d->numberLevel;
            }
            // The order of k fixes the order of each neighbour list, and so the order in which the
            // bots walk chains.
            for (int k = 0; k < 6; ++k) {
                int nx, ny;
                if (game.Neighbour(x, y, k, nx, ny)) {
                    (*table)[static_cast<size_t>(cell)].push_back(nx * b.rows_ + ny);
                }
            }
        }
    }
    b.neighbours_ = std::move(table);
    return b;
}

int Board::Movable() const {
    int n = 0;
    for (int c = 0; c < Cells(); ++c) {
        int level = Level(c);
        // Unknown cells share one negative level and would otherwise match each other.
        if (level < 0) {
            continue;
        }
        for (int o : Neighbours(c)) {
            if (Level(o) == level) {
                ++n;
                break;
            }
        }
    }
    return n;
}

bool Board::Allows(const Chain& chain) const {
    if (chain.size() < 2) {
        return false;
    }
    for (size_t i = 0; i < chain.size(); ++i) {
        int c = chain[i];
        if (c < 0 || c >= Cells() || Level(c) < 0) {
            return false;
        }
        for (size_t j = 0; j < i; ++j) {
            if (chain[j] == c) {
                return false;
            }
        }
        if (i == 0) {
            continue;
        }
        int prev = chain[i - 1];
        bool touching = false;
        for (int o : Neighbours(prev)) {
            touching = touching || o == c;
        }
        int want = Level(prev);
        // The second dot must equal the first; later ones may also be one level higher. Levels 3,
        // 3, 4, 5 pass, while 3, 4 fails.
        bool levelOk = i == 1 ? Level(c) == want : (Level(c) == want || Level(c) == want + 1);
        if (!touching || !levelOk) {
            return false;
        }
    }
    return true;
}

int64_t Board::Points(const Chain& chain) const {
    int64_t sum = 0;
    for (int c : chain) {
        int64_t v = Value(Level(c));
        // The test subtracts from the limit instead of adding, so the check itself cannot
        // overflow.
        sum = v > INT64_MAX - sum ? INT64_MAX : sum + v;
    }
    return sum;
}

int Board::MergedLevel(int64_t points) {
    // A sum of 12 has bit width 4 and gives level 2, worth 8. The sum must be at least 2 for a
    // real level.
    return static_cast<int>(std::bit_width(static_cast<uint64_t>(points))) - 2;
}

Board Board::AfterMerge(const Chain& chain) const {
    Board b = *this;
    int64_t points = Points(chain);
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        b.levels_[static_cast<size_t>(chain[i])] = kEmpty;
    }
    b.levels_[static_cast<size_t>(chain.back())] = MergedLevel(points);
    b.Fall();
    return b;
}

Board Board::AfterRemove(int cell) const {
    Board b = *this;
    b.levels_[static_cast<size_t>(cell)] = kEmpty;
    b.Fall();
    return b;
}

void Board::Fall() {
    for (int x = 0; x < cols_; ++x) {
        int to = x * rows_;
        for (int y = 0; y < rows_; ++y) {
            int level = levels_[static_cast<size_t>(x * rows_ + y)];
            // Row 0 is the bottom. Unknown cells move down like dots; only emptied ones are
            // dropped, and `to` never passes the cell being read.
            if (level != kEmpty) {
                levels_[static_cast<size_t>(to++)] = level;
            }
        }
        while (to < (x + 1) * rows_) {
            levels_[static_cast<size_t>(to++)] = kUnknown;
        }
    }
}
