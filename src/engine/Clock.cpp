/*
 * Reads the time as one count of microseconds and converts that count to and from calendar fields
 * and text. A fixed clock returns its stored count, which Advance moves; otherwise the system is
 * asked on each call. The static conversions touch no clock state, and ParseIso8601 checks its
 * fields before handing them to FromCivil, which checks nothing itself.
 */
#include "engine/Clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/TextScan.h"

namespace engine {

namespace {

using Days = std::chrono::sys_days;

}  // namespace

int64_t Clock::UtcMicros() const {
    if (fixed_) {
        return fixedMicros_;
    }
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t Clock::LocalMicros() const {
    int64_t utc = UtcMicros();
    if (fixed_) {
        return utc;
    }
    std::time_t secs = static_cast<std::time_t>(utc / 1000000);
    std::tm local{};
    localtime_r(&secs, &local);
    // tm_gmtoff is the zone's offset in seconds east of UTC at that instant, daylight saving
    // included: two hours east adds 7200 seconds.
    return utc + static_cast<int64_t>(local.tm_gmtoff) * 1000000;
}

void Clock::SetFixed(int64_t utcMicros) {
    fixed_ = true;
    fixedMicros_ = utcMicros;
    fixedFraction_ = 0;
}

void Clock::Advance(double seconds) {
    if (!fixed_) {
        return;
    }
    // Whole microseconds move the clock; the remainder is carried so frames add up exactly.
    fixedFraction_ += seconds * 1e6;
    // With steps of 1/60 s, the first 16666.67 moves the clock by 16666 and carries 0.67; the
    // second then reaches 16667.33 and moves it by 16667.
    double whole = std::floor(fixedFraction_);
    fixedMicros_ += static_cast<int64_t>(whole);
    fixedFraction_ -= whole;
}

CivilTime Clock::ToCivil(int64_t micros) {
    using namespace std::chrono;
    const sys_time<microseconds> instant{microseconds{micros}};
    // Rounding down rather than towards zero keeps the time of day non-negative before 1970: -1
    // microsecond becomes 31 December 1969, 23:59:59 with micros 999999.
    const Days day = floor<days>(instant);
    const year_month_day date{day};
    CivilTime t;
    t.year = static_cast<int>(date.year());
    t.month = static_cast<int>(static_cast<unsigned>(date.month()));
    t.day = static_cast<int>(static_cast<unsigned>(date.day()));
    t.weekday = static_cast<int>(weekday{day}.c_encoding());
    int64_t rest = (instant - day).count();
    int64_t secs = rest / 1000000;
    t.micros = rest % 1000000;
    t.hour = static_cast<int>(secs / 3600);
    t.minute = static_cast<int>(secs / 60 % 60);
    t.second = static_cast<int>(secs % 60);
    return t;
}

int64_t Clock::FromCivil(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    const Days date{std::chrono::year{year} / static_cast<unsigned>(month) /
                    static_cast<unsigned>(day)};
    // Nothing is range-checked here, so hour 24 simply runs into the next day. The LL factors keep
    // the sum in 64 bits, which microseconds need.
    return (date.time_since_epoch().count() * 86400LL + hour * 3600LL + minute * 60LL + second) *
           1000000LL;
}

std::string Clock::LongDate(const CivilTime& t) {
    static const char* const kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                        "Thursday", "Friday", "Saturday"};
    static const char* const kMonths[] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
    char buf[64];
    // The weekday and month index the tables directly, so they must lie in 0..6 and 1..12, as
    // ToCivil delivers them.
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d", kDays[t.weekday], t.day,
                  kMonths[t.month - 1], t.year);
    return buf;
}

std::string Clock::Grouped(int64_t value) {
    bool negative = value < 0;
    // Work on the unsigned magnitude so the lowest 64-bit number has one too.
    uint64_t mag = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(mag);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (negative) {
        out.push_back('-');
    }
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: 1234567 gets one
        // at i = 1 (six left) and one at i = 4 (three left). The test on i prevents a leading
        // comma in 123456.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out.push_back(',');
        }
        out.push_back(digits[i]);
    }
    return out;
}

std::optional<int64_t> Clock::ParseIso8601(const std::string& text) {
    int y, mo, d, h, mi, s;
    char tail[4] = {0};
    // As sscanf's "%4d-%2d-%2dT%2d:%2d:%2d%3s".
    int n = TextScan(text.c_str())
                .Int(4, y)
                .Literal('-')
                .Int(2, mo)
                .Literal('-')
                .Int(2, d)
                .Literal('T')
                .Int(2, h)
                .Literal(':')
                .Int(2, mi)
                .Literal(':')
                .Int(2, s)
                .Word(3, tail)
                .Fields();
    // Six fields mean the text ended after the seconds; a seventh is the tail, which may only be
    // Z.
    if (n < 6 || (n == 7 && std::string(tail) != "Z")) {
        return std::nullopt;
    }
    // The field widths are upper limits, so "2026-1-2T10:00:00" scans too; the exact length turns
    // it away.
    if (text.size() != 19 && !(text.size() == 20 && text.back() == 'Z')) {
        return std::nullopt;
    }
    // These ranges are checked before the casts to unsigned below. A leap second written as 60 is
    // refused.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || y < 1970 || h < 0 ||
        mi < 0 || s < 0) {
        return std::nullopt;
    }
    // The calendar knows each month's length, 29 February included.
    const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{unsigned(mo)},
                                           std::chrono::day{unsigned(d)}};
    // 2026-02-29 passes the range check above and fails here, while 2028-02-29 is accepted.
    if (!date.ok()) {
        return std::nullopt;
    }
    return FromCivil(y, mo, d, h, mi, s);
}

}  // namespace engine
