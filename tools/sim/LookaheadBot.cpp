#include "LookaheadBot.h"

#include <algorithm>

#include "ChainSearch.h"

namespace {

// First moves looked at more closely: the best-scoring ones.
constexpr size_t kCandidates = 24;
// The second move's walk is cut shorter: it runs once per candidate.
constexpr long kSecondBudget = 40000;

struct Candidate {
    Chain chain;
    int64_t points = 0;
};

}  // namespace

int64_t LookaheadBot::BestPoints(const Board& board) {
    int64_t best = 0;
    ChainSearch search(board, kSecondBudget);
    search.ForEach([&](const Chain& c) { best = std::max(best, board.Points(c)); });
    return best;
}

Chain LookaheadBot::Choose(const Board& board, const std::vector<Chain>& avoid) {
    std::vector<Candidate> candidates;
    Chain fallback;
    ChainSearch search(board, kSearchBudget);
    search.ForEach([&](const Chain& c) {
        if (fallback.empty()) {
            fallback = c;
        }
        if (Avoided(c, avoid)) {
            return;
        }
        int64_t p = board.Points(c);
        if (candidates.size() < kCandidates) {
            candidates.push_back({c, p});
            return;
        }
        // Replace the weakest kept candidate (the first of the weakest, so ties keep order).
        auto weakest = std::min_element(
            candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.points < b.points; });
        if (p > weakest->points) {
            *weakest = {c, p};
        }
    });
    if (candidates.empty()) {
        return fallback;
    }
    const Candidate* best = nullptr;
    int64_t bestTotal = -1;
    for (const Candidate& cand : candidates) {
        int64_t total = cand.points + BestPoints(board.AfterMerge(cand.chain));
        if (total > bestTotal || (total == bestTotal && cand.points > best->points)) {
            best = &cand;
            bestTotal = total;
        }
    }
    return best->chain;
}
