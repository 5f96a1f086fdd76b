/*
 * Builds a chain one random step at a time and draws again while the result is one to avoid. The
 * draws share one random stream, so a choice depends on the seed and on the calls made before it.
 */
#include "RandomBot.h"

#include <algorithm>

namespace {

// Fresh draws tried before a chain to avoid is taken anyway.
constexpr int kTries = 16;

}  // namespace

// Only the low 32 bits of the seed count.
RandomBot::RandomBot(uint64_t seed) {
    random_.Seed(static_cast<int32_t>(seed));
}

Chain RandomBot::Choose(const Board& board, const std::vector<Chain>& avoid) {
    Chain chain = Draw(board);
    // Counting starts at 1 because the first draw is already made: 16 draws at most, and the last
    // is returned even if avoided.
    for (int i = 1; i < kTries && Avoided(chain, avoid); ++i) {
        chain = Draw(board);
    }
    return chain;
}

Chain RandomBot::Draw(const Board& board) {
    std::vector<int> starts;
    for (int c = 0; c < board.Cells(); ++c) {
        for (int o : board.Neighbours(c)) {
            if (board.Level(c) >= 0 && board.Level(o) == board.Level(c)) {
                starts.push_back(c);
                break;
            }
        }
    }
    if (starts.empty()) {
        return {};
    }
    Chain chain{starts[static_cast<size_t>(random_.Range(0, static_cast<int>(starts.size())))]};
    std::vector<int> options;
    while (true) {
        int last = chain.back();
        int level = board.Level(last);
        options.clear();
        for (int o : board.Neighbours(last)) {
            int l = board.Level(o);
            if (Board::Links(level, chain.size(), l) &&
                std::find(chain.begin(), chain.end(), o) == chain.end()) {
                options.push_back(o);
            }
        }
        // The coin is tossed only from two cells on, since a single dot is no move. The start has
        // an equal neighbour, so the second cell is always found.
        if (options.empty() || (chain.size() >= 2 && random_.Range(0, 2) == 0)) {
            break;
        }
        chain.push_back(
            options[static_cast<size_t>(random_.Range(0, static_cast<int>(options.size())))]);
    }
    return chain;
}
