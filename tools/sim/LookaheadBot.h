#pragma once
// Draws the chain that scores most over two moves: each of the best-scoring chains now, plus
// the best chain on the cells it leaves known (the dots a refill brings are unknown).

#include "Bot.h"

class LookaheadBot : public Bot {
public:
    Chain Choose(const Board& board, const std::vector<Chain>& avoid) override;

private:
    // The points of the best chain on a board.
    static int64_t BestPoints(const Board& board);
};
