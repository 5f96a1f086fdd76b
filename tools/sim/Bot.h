#pragma once
// A player that picks the chain to draw on a board with a move: at random, the longest chain,
// or the chain that scores most over two moves. Each bot is repeatable for its seed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Board.h"

class Bot {
public:
    enum class Kind { Random, Greedy, Lookahead };

    virtual ~Bot() = default;
    // A chain the board allows, other than those in `avoid` when there is another.
    virtual Chain Choose(const Board& board, const std::vector<Chain>& avoid) = 0;

    static std::unique_ptr<Bot> Make(Kind kind, uint64_t seed);
    // "random", "greedy" or "lookahead"; false for any other name.
    static bool KindFromName(const std::string& name, Kind& out);
    static const char* Name(Kind kind);

protected:
    // Steps of one chain walk: enough for any board of play, bounded for a board of one level.
    static constexpr long kSearchBudget = 200000;

    static bool Avoided(const Chain& chain, const std::vector<Chain>& avoid);
};
