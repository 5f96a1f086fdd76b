/*
 * Walks the arguments once, left to right, and writes each accepted value straight into the
 * caller's settings, so a failed parse can leave some of them already changed. Apart from the help
 * switch, an option takes the argument after it as its value. A repeated option overwrites the
 * earlier value, while --set adds to a list that SimGame applies to each game it builds.
 */
#include "SimCommandLine.h"

#include <cstdint>

#include "ParamTable.h"
#include "engine/ParseWhole.h"

namespace {

// The results of a run are kept in memory, one record a game.
constexpr int64_t kMaxGames = 1000000;

}  // namespace

const char* SimCommandLine::Usage() {
    return "usage: merrow-sim [--games N] [--seed S] [--bot random|greedy|lookahead]\n"
           "                  [--helps none|all] [--set NAME=VALUE]... [--jobs N]\n"
           "                  [--csv FILE] [--plot FILE.png] [--help]\n"
           "  --games N       games to play (default 100)\n"
           "  --seed S        seed of the first game; game i plays with seed S + i (default 1)\n"
           "  --bot B         random chains, the longest chain (greedy, default), or the best\n"
           "                  score over two moves (lookahead)\n"
           "  --helps H       none (default), or all, whenever the cool-down allows: highlight\n"
           "                  when one pair is left, remove a dot when no move is left, undo a\n"
           "                  move that left no move\n"
           "  --set NAME=V    change a tunable parameter, e.g. gameExtraLevel=1 (repeatable)\n"
           "  --jobs N        worker threads (default 2)\n"
           "  --csv FILE      write one row per game\n"
           "  --plot FILE     draw the score distribution as a PNG\n";
}

bool SimCommandLine::Parse(const std::vector<std::string>& args, SimSettings& out, bool& help,
                           std::string& error) {
    help = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Parsing goes on after help, so a bad option later in the line still fails the call.
        if (a == "--help" || a == "-h") {
            help = true;
            continue;
        }
        // Each name here needs a branch below: the last else stores whatever is left as the plot
        // file.
        bool takesValue = a == "--games" || a == "--seed" || a == "--bot" || a == "--helps" ||
                          a == "--set" || a == "--jobs" || a == "--csv" || a == "--plot";
        if (!takesValue) {
            error = "unknown option '" + a + "'";
            return false;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return false;
        }
        const std::string& v = args[++i];
        if (a == "--games") {
            if (!engine::ParseWhole(v, out.games) || out.games < 1 || out.games > kMaxGames) {
                error = "--games takes a whole number from 1 to 1000000, not '" + v + "'";
                return false;
            }
        } else if (a == "--seed") {
            // No range check: GameSeed adds the game index in unsigned arithmetic, so seed
            // 2147483647 wraps to -2147483648 for game 1.
            if (!engine::ParseWhole(v, out.seed)) {
                error = "--seed takes a 32-bit whole number, not '" + v + "'";
                return false;
            }
        } else if (a == "--bot") {
            if (!Bot::KindFromName(v, out.bot)) {
                error = "--bot takes random, greedy or lookahead, not '" + v + "'";
                return false;
            }
        } else if (a == "--helps") {
            if (v != "none" && v != "all") {
                error = "--helps takes none or all, not '" + v + "'";
                return false;
            }
            out.helps = v == "all";
        } else if (a == "--set") {
            // The first '=' splits: gameExtraLevel=1 gives eq 14, the name before it and the value
            // 1. NAME= passes on an empty value for Check to judge.
            size_t eq = v.find('=');
            if (eq == std::string::npos || eq == 0) {
                error = "--set takes NAME=VALUE, not '" + v + "'";
                return false;
            }
            ParamOverride p{v.substr(0, eq), v.substr(eq + 1)};
            if (!ParamTable::Check(p, error)) {
                return false;
            }
            out.params.push_back(p);
        } else if (a == "--jobs") {
            // WorkerPool uses this as both thread count and stride; with 0 no worker would start
            // and the results would stay blank.
            if (!engine::ParseWhole(v, out.jobs) || out.jobs < 1 || out.jobs > 64) {
                error = "--jobs takes a whole number from 1 to 64, not '" + v + "'";
                return false;
            }
        } else if (v.empty()) {
            // Only --csv and --plot get here; main reads an empty name as not asked for, so
            // accepting one would silently skip the file.
            error = a + " needs a file name";
            return false;
        } else if (a == "--csv") {
            out.csv = v;
        } else {
            out.plot = v;
        }
    }
    return true;
}
