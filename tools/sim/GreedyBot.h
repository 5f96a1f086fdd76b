#pragma once
// Draws the longest chain on the board; of chains equally long, the one that scores most.

#include "Bot.h"

class GreedyBot : public Bot {
public:
    Chain Choose(const Board& board, const std::vector<Chain>& avoid) override;
};
