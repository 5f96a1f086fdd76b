// merrow-sim: plays seeded games with a bot and reports how they went, for tuning the game's
// parameters. The output depends only on the options, so a run can be repeated exactly.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "RunSummary.h"
#include "ScorePlot.h"
#include "SimCommandLine.h"
#include "WorkerPool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    SimSettings settings;
    bool help = false;
    std::string error;
    if (!SimCommandLine::Parse(args, settings, help, error)) {
        // One line, so that a script calling the simulator shows exactly what was wrong.
        std::fprintf(stderr, "merrow-sim: %s (merrow-sim --help lists the options)\n",
                     error.c_str());
        return 2;
    }
    if (help) {
        std::fputs(SimCommandLine::Usage(), stdout);
        return 0;
    }
    auto start = std::chrono::steady_clock::now();
    std::vector<GameResult> results;
    if (!WorkerPool::Run(settings, results, error)) {
        std::fprintf(stderr, "merrow-sim: %s\n", error.c_str());
        return 1;
    }
    RunSummary::Print(stdout, settings, results);
    if (!settings.csv.empty() && !RunSummary::WriteCsv(settings.csv, results)) {
        std::fprintf(stderr, "merrow-sim: cannot write %s\n", settings.csv.c_str());
        return 1;
    }
    if (!settings.plot.empty()) {
        std::string title = "Scores of " + RunSummary::Grouped(settings.games) + " games, " +
                            Bot::Name(settings.bot) + " bot";
        if (!ScorePlot::Write(settings.plot, title, results, error)) {
            std::fprintf(stderr, "merrow-sim: %s\n", error.c_str());
            return 1;
        }
    }
    // The time taken varies from run to run, so it stays off the repeatable output.
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "merrow-sim: %.1f s with %d worker threads\n", seconds, settings.jobs);
    return 0;
}
