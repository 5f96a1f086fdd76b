/*
 * Reduces the list of game results to a printed table and writes the raw records as CSV. Each
 * table row pulls one field out of every record, sorts the values and formats the percentiles,
 * mean and maximum; the helps are totalled through a member pointer instead. Percentile and
 * Grouped are public because the score plot uses them too.
 */
#include "RunSummary.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <numeric>

#include "ParamTable.h"
#include "core/Game.h"

namespace {

struct Stats {
    double p10 = 0, p50 = 0, p90 = 0, mean = 0, max = 0;
};

// `get` picks the field, which is widened to double so that one routine serves whole numbers and
// times. No results give a row of zeros.
template <typename Get>
Stats Of(const std::vector<GameResult>& results, Get get) {
    std::vector<double> v;
    v.reserve(results.size());
    for (const GameResult& r : results) {
        v.push_back(static_cast<double>(get(r)));
    }
    std::sort(v.begin(), v.end());
    Stats s;
    if (v.empty()) {
        return s;
    }
    // Percentile, and the maximum taken from the back, rely on the sort above.
    s.p10 = RunSummary::Percentile(v, 10);
    s.p50 = RunSummary::Percentile(v, 50);
    s.p90 = RunSummary::Percentile(v, 90);
    s.mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    s.max = v.back();
    return s;
}

// Halves round away from zero: a mean of 12.5 prints as 13.
std::string Whole(double v) {
    return RunSummary::Grouped(static_cast<int64_t>(std::llround(v)));
}

std::string Tenths(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// The strings returned by `fmt` are temporaries that live until the fprintf call ends, so their
// pointers must not be kept beyond it.
void Row(std::FILE* out, const char* name, const Stats& s, std::string (*fmt)(double)) {
    std::fprintf(out, "%-16s %12s %12s %12s %12s %12s\n", name, fmt(s.p10).c_str(),
                 fmt(s.p50).c_str(), fmt(s.p90).c_str(), fmt(s.mean).c_str(), fmt(s.max).c_str());
}

// Separates how often a help was used from how many games used it: counts of 0, 3 and 1 make 4
// uses in 2 games, 1.33 per game.
void Uses(std::FILE* out, const char* name, const std::vector<GameResult>& results,
          int32_t GameResult::*field) {
    int64_t total = 0;
    int64_t games = 0;
    for (const GameResult& r : results) {
        total += r.*field;
        games += r.*field > 0 ? 1 : 0;
    }
    // At least 1, so that an empty run prints zeros instead of dividing by zero.
    double n = static_cast<double>(std::max<size_t>(results.size(), 1));
    std::fprintf(out, "%-16s %s uses in %s games (%.1f%%), %.2f per game\n", name,
                 RunSummary::Grouped(total).c_str(), RunSummary::Grouped(games).c_str(),
                 100.0 * static_cast<double>(games) / n, static_cast<double>(total) / n);
}

}  // namespace

double RunSummary::Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) {
        return 0;
    }
    // Ranks count from 1: for p50 of five values, 2.5 rounds up to rank 3, which is index 2. The
    // clamp below lifts rank 0, from p = 0, to the first value.
    auto rank = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

std::string RunSummary::Grouped(int64_t n) {
    // Negating in unsigned arithmetic also works for the lowest int64_t, whose positive
    // counterpart does not fit the signed type.
    uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 gets one with 6
        // left and one with 3 left. The test on i keeps 123 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

void RunSummary::Print(std::FILE* out, const SimSettings& settings,
                       const std::vector<GameResult>& results) {
    std::string params;
    for (const ParamOverride& p : settings.params) {
        params += (params.empty() ? "" : ", ") + p.name + "=" + p.value;
    }
    std::fprintf(out, "merrow-sim: %s games, bot %s, helps %s, seed %d, parameters: %s\n",
                 Grouped(settings.games).c_str(), Bot::Name(settings.bot),
                 settings.helps ? "all" : "none", settings.seed,
                 params.empty() ? "as built" : params.c_str());
    std::fprintf(out, "%-16s %12s %12s %12s %12s %12s\n", "", "p10", "p50 (median)", "p90", "mean",
                 "max");
    Row(out, "score", Of(results, [](const GameResult& r) { return r.score; }), Whole);
    Row(out, "moves", Of(results, [](const GameResult& r) { return r.moves; }), Whole);
    Row(out, "play time (s)", Of(results, [](const GameResult& r) { return r.playTime; }), Tenths);
    Row(out, "highest level", Of(results, [](const GameResult& r) { return r.highestLevel; }),
        Whole);
    int64_t revived = 0;
    int64_t unfinished = 0;
    // An ordered map, so the shares below print from the lowest level up and list just the levels
    // that occurred.
    std::map<int, int64_t> levels;
    for (const GameResult& r : results) {
        revived += r.revived ? 1 : 0;
        unfinished += r.finished ? 0 : 1;
        ++levels[r.highestLevel];
    }
    double n = static_cast<double>(std::max<size_t>(results.size(), 1));
    std::fprintf(out, "%-16s used in %s games (%.1f%%)\n", "revive", Grouped(revived).c_str(),
                 100.0 * static_cast<double>(revived) / n);
    Uses(out, "highlight", results, &GameResult::highlights);
    Uses(out, "remove", results, &GameResult::removes);
    Uses(out, "undo", results, &GameResult::undos);
    std::fprintf(out, "%-16s", "highest dot");
    // Levels are shown as dot values: level 3 prints as 2 << 3, or 16. The clamp keeps the shift
    // within the game's range.
    for (const auto& [level, count] : levels) {
        std::fprintf(out, " %s: %.1f%%",
                     Grouped(int64_t{2} << std::clamp(level, 0, Game::kMaxLevel)).c_str(),
                     100.0 * static_cast<double>(count) / n);
    }
    std::fprintf(out, "\n");
    if (unfinished > 0) {
        std::fprintf(out, "%-16s %s games were cut off before their result\n", "unfinished",
                     Grouped(unfinished).c_str());
    }
}

// An existing file is replaced. Binary mode keeps the line ends as a plain newline on every
// platform.
bool RunSummary::WriteCsv(const std::string& path, const std::vector<GameResult>& results) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        return false;
    }
    f << "game,seed,score,moves,play_time,highest_level,revived,highlights,removes,undos,frames,"
         "finished\n";
    // The fields must stay in the order of the header line above; flags are written as 1 or 0.
    for (const GameResult& r : results) {
        f << r.index << ',' << r.seed << ',' << r.score << ',' << r.moves << ','
          << Tenths(r.playTime) << ',' << r.highestLevel << ',' << (r.revived ? 1 : 0) << ','
          << r.highlights << ',' << r.removes << ',' << r.undos << ',' << r.frames << ','
          << (r.finished ? 1 : 0) << '\n';
    }
    // Buffered output may fail only when it reaches the disk, so the result is taken after the
    // flush.
    return static_cast<bool>(f.flush());
}
