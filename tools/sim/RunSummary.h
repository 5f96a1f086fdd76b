#pragma once
// What a run of games came to: the table of scores, moves, play time, highest levels and the
// use of the revive and the helps; one CSV row per game.

#include <cstdio>
#include <string>
#include <vector>

#include "GameResult.h"
#include "SimSettings.h"

class RunSummary {
public:
    static void Print(std::FILE* out, const SimSettings& settings,
                      const std::vector<GameResult>& results);
    static bool WriteCsv(const std::string& path, const std::vector<GameResult>& results);
    // The value at percentile p (0 to 100) of sorted values, by the nearest rank.
    static double Percentile(const std::vector<double>& sorted, double p);
    // A whole number with group separators: 1,234,567.
    static std::string Grouped(int64_t n);
};
