#pragma once
// The board's levels as plain numbers, with the board's own neighbours, and what the rules say a
// move does to them: a merge or a removal closes the columns and leaves unknown cells (-1) at the
// top for the refill; a revive lays the sorted levels out in a serpentine. The soak compares
// the game with it after every move, and draws its chains from it.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/Game.h"
#include "engine/Random.h"
#include "pieces/Dot.h"

class BoardModel {
public:
    using Chain = std::vector<int>;
    static constexpr int kUnknown = -1;

    explicit BoardModel(const Game& g) : cols_(g.cellSizeX), rows_(g.cellSizeY) {
        levels_.assign(static_cast<size_t>(cols_ * rows_), kUnknown);
        neighbours_.resize(levels_.size());
        for (int x = 0; x < cols_; ++x) {
            for (int y = 0; y < rows_; ++y) {
                if (const Dot* d = g.DotAt(x, y)) {
                    levels_[Cell(x, y)] = d->numberLevel;
                }
                for (int k = 0; k < 6; ++k) {
                    int nx, ny;
                    if (g.Neighbour(x, y, k, nx, ny)) {
                        neighbours_[Cell(x, y)].push_back(static_cast<int>(Cell(nx, ny)));
                    }
                }
            }
        }
    }

    const std::vector<int>& Levels() const { return levels_; }
    int X(int cell) const { return cell / rows_; }
    int Y(int cell) const { return cell % rows_; }
    int Cells() const { return cols_ * rows_; }

    // Cells whose dot has a neighbour of its own level.
    std::vector<int> Movable() const {
        std::vector<int> out;
        for (int c = 0; c < Cells(); ++c) {
            for (int o : neighbours_[static_cast<size_t>(c)]) {
                if (levels_[static_cast<size_t>(c)] >= 0 && Level(o) == Level(c)) {
                    out.push_back(c);
                    break;
                }
            }
        }
        return out;
    }

    int64_t Points(const Chain& chain) const {
        int64_t sum = 0;
        for (int c : chain) {
            sum += int64_t{2} << Level(c);
        }
        return sum;
    }
    static int MergedLevel(int64_t points) {
        return static_cast<int>(std::bit_width(static_cast<uint64_t>(points))) - 2;
    }

    std::vector<int> AfterMerge(const Chain& chain) const {
        std::vector<int> out = levels_;
        for (size_t i = 0; i + 1 < chain.size(); ++i) {
            out[static_cast<size_t>(chain[i])] = kGone;
        }
        out[static_cast<size_t>(chain.back())] = MergedLevel(Points(chain));
        return Fall(out);
    }
    std::vector<int> AfterRemove(int cell) const {
        std::vector<int> out = levels_;
        out[static_cast<size_t>(cell)] = kGone;
        return Fall(out);
    }
    // Highest first, bottom row left to right, the next right to left, and so on upwards.
    std::vector<int> Serpentine() const {
        std::vector<int> sorted = levels_;
        std::sort(sorted.begin(), sorted.end(), std::greater<>());
        std::vector<int> out(levels_.size());
        for (int y = 0; y < rows_; ++y) {
            for (int x = 0; x < cols_; ++x) {
                int i = y * cols_ + (y % 2 == 0 ? x : cols_ - 1 - x);
                out[Cell(x, y)] = sorted[static_cast<size_t>(i)];
            }
        }
        return out;
    }

    // A chain the rule allows: a random movable dot, a random equal neighbour, then further
    // random dots, stopping at each step with even odds. Empty on a board without a move.
    Chain RandomChain(engine::Random& random) const {
        std::vector<int> starts = Movable();
        if (starts.empty()) {
            return {};
        }
        Chain chain{starts[static_cast<size_t>(random.Range(0, static_cast<int>(starts.size())))]};
        while (true) {
            std::vector<int> next = Next(chain);
            if (next.empty() || (chain.size() >= 2 && random.Range(0, 2) == 0)) {
                return chain;
            }
            chain.push_back(
                next[static_cast<size_t>(random.Range(0, static_cast<int>(next.size())))]);
        }
    }
    // The longest chain found within a bounded search.
    Chain LongestChain() const {
        Chain best;
        long budget = 20000;
        for (int start = 0; start < Cells() && budget > 0; ++start) {
            Chain path{start};
            Longest(path, best, budget);
        }
        return best.size() >= 2 ? best : Chain{};
    }

private:
    static constexpr int kGone = -2;

    size_t Cell(int x, int y) const { return static_cast<size_t>(x * rows_ + y); }
    int Level(int cell) const { return levels_[static_cast<size_t>(cell)]; }

    // The cells that may follow the chain's last one.
    std::vector<int> Next(const Chain& chain) const {
        std::vector<int> out;
        int last = chain.back();
        for (int o : neighbours_[static_cast<size_t>(last)]) {
            bool ok = chain.size() == 1 ? Level(o) == Level(last)
                                        : (Level(o) == Level(last) || Level(o) == Level(last) + 1);
            if (ok && Level(o) >= 0 && std::find(chain.begin(), chain.end(), o) == chain.end()) {
                out.push_back(o);
            }
        }
        return out;
    }
    void Longest(Chain& path, Chain& best, long& budget) const {
        if (path.size() > best.size()) {
            best = path;
        }
        for (int o : Next(path)) {
            if (--budget <= 0) {
                return;
            }
            path.push_back(o);
            Longest(path, best, budget);
            path.pop_back();
        }
    }
    std::vector<int> Fall(std::vector<int> cells) const {
        for (int x = 0; x < cols_; ++x) {
            size_t to = Cell(x, 0);
            for (int y = 0; y < rows_; ++y) {
                if (cells[Cell(x, y)] != kGone) {
                    cells[to++] = cells[Cell(x, y)];
                }
            }
            for (; to < Cell(x + 1, 0); ++to) {
                cells[to] = kUnknown;
            }
        }
        return cells;
    }

    int cols_;
    int rows_;
    std::vector<int> levels_;
    std::vector<std::vector<int>> neighbours_;
};
