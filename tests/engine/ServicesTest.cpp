// The engine's small services: the random generator, the clock's formats, the callback list,
// the ring queue and a frame of input.

#include <gtest/gtest.h>

#include <set>

#include "engine/CallbackList.h"
#include "engine/Clock.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/RingQueue.h"

namespace {

// Equal seeds have to give equal sequences, checked draw by draw so that ASSERT stops at the first
// difference. The pinned list then ties down the actual numbers, which two generators that changed
// in the same way would not reveal.
TEST(Random, SameSeedSameDrawsAndPinnedValues) {
    engine::Random a;
    engine::Random b;
    a.Seed(42);
    b.Seed(42);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
    }
    // Known answers: the generator is the same on every compiler and library.
    engine::Random k;
    k.Seed(12345);
    std::vector<int> draws;
    for (int i = 0; i < 5; ++i) {
        draws.push_back(k.Range(0, 100));
    }
    // A change to the seeding, the algorithm or the mapping onto the range alters these five
    // values, and so whatever depends on a fixed seed.
    EXPECT_EQ(draws, (std::vector<int>{39, 3, 83, 47, 68}));
}

TEST(Random, IntegerDrawsNeverReachTheUpperBoundAndFloatsStayInside) {
    engine::Random r;
    r.Seed(-7);
    std::set<int> seen;
    // The argument types pick the overload: the int one excludes its upper bound, while the float
    // one may return it, hence ASSERT_LE below. With 20000 draws all three integers are expected
    // to turn up.
    for (int i = 0; i < 20000; ++i) {
        int v = r.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        seen.insert(v);
        float f = r.Range(4.0f, 6.0f);
        ASSERT_GE(f, 4.0f);
        ASSERT_LE(f, 6.0f);
    }
    EXPECT_EQ(seen.size(), 3u);
    // Equal bounds leave nothing to choose from, and the lower bound is the answer. The range from
    // -3 to -2 holds only -3.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(-3, -2), -3);
}

TEST(Clock, InvariantLongDateAndGroupedNumbers) {
    using engine::Clock;
    // The weekday is not among the inputs, so it has to be worked out from the date on the way
    // through FromCivil and ToCivil. The day is padded to two digits, as in "04 January".
    EXPECT_EQ(Clock::LongDate(Clock::ToCivil(Clock::FromCivil(2026, 12, 20))),
              "Sunday, 20 December 2026");
    EXPECT_EQ(Clock::LongDate(Clock::ToCivil(Clock::FromCivil(2027, 1, 4, 23, 59, 59))),
              "Monday, 04 January 2027");
    EXPECT_EQ(Clock::LongDate(Clock::ToCivil(Clock::FromCivil(2028, 2, 29))),
              "Tuesday, 29 February 2028");
    struct Case {
        int64_t value;
        const char* text;
    };
    // 999 and 1000 sit on either side of the first separator. INT64_MIN has no positive
    // counterpart in int64_t, so a formatter that simply negated the value would overflow.
    for (const Case& c :
         {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1234567, "1,234,567"},
          Case{-45678, "-45,678"}, Case{INT64_MIN, "-9,223,372,036,854,775,808"}}) {
        EXPECT_EQ(Clock::Grouped(c.value), c.text);
    }
}

TEST(Clock, FixedClockAdvancesWithFramesExactly) {
    engine::Clock c;
    std::optional<int64_t> parsed = engine::Clock::ParseIso8601("2026-12-24T10:00:00");
    ASSERT_TRUE(parsed);
    int64_t start = *parsed;
    c.SetFixed(start);
    // A frame is 16666.67 microseconds. Cutting each one to 16666 would total 999960 and rounding
    // to 16667 would total 1000020, so the fraction has to be carried from frame to frame to reach
    // exactly 1000000.
    for (int i = 0; i < 60; ++i) {
        c.Advance(1 / 60.0);
    }
    EXPECT_EQ(c.UtcMicros() - start, 1000000);
    EXPECT_EQ(c.LocalNow().hour, 10);
    // Refused are a month or hour out of range, a day its month lacks, a date without a time,
    // plain words and a trailing offset. 2100 is divisible by 100 but not by 400, so it has no 29
    // February, while 2000 below does.
    for (const char* text : {"2026-13-01T00:00:00", "2026-02-30T00:00:00", "2026-12-24", "tomorrow",
                             "2026-12-24T10:00:00+01", "2026-12-24T25:00:00", "2027-02-29T00:00:00",
                             "2100-02-29T00:00:00", "2026-04-31T00:00:00"}) {
        EXPECT_FALSE(engine::Clock::ParseIso8601(text)) << text;
    }
    // Leap days, and the instant of a known date.
    EXPECT_TRUE(engine::Clock::ParseIso8601("2028-02-29T00:00:00"));
    EXPECT_TRUE(engine::Clock::ParseIso8601("2000-02-29T00:00:00"));
    EXPECT_EQ(engine::Clock::ParseIso8601("2026-12-24T10:00:00Z"), int64_t{1798106400} * 1000000);
}

TEST(CallbackList, CallsInOrderAndTheListSeenWhenTheCallBegan) {
    engine::CallbackList<> list;
    std::string order;
    int keyA = 0, keyB = 0;
    // During the first call "a" removes "b" and adds "late", yet the call goes on with the entries
    // it began with: "b" still runs and "late" does not, giving "ab".
    list.Add(&keyA, 0, [&] {
        order += "a";
        list.Remove(&keyB, 0);
        list.Add(&keyA, 1, [&] { order += "late"; });
    });
    list.Add(&keyB, 0, [&] { order += "b"; });
    list();
    EXPECT_EQ(order, "ab");
    order.clear();
    list();
    // The second call finds "a" and one "late". Running "a" adds another "late", which again
    // waits, so the list ends with two entries under that key and number.
    EXPECT_EQ(order, "alate");
    EXPECT_EQ(list.Count(&keyA, 1), 2);
}

TEST(RingQueue, FirstInFirstOutAcrossGrowth) {
    engine::RingQueue<int> q;
    // Each round drains the queue before the next one fills it, so later rounds start from
    // wherever the front has moved to rather than from a fresh queue.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 40; ++i) {
            q.push_back(i);
        }
        for (int i = 0; i < 40; ++i) {
            ASSERT_EQ(q.front(), i);
            q.pop_front();
        }
    }
    EXPECT_TRUE(q.empty());
    q.push_back(7);
    EXPECT_TRUE(q.contains(7));
    EXPECT_FALSE(q.contains(8));
}

TEST(Input, PressReleasedInOneFrameIsSeenHeldThenReleased) {
    engine::Input in;
    // Both events arrive before one BeginFrame. The first frame shows the press and the second the
    // release, so a quick tap is not lost, although PointerEvents already lists both in the first
    // frame.
    in.PointerDown({10, 20});
    in.PointerUp({10, 20});
    in.BeginFrame();
    EXPECT_TRUE(in.GetMouseButtonDown());
    EXPECT_TRUE(in.GetMouseButton());
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, engine::TouchPhase::Began);
    EXPECT_EQ(in.PointerEvents().size(), 2u);
    in.BeginFrame();
    EXPECT_FALSE(in.GetMouseButton());
    EXPECT_TRUE(in.GetMouseButtonUp());
    EXPECT_EQ(in.GetTouch(0).phase, engine::TouchPhase::Ended);
    in.BeginFrame();
    EXPECT_EQ(in.TouchCount(), 0);
}

TEST(Input, SecondFingerIsIgnoredWithoutMultiTouch) {
    engine::Input in;
    in.multiTouchEnabled = false;
    in.PointerDown({1, 1});
    // With multi-touch off, the finger with id 5 adds no touch beside the pointer. The remaining
    // touch, held without moving, goes from Began to Stationary on the next frame.
    in.FingerDown(5, {50, 50});
    in.BeginFrame();
    EXPECT_EQ(in.TouchCount(), 1);
    in.BeginFrame();
    EXPECT_EQ(in.GetTouch(0).phase, engine::TouchPhase::Stationary);
    in.BackKey();
    in.BeginFrame();
    EXPECT_TRUE(in.GetBackKeyDown());
    in.BeginFrame();
    EXPECT_FALSE(in.GetBackKeyDown());
}

}  // namespace
