#pragma once
// The score distribution of a run as a picture: a histogram of horizontal bars, one per score
// range, drawn by the game's own renderer off screen and saved as a PNG.

#include <string>
#include <vector>

#include "GameResult.h"

class ScorePlot {
public:
    // Draws the histogram into `path`; false with a reason when it cannot be written.
    static bool Write(const std::string& path, const std::string& title,
                      const std::vector<GameResult>& results, std::string& error);
    // The width of a score range: 1, 2 or 5 times a power of ten, so that at most `bins`
    // ranges cover 0 to `highest`.
    static int64_t BinWidth(int64_t highest, int bins);
};
