/*
 * Walks the chains within the step budget and keeps two leaders: the best one not in the avoid
 * list, and the best of all for when every chain found is avoided.
 */
#include "GreedyBot.h"

#include "ChainSearch.h"

namespace {

bool Better(const Board& board, const Chain& a, const Chain& b) {
    if (a.size() != b.size()) {
        return a.size() > b.size();
    }
    return board.Points(a) > board.Points(b);
}

}  // namespace

// Better is strict, so the first chain found wins a full tie. A board without a chain gives an
// empty result.
Chain GreedyBot::Choose(const Board& board, const std::vector<Chain>& avoid) {
    Chain best;
    Chain fallback;
    ChainSearch search(board, kSearchBudget);
    search.ForEach([&](const Chain& c) {
        if (fallback.empty() || Better(board, c, fallback)) {
            fallback = c;
        }
        if ((best.empty() || Better(board, c, best)) && !Avoided(c, avoid)) {
            best = c;
        }
    });
    return best.empty() ? fallback : best;
}
