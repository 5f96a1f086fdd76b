#include "engine/Clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine {

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian), after H. Hinnant.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

constexpr int64_t kMicrosPerDay = 86400LL * 1000000LL;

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
    double whole = std::floor(fixedFraction_);
    fixedMicros_ += static_cast<int64_t>(whole);
    fixedFraction_ -= whole;
}

CivilTime Clock::ToCivil(int64_t micros) {
    CivilTime t;
    int64_t days =
        micros >= 0 ? micros / kMicrosPerDay : -((-micros + kMicrosPerDay - 1) / kMicrosPerDay);
    int64_t rest = micros - days * kMicrosPerDay;
    CivilFromDays(days, t.year, t.month, t.day);
    int64_t secs = rest / 1000000;
    t.micros = rest % 1000000;
    t.hour = static_cast<int>(secs / 3600);
    t.minute = static_cast<int>(secs / 60 % 60);
    t.second = static_cast<int>(secs % 60);
    t.weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    return t;
}

int64_t Clock::FromCivil(int year, int month, int day, int hour, int minute, int second) {
    return (DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) *
                86400LL +
            hour * 3600LL + minute * 60LL + second) *
           1000000LL;
}

std::string Clock::LongDate(const CivilTime& t) {
    static const char* const kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                        "Thursday", "Friday", "Saturday"};
    static const char* const kMonths[] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
    char buf[64];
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
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out.push_back(',');
        }
        out.push_back(digits[i]);
    }
    return out;
}

bool Clock::ParseIso8601(const std::string& text, int64_t& utcMicros) {
    int y, mo, d, h, mi, s;
    char tail[4] = {0};
    int n = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%3s", &y, &mo, &d, &h, &mi, &s, tail);
    if (n < 6 || (n == 7 && std::string(tail) != "Z")) {
        return false;
    }
    if (text.size() != 19 && !(text.size() == 20 && text.back() == 'Z')) {
        return false;
    }
    if (mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || s > 59 || y < 1970 || h < 0 || mi < 0 ||
        s < 0) {
        return false;
    }
    static const int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    int maxDay = kDaysIn[mo - 1] + (mo == 2 && leap ? 1 : 0);
    if (d > maxDay) {
        return false;
    }
    utcMicros = FromCivil(y, mo, d, h, mi, s);
    return true;
}

}  // namespace engine
