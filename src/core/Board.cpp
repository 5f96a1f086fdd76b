/*
 * Keeps the levels in one flat array and judges moves through a neighbour table that Resize
 * builds, so Resize has to come before any neighbour query. Merge trusts its chain, which Allows
 * can test, and leaves holes that Fall or Fill closes. AfterMerge and AfterRemove run the same
 * steps on a copy. Revive and Undo rewrite the levels and report what moved, so that pieces can
 * follow.
 */
#include "core/Board.h"

#include <bit>

void Board::Resize(int cols, int rows) {
    // The table test lets a first call build neighbours even for a 0 x 0 board, whose size already
    // matches.
    if (cols == cols_ && rows == rows_ && neighbours_) {
        return;
    }
    cols_ = cols;
    rows_ = rows;
    levels_.assign(static_cast<size_t>(Cells()), kEmpty);
    sortCells_.reserve(static_cast<size_t>(Cells()));
    // A fresh table replaces the old one at the end, so copies made earlier keep the table for
    // their own size.
    auto table = std::make_shared<std::vector<std::vector<int>>>(static_cast<size_t>(Cells()));
    for (int x = 0; x < cols_; ++x) {
        for (int y = 0; y < rows_; ++y) {
            for (int k = 0; k < kDirections; ++k) {
                int nx, ny;
                if (Neighbour(x, y, k, nx, ny)) {
                    (*table)[static_cast<size_t>(Cell(x, y))].push_back(Cell(nx, ny));
                }
            }
        }
    }
    neighbours_ = std::move(table);
}

// Steps reverse across the stagger: from (1, 2), k = 1 leads to (2, 3), and from there k = 4 leads
// back to (1, 2).
bool Board::Neighbour(int cols, int rows, int x, int y, int k, int& nx, int& ny) {
    int dx = CheckArrow[k][0];
    int dy = CheckArrow[k][1];
    nx = x + dx;
    // Odd columns stand half a row higher, so a sideways step from one lands a row up.
    ny = (x % 2 != 0 && dx != 0) ? y + dy + 1 : y + dy;
    return nx >= 0 && nx < cols && ny >= 0 && ny < rows;
}

bool Board::Touching(int a, int b) const {
    for (int o : Neighbours(a)) {
        if (o == b) {
            return true;
        }
    }
    return false;
}

bool Board::Full() const {
    for (int32_t level : levels_) {
        if (level == kEmpty) {
            return false;
        }
    }
    return true;
}

void Board::Clear() {
    std::fill(levels_.begin(), levels_.end(), kEmpty);
}

bool Board::Allows(const Chain& chain) const {
    if (chain.size() < 2) {
        return false;
    }
    for (size_t i = 0; i < chain.size(); ++i) {
        int c = chain[i];
        // The range test comes first because Level(c) indexes without a check.
        if (c < 0 || c >= Cells() || Level(c) == kEmpty) {
            return false;
        }
        for (size_t j = 0; j < i; ++j) {
            if (chain[j] == c) {
                return false;
            }
        }
        // Here i is the chain's length before c, so levels 0, 0, 1 pass, while 0, 1 fails because
        // the second dot must match the first.
        if (i > 0 && (!Touching(chain[i - 1], c) || !Links(Level(chain[i - 1]), i, Level(c)))) {
            return false;
        }
    }
    return true;
}

int64_t Board::Value(int32_t level) {
    if (level < 0) {
        return 0;
    }
    return int64_t{2} << std::min(level, kMaxLevel);
}

int64_t Board::Points(const Chain& chain) const {
    int64_t sum = 0;
    for (int c : chain) {
        sum = AddPoints(sum, Value(Level(c)));
    }
    return sum;
}

// Three dots of level 0 sum to 6, whose bit width 3 gives level 1; a saturated sum has width 63
// and gives kMaxLevel.
int32_t Board::MergedLevel(int64_t points) {
    // floor(log2 points) - 1: a level's value is 2 to the power level + 1.
    return static_cast<int32_t>(std::bit_width(static_cast<uint64_t>(points))) - 2;
}

// The chain must not be empty, and its points are summed before its cells are cleared.
Board::MergeResult Board::Merge(const Chain& chain) {
    MergeResult r;
    r.points = Points(chain);
    r.level = MergedLevel(r.points);
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        levels_[static_cast<size_t>(chain[i])] = kEmpty;
    }
    levels_[static_cast<size_t>(chain.back())] = r.level;
    return r;
}

Board Board::AfterMerge(const Chain& chain) const {
    Board b = *this;
    b.Merge(chain);
    b.Fall();
    return b;
}

Board Board::AfterRemove(int cell) const {
    Board b = *this;
    b.levels_[static_cast<size_t>(cell)] = kEmpty;
    b.Fall();
    return b;
}

// Only equal levels count, because a chain's second dot must match its first; with no such pair
// there is no move.
bool Board::CanStart(int cell) const {
    int32_t level = Level(cell);
    if (level == kEmpty) {
        return false;
    }
    for (int o : Neighbours(cell)) {
        if (Level(o) == level) {
            return true;
        }
    }
    return false;
}

int Board::Movable() const {
    int n = 0;
    for (int c = 0; c < Cells(); ++c) {
        n += CanStart(c) ? 1 : 0;
    }
    return n;
}

bool Board::HasMove() const {
    for (int c = 0; c < Cells(); ++c) {
        if (CanStart(c)) {
            return true;
        }
    }
    return false;
}

void Board::MarkMovable(std::vector<uint8_t>& marks) const {
    marks.assign(static_cast<size_t>(Cells()), 0);
    for (int c = 0; c < Cells(); ++c) {
        marks[static_cast<size_t>(c)] = CanStart(c) ? 1 : 0;
    }
}

void Board::Revive(std::vector<int>& from) {
    sortCells_.clear();
    for (int c = 0; c < Cells(); ++c) {
        if (Level(c) != kEmpty) {
            sortCells_.push_back(c);
        }
    }
    std::sort(sortCells_.begin(), sortCells_.end(),
              [this](int a, int b) { return Level(a) > Level(b); });
    from.assign(static_cast<size_t>(Cells()), -1);
    // The loop below overwrites cells whose levels are still to be read, so it reads them from
    // this copy.
    reviveLevels_ = levels_;
    size_t count = sortCells_.size();
    for (int y = 0; y < rows_; ++y) {
        for (int x = 0; x < cols_; ++x) {
            // With 4 columns, index 3 is (3, 0) and index 4 is (3, 1), directly above it.
            size_t index = static_cast<size_t>(y * cols_) +
                           static_cast<size_t>(y % 2 == 0 ? x : cols_ - 1 - x);
            int source = index < count ? sortCells_[index] : -1;
            from[static_cast<size_t>(Cell(x, y))] = source;
            SetLevel(x, y, source >= 0 ? reviveLevels_[static_cast<size_t>(source)] : kEmpty);
        }
    }
}

// Rows go bottom up because each insertion lifts the dots above it towards their old rows. If a
// column A, B, C, D lost B and D, it now starts A, C; putting B into row 1 lifts C to row 2, and D
// then fits row 3.
void Board::Undo(const std::optional<SimpleDot>& target, const SimpleDotList& removed,
                 std::vector<UndoStep>& steps) {
    steps.clear();
    const auto& entries = removed.Items();
    if (entries.empty()) {
        return;
    }
    int wave = 0;
    for (int x = 0; x < cols_; ++x) {
        bool changed = false;
        for (int y = 0; y < rows_; ++y) {
            engine::Vec2 cell{static_cast<float>(x), static_cast<float>(y)};
            if (target && target->mPos == cell) {
                // Insertions lower in the column have already lifted the merged dot back here, so
                // only its level changes.
                if (Level(x, y) != kEmpty) {
                    SetLevel(x, y, target->numberLevel);
                    steps.push_back({x, y, false, target->numberLevel, wave});
                }
                changed = true;
                continue;
            }
            const SimpleDot* entry = nullptr;
            for (const SimpleDot& e : entries) {
                if (e.mPos == cell) {
                    entry = &e;
                    break;
                }
            }
            if (!entry) {
                continue;
            }
            // The column from this row up moves one row higher; its top dot leaves.
            for (int r = rows_ - 1; r > y; --r) {
                SetLevel(x, r, Level(x, r - 1));
            }
            SetLevel(x, y, entry->numberLevel);
            steps.push_back({x, y, true, entry->numberLevel, wave});
            changed = true;
        }
        if (changed) {
            ++wave;
        }
    }
}
