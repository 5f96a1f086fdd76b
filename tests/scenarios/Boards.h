#pragma once
// Boards for scenario tests, as the `board` script command takes them (column by column).

#include <set>
#include <string>
#include <vector>

#include "core/Game.h"

namespace test {

// A board on which no two neighbours share a level: each cell takes the lowest level its
// earlier neighbours do not have (so levels repeat, and a revive finds moves), or, with
// `distinct`, every cell its own level (no move even after a revive).
inline std::vector<int> NoMoveBoard(bool distinct) {
    Game& g = *Game::main;
    std::vector<int> levels(static_cast<size_t>(g.cellSizeX * g.cellSizeY), -1);
    int next = 0;
    for (int x = 0; x < g.cellSizeX; ++x) {
        for (int y = 0; y < g.cellSizeY; ++y) {
            int& level = levels[static_cast<size_t>(x * g.cellSizeY + y)];
            if (distinct) {
                level = next++;
                continue;
            }
            std::set<int> taken;
            for (int k = 0; k < 6; ++k) {
                int nx, ny;
                if (g.Neighbour(x, y, k, nx, ny)) {
                    taken.insert(levels[static_cast<size_t>(nx * g.cellSizeY + ny)]);
                }
            }
            level = 0;
            while (taken.count(level)) {
                ++level;
            }
        }
    }
    return levels;
}

inline std::string BoardCommand(const std::vector<int>& levels) {
    std::string s = "board";
    for (int l : levels) {
        s += " " + std::to_string(l);
    }
    return s + "\n";
}

// The same board with one pair made: cells (x, y) and (x, y + 1) both take `level`.
inline std::vector<int> WithPair(std::vector<int> levels, int x, int y, int level) {
    int rows = Game::main->cellSizeY;
    levels[static_cast<size_t>(x * rows + y)] = level;
    levels[static_cast<size_t>(x * rows + y + 1)] = level;
    return levels;
}

}  // namespace test
