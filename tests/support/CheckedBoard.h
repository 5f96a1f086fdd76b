#pragma once
// A board world that, when a scenario is over, lets the board settle and checks that every
// piece is in exactly one place and every cell of a settled regular game is full.

#include <gtest/gtest.h>

#include "support/BoardWorld.h"

class CheckedBoard : public BoardWorld {
public:
    using BoardWorld::BoardWorld;
    ~CheckedBoard() {
        Settle();
        EXPECT_EQ(CheckPieces(), "") << "after the scenario";
    }
    CheckedBoard(const CheckedBoard&) = delete;
    CheckedBoard& operator=(const CheckedBoard&) = delete;
};
