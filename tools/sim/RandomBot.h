#pragma once
// Draws a random chain: a random dot that can start a move, a random equal neighbour, then
// further random dots the rule allows, stopping at each step with even odds.

#include <cstdint>

#include "Bot.h"
#include "engine/Random.h"

class RandomBot : public Bot {
public:
    explicit RandomBot(uint64_t seed);
    Chain Choose(const Board& board, const std::vector<Chain>& avoid) override;

private:
    Chain Draw(const Board& board);

    engine::Random random_;
};
