#include "core/Board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A 7 x 6 board (the phone's) with the given levels, column by column.
Board Make(const std::vector<int32_t>& levels, int cols = 7, int rows = 6) {
    Board b;
    b.Resize(cols, rows);
    for (int c = 0; c < b.Cells() && c < static_cast<int>(levels.size()); ++c) {
        b.SetLevel(b.X(c), b.Y(c), levels[static_cast<size_t>(c)]);
    }
    return b;
}

// Every cell its own level: no two neighbours match.
std::vector<int32_t> Distinct(int cells, int32_t base = 10) {
    std::vector<int32_t> out(static_cast<size_t>(cells));
    for (int i = 0; i < cells; ++i) {
        out[static_cast<size_t>(i)] = base + i;
    }
    return out;
}

}  // namespace

TEST(Board, NeighboursFollowTheHexagonalColumns) {
    Board b = Make({});
    struct Case {
        int x, y;
        std::vector<int> cells;
    };
    // Odd columns stand half a row higher: their sideways neighbours are a row up.
    const Case cases[] = {
        {0, 0, {1, 6}},                    // corner: up, right
        {1, 0, {0, 1, 7, 12, 13}},         // odd column, bottom row
        {2, 2, {15, 20, 19, 13, 7, 8}},    // even column, inside
        {3, 2, {21, 27, 26, 19, 14, 15}},  // odd column, inside
        {6, 5, {34, 35, 40}},              // top right corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << "," << c.y << ")");
        std::vector<int> got = b.Neighbours(b.Cell(c.x, c.y));
        std::sort(got.begin(), got.end());
        std::vector<int> want = c.cells;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        for (int n : want) {
            EXPECT_TRUE(b.Touching(n, b.Cell(c.x, c.y))) << "neighbours are mutual: " << n;
        }
    }
}

TEST(Board, ChainRule) {
    struct Case {
        int32_t last;
        size_t length;
        int32_t next;
        bool links;
    };
    const Case cases[] = {
        {3, 1, 3, true},
        {3, 1, 4, false},  // a single dot takes only its own level
        {3, 2, 3, true},
        {3, 2, 4, true},  // then the next level as well
        {3, 5, 5, false},
        {3, 5, 2, false},  // never two up, never down
        {0, 1, Board::kEmpty, false},
        {Board::kEmpty, 1, Board::kEmpty, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Board::Links(c.last, c.length, c.next), c.links)
            << c.last << " length " << c.length << " -> " << c.next;
    }
    // Cells 0, 1, 2 climb column 0; 6 is the neighbour of 0 in column 1.
    std::vector<int32_t> levels = Distinct(42);
    levels[0] = 2;
    levels[1] = 2;
    levels[2] = 3;
    levels[6] = 2;
    Board b = Make(levels);
    EXPECT_TRUE(b.Allows({0, 1, 2}));
    EXPECT_TRUE(b.Allows({6, 0, 1, 2}));
    EXPECT_FALSE(b.Allows({0})) << "one dot is no chain";
    EXPECT_FALSE(b.Allows({0, 2})) << "not neighbours";
    EXPECT_FALSE(b.Allows({0, 1, 0})) << "a cell twice";
    EXPECT_FALSE(b.Allows({2, 1})) << "down a level";
    EXPECT_FALSE(b.Allows({1, 2})) << "up from a single dot";
}

TEST(Board, MergeMakesTheLargestPowerOfTwoNotAboveTheSum) {
    struct Case {
        std::vector<int32_t> chain;
        int32_t level;
        int64_t points;
    };
    const Case cases[] = {
        {{0, 0}, 1, 4},             // 2 + 2
        {{0, 0, 0}, 1, 6},          // 6 rounds down to 4
        {{0, 0, 1, 2}, 3, 16},      // 2 + 2 + 4 + 8
        {{5, 5, 5, 5}, 7, 256},     // 4 x 64
        {{61, 61}, 61, INT64_MAX},  // saturates, and stays the highest level
    };
    for (const Case& c : cases) {
        std::vector<int32_t> levels = Distinct(42, 20);
        Chain chain;
        for (size_t i = 0; i < c.chain.size(); ++i) {
            levels[i] = c.chain[i];
            chain.push_back(static_cast<int>(i));
        }
        Board b = Make(levels);
        Board::MergeResult r = b.Merge(chain);
        EXPECT_EQ(r.level, c.level);
        EXPECT_EQ(r.points, c.points);
        EXPECT_EQ(b.Level(chain.back()), c.level) << "the target takes the level";
        for (size_t i = 0; i + 1 < chain.size(); ++i) {
            EXPECT_EQ(b.Level(chain[i]), Board::kEmpty);
        }
    }
}

TEST(Board, FillFallsThenDrawsBottomUpColumnByColumn) {
    std::vector<int32_t> levels = Distinct(42);
    Board b = Make(levels);
    // Column 1 loses rows 1 and 3, column 4 its top row.
    b.SetLevel(1, 1, Board::kEmpty);
    b.SetLevel(1, 3, Board::kEmpty);
    b.SetLevel(4, 5, Board::kEmpty);
    std::vector<int> drawn;
    std::vector<Board::FillStep> steps;
    int longest = b.Fill(
        [&](int cell) {
            drawn.push_back(cell);
            return 0;
        },
        &steps);
    EXPECT_EQ(drawn, (std::vector<int>{10, 11, 29})) << "top cells of column 1, then of 4";
    EXPECT_EQ(longest, 5) << "column 1 fills rows 1 to 5";
    ASSERT_EQ(steps.size(), 6u);
    // Column 1: row 2 falls to 1, 4 to 2, 5 to 3, two new dots on top; column 4: one new dot.
    const int from[] = {
        2, 4, 5, Board::FillStep::kNew, Board::FillStep::kNew, Board::FillStep::kNew};
    const int born[] = {0, 0, 0, 1, 2, 1};
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].from, from[i]) << i;
        EXPECT_EQ(steps[i].born, born[i]) << i;
    }
    EXPECT_EQ(steps[2].order, 2);
    EXPECT_EQ(b.Level(1, 1), levels[8]);
    EXPECT_EQ(b.Level(1, 3), levels[11]);
    EXPECT_TRUE(b.Full());

    // Without draws the top stays empty, as a player sees a move before the refill.
    Board seen = Make(levels).AfterRemove(0);
    EXPECT_EQ(seen.Level(0, 0), levels[1]);
    EXPECT_EQ(seen.Level(0, 5), Board::kEmpty);
    EXPECT_EQ(Board::RefillTop(7, 6, 0, 10), 7);
    EXPECT_EQ(Board::RefillTop(7, 6, -9, 10), 3) << "never fewer than 3";
    EXPECT_EQ(Board::RefillTop(7, 6, 0, 2), 2) << "never above the highest reached";
}

TEST(Board, EndDetectionAndHighlight) {
    Board b = Make(Distinct(42));
    EXPECT_FALSE(b.HasMove());
    EXPECT_EQ(b.Movable(), 0);
    // One pair across columns 2 and 3 (cells 14 and 20 touch: (2,2) and (3,2)).
    b.SetLevel(3, 2, b.Level(2, 2));
    EXPECT_TRUE(b.HasMove());
    EXPECT_EQ(b.Movable(), 2);
    std::vector<uint8_t> marks;
    b.MarkMovable(marks);
    for (int c = 0; c < b.Cells(); ++c) {
        EXPECT_EQ(marks[static_cast<size_t>(c)], c == 14 || c == 20) << c;
    }
    // Equal levels on empty cells are no move.
    Board empty = Make({});
    EXPECT_FALSE(empty.HasMove());
}

TEST(Board, ReviveLaysHighestFirstInASerpentine) {
    // A 3 x 2 board: levels 0..5 in cells 0..5, one cell empty.
    Board b = Make({0, 1, 2, 3, Board::kEmpty, 5}, 3, 2);
    std::vector<int> from;
    b.Revive(from);
    // Bottom row left to right, then the row above right to left: 5, 3, 2, then 1, 0, empty.
    EXPECT_EQ(b.Level(0, 0), 5);
    EXPECT_EQ(b.Level(1, 0), 3);
    EXPECT_EQ(b.Level(2, 0), 2);
    EXPECT_EQ(b.Level(2, 1), 1);
    EXPECT_EQ(b.Level(1, 1), 0);
    EXPECT_EQ(b.Level(0, 1), Board::kEmpty);
    EXPECT_EQ(from[static_cast<size_t>(b.Cell(0, 0))], 5);
    EXPECT_EQ(from[static_cast<size_t>(b.Cell(0, 1))], -1);
}

TEST(Board, UndoPutsBackWhatTheMergeTook) {
    std::vector<int32_t> levels = Distinct(42);
    levels[0] = 1;
    levels[1] = 1;
    levels[6] = 2;
    Board before = Make(levels);
    Board b = before;
    Chain chain{0, 1, 6};
    Board::SimpleDotList removed;
    removed.SetEmpty();
    removed.Add({1, {0, 0}});
    removed.Add({1, {0, 1}});
    std::optional<Board::SimpleDot> target = Board::SimpleDot(2, {1, 0});
    b.Merge(chain);
    b.Fall();
    // The refill's two dots on top of column 0.
    b.SetLevel(0, 4, 7);
    b.SetLevel(0, 5, 8);
    std::vector<Board::UndoStep> steps;
    b.Undo(target, removed, steps);
    EXPECT_EQ(b.Levels(), before.Levels());
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_TRUE(steps[0].insert);
    EXPECT_EQ(steps[0].wave, 0);
    EXPECT_FALSE(steps[2].insert) << "the target takes its level back";
    EXPECT_EQ(steps[2].wave, 1) << "the second changed column starts later";

    // A record without entries (a merge undone already) changes nothing.
    Board::SimpleDotList none;
    none.SetEmpty();
    b.Undo(std::nullopt, none, steps);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(b.Levels(), before.Levels());
}
