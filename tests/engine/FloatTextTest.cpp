// The browser build converts floating-point numbers with the printf-based forms; they must give
// what <charconv> gives on the desktop, or saved records and scripts would read differently.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "engine/FloatText.h"

namespace {

float FromBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

TEST(FloatText, PortableShortestMatchesTheStandard) {
    const float table[] = {0.0f,        -0.0f,  0.1f,          1.0f / 3.0f,     16.6667f,
                           123456.789f, 1e-10f, 3.4028235e38f, 1.17549435e-38f, 1e-45f,
                           2.5f,        100.0f};
    for (float f : table) {
        EXPECT_EQ(engine::portable::ShortestDouble(f), engine::ShortestDouble(f)) << f;
    }
    EXPECT_EQ(engine::portable::ShortestDouble(0.1f), 0.1);
    // Spread over every exponent, with a fixed simple generator so failures repeat.
    uint32_t x = 2463534242u;
    for (int i = 0; i < 20000; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        float f = FromBits(x);
        if (!std::isfinite(f)) {
            continue;
        }
        ASSERT_EQ(engine::portable::ShortestDouble(f), engine::ShortestDouble(f)) << f;
    }
}

TEST(FloatText, PortableParseAcceptsWhatTheStandardAccepts) {
    const char* cases[] = {"0",      "-1.5", "2e3",  "1e-5", ".5",   "5.",   "1e400", "-1e400",
                           "1e-400", "+1",   " 1",   "1 ",   "0x10", "abc",  "1.5.2", "-",
                           "e5",     "inf",  "-inf", "1e",   "",     "00012"};
    for (const char* text : cases) {
        double a = -7, b = -7;
        bool pa = engine::portable::ParseDouble(text, a);
        bool std = engine::ParseDouble(text, b);
        EXPECT_EQ(pa, std) << "'" << text << "'";
        if (pa && std) {
            EXPECT_EQ(a, b) << "'" << text << "'";
        }
    }
    double v = 0;
    EXPECT_TRUE(engine::portable::ParseDouble("2.25", v));
    EXPECT_EQ(v, 2.25);
    EXPECT_TRUE(engine::portable::ParseDouble("nan", v));
    EXPECT_TRUE(std::isnan(v));
}

}  // namespace
