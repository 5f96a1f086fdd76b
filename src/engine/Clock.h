#pragma once
// Wall-clock time in UTC and local time, either from the system or from a fixed start that
// advances with the frames (repeatable runs), and the invariant formats the game shows: the long
// date ("Sunday, 20 December 2026") and whole numbers with group separators ("1,234,567").

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct CivilTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4;  // 0 = Sunday
    int64_t micros = 0;
};

class Clock {
public:
    // Microseconds since 1970-01-01 00:00:00 UTC.
    int64_t UtcMicros() const;
    // The same instant on the local wall clock, as microseconds since 1970-01-01 local.
    int64_t LocalMicros() const;
    CivilTime UtcNow() const { return ToCivil(UtcMicros()); }
    CivilTime LocalNow() const { return ToCivil(LocalMicros()); }

    // From now on the clock starts at this UTC instant, local time equals UTC, and only
    // Advance moves it.
    void SetFixed(int64_t utcMicros);
    bool IsFixed() const { return fixed_; }
    void Advance(double seconds);

    static CivilTime ToCivil(int64_t micros);
    static int64_t FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                             int second = 0);
    // "Sunday, 20 December 2026".
    static std::string LongDate(const CivilTime& t);
    // "1,234,567"; negative numbers keep their sign.
    static std::string Grouped(int64_t value);
    // The UTC instant of "2026-12-24T10:00:00" (optionally with a trailing Z) in microseconds;
    // none when malformed.
    [[nodiscard]] static std::optional<int64_t> ParseIso8601(const std::string& text);

private:
    bool fixed_ = false;
    int64_t fixedMicros_ = 0;
    double fixedFraction_ = 0;
};

}  // namespace engine
