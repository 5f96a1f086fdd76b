/*
 * Turns a bot's kind into a player object and converts between kinds and their names. Greedy sits
 * outside each switch, so it is also the result for a value that matches no case.
 */
#include "Bot.h"

#include <algorithm>

#include "GreedyBot.h"
#include "LookaheadBot.h"
#include "RandomBot.h"

// Only the random bot takes the seed; the other two choose the same chain for the same board and
// avoid list.
std::unique_ptr<Bot> Bot::Make(Kind kind, uint64_t seed) {
    switch (kind) {
        case Kind::Random:
            return std::make_unique<RandomBot>(seed);
        case Kind::Lookahead:
            return std::make_unique<LookaheadBot>();
        case Kind::Greedy:
            break;
    }
    return std::make_unique<GreedyBot>();
}

// Compares against Name, so the spellings live in one place; `out` is left alone when nothing
// matches.
bool Bot::KindFromName(const std::string& name, Kind& out) {
    for (Kind k : {Kind::Random, Kind::Greedy, Kind::Lookahead}) {
        if (name == Name(k)) {
            out = k;
            return true;
        }
    }
    return false;
}

const char* Bot::Name(Kind kind) {
    switch (kind) {
        case Kind::Random:
            return "random";
        case Kind::Lookahead:
            return "lookahead";
        case Kind::Greedy:
            break;
    }
    return "greedy";
}

// Order counts: the same cells drawn in another order are a different chain.
bool Bot::Avoided(const Chain& chain, const std::vector<Chain>& avoid) {
    return std::find(avoid.begin(), avoid.end(), chain) != avoid.end();
}
