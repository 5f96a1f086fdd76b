/*
 * Checks the arithmetic that ties the hexagonal board's cells to canvas positions, in both
 * directions. Each test builds a CheckedBoard and questions its Game directly: first the layout
 * numbers, then which dot a finger links, the neighbour relation, and the lookup from a point back
 * to a cell. CellCenter supplies most of the points, so the lookups depend on the centres pinned
 * down by the layout test. The last test overwrites layout fields, so its checks on the real
 * layout must run first.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "support/CheckedBoard.h"

namespace {

using Cells = std::set<std::pair<int, int>>;

// Cells off the board are left out, so a corner gives fewer than six. The set drops the order of
// k.
Cells NeighboursOf(const Game& g, int x, int y) {
    Cells out;
    for (int k = 0; k < 6; ++k) {
        int nx, ny;
        if (g.Neighbour(x, y, k, nx, ny)) {
            out.insert({nx, ny});
        }
    }
    return out;
}

}  // namespace

TEST(Geometry, LayoutOf720x1280) {
    CheckedBoard w;
    const Game& g = *w.game;
    EXPECT_EQ(g.cellSizeY, 6);
    EXPECT_EQ(g.cellSizeX, 7);
    EXPECT_FLOAT_EQ(g.cellWidth, 86.6f);
    EXPECT_NEAR(w.board->Size().x, 606.2f, 1e-3);
    EXPECT_NEAR(w.board->Size().y, 650.0f, 1e-3);
    // Columns with an even x start at zeroOddPos, those with an odd x half a pitch higher at
    // zeroEvenPos. Both hold the x of column 0: -606.2 / 2 + 86.6 / 2 = -259.8.
    EXPECT_NEAR(g.zeroOddPos.x, -259.8f, 1e-3);
    EXPECT_NEAR(g.zeroOddPos.y, -275.0f, 1e-3);
    EXPECT_NEAR(g.zeroEvenPos.x, -259.8f, 1e-3);
    EXPECT_NEAR(g.zeroEvenPos.y, -225.0f, 1e-3);
    struct Case {
        int x, y;
        float px, py;
    };
    for (Case c : {Case{0, 0, -259.8f, -275}, Case{1, 0, -173.2f, -225}, Case{6, 5, 259.8f, 225}}) {
        engine::Vec2 p = g.CellCenter(c.x, c.y);
        EXPECT_NEAR(p.x, c.px, 1e-3) << c.x << "," << c.y;
        EXPECT_NEAR(p.y, c.py, 1e-3) << c.x << "," << c.y;
    }
}

// A finger takes a dot into the chain only within a fifth of the cell width squared of its
// centre (38.7 units of an 86.6-unit cell), though the cell reaches further.
TEST(Geometry, AFingerCatchesADotNearItsCentreOnly) {
    struct Case {
        engine::Vec2 off;
        bool caught;
    };
    // The squared limit is 86.6 * 86.6 / 5, about 1500: (27, 27) gives 1458 and is caught, (28,
    // 28) gives 1568 and is not.
    const Case cases[] = {{{38, 0}, true},     {{0, -38}, true}, {{27, 27}, true},
                          {{39.5f, 0}, false}, {{0, 40}, false}, {{28, 28}, false}};
    for (const Case& c : cases) {
        CheckedBoard w;
        ASSERT_TRUE(w.Lay({{0, 0}, {0, 1}}, {5, 5}));
        Game& g = *w.game;
        g.StartTouch(g.CellCenter(0, 0));
        g.HoldTouch(g.CellCenter(0, 1) + c.off);
        int x, y;
        // The point still lies in cell (0, 1), so a missing second line comes from the distance
        // and not from hitting another cell.
        ASSERT_EQ(g.PointToCell(g.CellCenter(0, 1) + c.off, x, y), w.At({0, 1}));
        EXPECT_EQ(g.linkLines.size(), c.caught ? 2u : 1u) << c.off.x << "," << c.off.y;
        g.ClearLine(false, -1);
    }
}

TEST(Geometry, TallCanvasKeepsSixRows) {
    BoardWorld::Options o;
    o.screenH = 2560;
    CheckedBoard w(o);
    EXPECT_EQ(w.game->cellSizeY, 6);
    EXPECT_EQ(w.game->cellSizeX, 7);
}

TEST(Geometry, NeighbourRule) {
    CheckedBoard w;
    const Game& g = *w.game;
    EXPECT_EQ(NeighboursOf(g, 0, 0), (Cells{{0, 1}, {1, 0}}));
    EXPECT_EQ(NeighboursOf(g, 1, 0), (Cells{{1, 1}, {2, 1}, {2, 0}, {0, 0}, {0, 1}}));
    EXPECT_EQ(NeighboursOf(g, 2, 2), (Cells{{2, 3}, {3, 2}, {3, 1}, {2, 1}, {1, 1}, {1, 2}}));
    EXPECT_EQ(NeighboursOf(g, 3, 2), (Cells{{3, 3}, {4, 3}, {4, 2}, {3, 1}, {2, 2}, {2, 3}}));
    // Symmetric everywhere, and neighbours are one cell pitch apart on the board.
    for (int x = 0; x < g.cellSizeX; ++x) {
        for (int y = 0; y < g.cellSizeY; ++y) {
            for (auto [nx, ny] : NeighboursOf(g, x, y)) {
                EXPECT_TRUE(NeighboursOf(g, nx, ny).count({x, y})) << x << "," << y;
                float d = (g.CellCenter(x, y) - g.CellCenter(nx, ny)).Magnitude();
                // A sideways step is 86.6 across and 50 up or down, about 99.998 long, hence the
                // tolerance against 100.
                EXPECT_NEAR(d, g.cellHeight, 0.1f) << x << "," << y << " " << nx << "," << ny;
            }
        }
    }
}

TEST(Geometry, PointToCell) {
    CheckedBoard w;
    ASSERT_TRUE(w.Settle());
    Game& g = *w.game;
    int x, y;
    for (int cx = 0; cx < g.cellSizeX; ++cx) {
        for (int cy = 0; cy < g.cellSizeY; ++cy) {
            EXPECT_EQ(g.PointToCell(g.CellCenter(cx, cy), x, y), g.DotAt(cx, cy));
            EXPECT_EQ(x, cx);
            EXPECT_EQ(y, cy);
        }
    }
    struct Miss {
        engine::Vec2 p;
        const char* what;
    };
    // 1e30 does not fit an int, so the range must be tested before any conversion to a column.
    for (Miss m : {Miss{{0, 400}, "above the board"}, Miss{{-400, 0}, "left of the board"},
                   Miss{{1e30f, 0}, "far away"}, Miss{g.CellCenter(0, -1), "below row 0"}}) {
        EXPECT_EQ(g.PointToCell(m.p, x, y), nullptr) << m.what;
    }
    // Inside the board over an emptied cell.
    Dot* d = g.dots[3][2];
    g.dots[3][2] = nullptr;
    EXPECT_EQ(g.PointToCell(g.CellCenter(3, 2), x, y), nullptr);
    g.dots[3][2] = d;

    // Exactly halfway between two columns the even one wins; a pitch of 64 keeps it exact.
    g.cellWidth = 64;
    // Centres now lie at -192, -128, -64, 0 and so on. The point -96 is 1.5 pitches from column 0
    // and goes to 2, while -32 is 2.5 pitches away and also goes to 2.
    g.zeroOddPos.x = g.zeroEvenPos.x = -192;
    for (auto [px, column] :
         {std::pair{-160.0f, 0}, std::pair{-96.0f, 2}, std::pair{-32.0f, 2}, std::pair{32.0f, 4}}) {
        g.PointToCell({px, g.zeroOddPos.y + 2 * g.cellHeight}, x, y);
        EXPECT_EQ(x, column) << px;
    }
}
