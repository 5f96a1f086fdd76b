/*
 * Drives a single Dot through its label and colour, its movement and its scale, shake and wave
 * effects. FreeDot settles a board and takes one extra dot from the game, so a test can move or
 * recycle it without disturbing the grid. A test starts a movement or effect, runs frames of 1/60
 * s and reads the state in between. A dot that is done goes back to the game's cacheDots, where
 * Pooled looks for it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Board.h"
#include "engine/Graphic.h"
#include "pieces/Res.h"
#include "support/CheckedBoard.h"

namespace {

constexpr float kDt = BoardWorld::kDt;

// A settled board and one more dot of level 0 that is not on it, standing at `at`.
struct FreeDot {
    CheckedBoard w;
    Dot* dot = nullptr;
    explicit FreeDot(engine::Vec2 at = {0, 0}) {
        w.Settle();
        // 3, 2 is the cell UpdatePos sends the dot to when no target is given; the dot is not
        // entered in the grid there.
        dot = w.game->NewDot(0, 3, 2, at);
        // Standing still until a test sends it somewhere.
        dot->targetPos = at;
    }
    // The extra dot goes back to the pool, so the board's check at the end holds.
    ~FreeDot() {
        // Some tests end with the dot already recycled. This runs before w is destroyed, so the
        // board's check sees the dot in its pool.
        if (!Pooled()) {
            dot->Clear(false);
        }
    }
    FreeDot(const FreeDot&) = delete;
    FreeDot& operator=(const FreeDot&) = delete;
    engine::Vec2 Pos() const { return dot->Object().LocalPosition(); }
    bool Pooled() const { return w.game->cacheDots.contains(dot); }
};

}  // namespace

TEST(Dot, LabelsAndColours) {
    struct Case {
        int level;
        const char* text;
        uint32_t rgb;
    };
    // Colours repeat every 15 levels: level 29 takes entry 14, black, like level 14.
    const Case cases[] = {{0, "2", 0xD35058},    {8, "512", 0xF68E2F},
                          {9, "1K", 0x1464A9},   {14, "32K", 0x000000},
                          {15, "65K", 0xD35058}, {16, "131K", 0xF5B037},
                          {19, "1M", 0xB07764},  {28, "536M", 0x542183},
                          {29, "1B", 0x000000},  {61, "4611686018B", 0xF5B037}};
    FreeDot f;
    for (const Case& c : cases) {
        f.dot->UpdateNumLevel(c.level);
        EXPECT_EQ(f.dot->numberLevel, c.level);
        // Level 0 is 2 and each level doubles it: level 9 gives 2 << 9 = 1024, shown as 1K, and
        // level 61 gives 2 to the 62nd, which still fits 64 bits.
        EXPECT_EQ(f.dot->number, int64_t{2} << c.level);
        EXPECT_EQ(f.dot->labDot->Text(), c.text) << c.level;
        EXPECT_EQ(f.dot->imgDot->color.Rgb24(), c.rgb) << c.level;
        EXPECT_EQ(f.dot->imgDot->color.a, 1.0f);
    }
    struct Bound {
        int64_t number;
        const char* text;
    };
    // Labels are cut, not rounded, so 999999 is 999K and not 1M.
    for (Bound b : {Bound{999, "999"}, Bound{1000, "1K"}, Bound{999999, "999K"},
                    Bound{1000000, "1M"}, Bound{999999999, "999M"}, Bound{1000000000, "1B"}}) {
        char text[24];
        Dot::FormatNumber(b.number, text, sizeof text);
        EXPECT_STREQ(text, b.text);
    }
    // Within a cycle every level has a colour of its own; the value is the board's.
    for (int level = 0; level <= Board::kMaxLevel; ++level) {
        f.dot->UpdateNumLevel(level);
        // Read before the loops below, which put other levels on this same dot.
        uint32_t rgb = f.dot->imgDot->color.Rgb24();
        EXPECT_EQ(f.dot->number, Board::Value(level)) << level;
        // A level of 32 would be compared here with 2 and 17, which must match, and in the next
        // loop with 30 and 31, which must differ.
        for (int other = level % 15; other < level; other += 15) {
            f.dot->UpdateNumLevel(other);
            EXPECT_EQ(f.dot->imgDot->color.Rgb24(), rgb) << other << " and " << level;
        }
        for (int other = level - level % 15; other < level; ++other) {
            f.dot->UpdateNumLevel(other);
            EXPECT_NE(f.dot->imgDot->color.Rgb24(), rgb) << other << " and " << level;
        }
    }
}

TEST(Dot, WaitsThenGlidesAndSnaps) {
    FreeDot f;
    Game& g = *f.w.game;
    engine::Vec2 cell = g.CellCenter(3, 2);
    f.dot->Object().SetLocalPosition(cell + engine::Vec2{0, 200});
    f.dot->UpdatePos(0.3f, nullptr, false);
    EXPECT_EQ(f.dot->targetPos, cell);
    engine::Vec2 start = f.Pos();
    // 18 frames are the 0.3 s of the wait, so the dot still stands; after two more it is between
    // start and cell, which shows a glide and not a jump.
    f.w.Frames(18);
    EXPECT_EQ(f.Pos(), start);
    f.w.Frames(2);
    EXPECT_LT(f.Pos().y, start.y);
    EXPECT_GT(f.Pos().y, cell.y);
    // It arrives, exactly, and stays shown: it is not on its way out.
    f.w.Seconds(1.5f);
    EXPECT_EQ(f.Pos(), cell);
    EXPECT_TRUE(f.dot->Object().ActiveSelf());

    // From 0.9 units away one frame is enough to snap. The pass with dead set comes last because
    // it recycles the dot.
    for (bool dead : {false, true}) {
        SCOPED_TRACE(dead);
        f.dot->Object().SetLocalPosition(cell + engine::Vec2{0.9f, 0});
        f.dot->UpdatePos(0, nullptr, dead);
        f.w.Frames();
        EXPECT_EQ(f.Pos(), cell);
        EXPECT_EQ(f.Pooled(), dead);
        EXPECT_EQ(f.dot->Object().ActiveSelf(), !dead);
    }
}

TEST(Dot, FollowsAMovingTargetAndLeavesOnArrival) {
    FreeDot f;
    Game& g = *f.w.game;
    f.dot->Object().SetLocalPosition(g.CellCenter(0, 0));
    Dot* target = g.dots[5][3];
    // The target is knocked upwards and glides back to its cell while the dot chases it.
    target->Object().SetLocalPosition(g.CellCenter(5, 3) + engine::Vec2{0, 300});
    f.dot->UpdatePos(0, &target->Object(), false);
    float before = 1e9f;
    int frames = 0;
    while (!f.Pooled() && frames < 300) {
        // Measured before each frame, so it ends up as the distance at the start of the frame that
        // recycled the dot. Its large first value would fail the check below if the loop did not
        // run.
        before = (f.Pos() - target->Object().LocalPosition()).SqrMagnitude();
        f.w.Frames();
        ++frames;
    }
    ASSERT_TRUE(f.Pooled());
    // Recycled on the frame after it came within one unit of the target.
    EXPECT_LE(before, 1.0f + 1e-3f);
    EXPECT_NEAR(target->Object().LocalPosition().y, g.CellCenter(5, 3).y, 5);
    EXPECT_EQ(f.dot->mvToTarget, nullptr);
    EXPECT_EQ(f.w.CheckPieces(), "");
}

TEST(Dot, PulsesGrowAndShrink) {
    FreeDot f;
    engine::SceneObject& o = f.dot->Object();
    auto& tweens = f.w.engine.tweens;

    f.dot->PlayTipScale(0, false, 1.5f);
    // 14 frames are 0.23 s, next to the turning point half way through, so the scale is close to
    // its 1.5 peak.
    f.w.Frames(14);
    EXPECT_NEAR(o.localScale.x, 1.5f, 0.01f);
    f.w.Frames(15);  // 0.48 s in all
    EXPECT_EQ(o.localScale.x, 1.0f);
    EXPECT_FALSE(tweens.IsTweening(o));

    // With true as the second argument the pulse repeats: it must still be running after 120
    // frames, or 2 s, until StopTip ends it.
    f.dot->PlayTipScale(0, true, 1.12f);
    float peak = 1;
    for (int i = 0; i < 120; ++i) {
        f.w.Frames();
        peak = std::max(peak, o.localScale.x);
        EXPECT_LE(o.localScale.x, 1.12f + 1e-4f);
    }
    EXPECT_GT(peak, 1.11f);
    EXPECT_TRUE(tweens.IsTweening(o));
    f.dot->StopTip();
    EXPECT_EQ(o.localScale.x, 1.0f);
    EXPECT_FALSE(tweens.IsTweening(o));

    f.dot->PlayBornScale(0.1f);
    // The scale drops to 0 at once, before the 0.1 s wait; the 7 frames that follow are 0.117 s,
    // just past it.
    EXPECT_EQ(o.localScale.x, 0.0f);
    f.w.Frames(7);
    EXPECT_GT(o.localScale.x, 0.0f);
    f.w.Frames(14);
    EXPECT_EQ(o.localScale.x, 1.0f);

    f.dot->PlayGoneScale(0);
    f.w.Frames(10);
    EXPECT_FALSE(f.Pooled());
    f.w.Frames(1);  // 0.18 s
    EXPECT_TRUE(f.Pooled());
    EXPECT_EQ(o.localScale.x, 0.0f);
    EXPECT_FALSE(o.ActiveSelf());
}

TEST(Dot, WobbleAlternatesSides) {
    // The side and length of a swing vary with the random numbers, so a few fixed seeds give
    // different but repeatable runs.
    for (int32_t seed : {1, 2, 3}) {
        FreeDot f;
        f.w.engine.random.Seed(seed);
        engine::SceneObject& o = f.dot->Object();
        f.dot->PlayWarningShake();
        EXPECT_TRUE(f.dot->warnDot->ActiveSelf());
        float side = f.dot->shakeTargertZ;
        EXPECT_GE(std::fabs(side), 4.0f);
        EXPECT_LE(std::fabs(side), 6.0f);
        for (int swing = 0; swing < 6; ++swing) {
            // Each swing takes 0.08 to 0.12 s and ends on the other side.
            int frames = 0;
            while (f.dot->shakeTargertZ == side && frames < 20) {
                f.w.Frames();
                ++frames;
            }
            EXPECT_GE(frames, 4);
            EXPECT_LE(frames, 8);
            EXPECT_LT(f.dot->shakeTargertZ * side, 0) << swing;
            // By now shakeTargertZ already holds the next swing's angle, so the rotation is
            // checked against the one just reached.
            EXPECT_NEAR(o.localRotation, side, 1e-3f);
            side = f.dot->shakeTargertZ;
        }
        f.w.Frames(2);
        f.dot->StopTip();
        EXPECT_EQ(o.localRotation, 0.0f);
        EXPECT_FALSE(f.dot->warnDot->ActiveSelf());
        EXPECT_FALSE(f.w.engine.tweens.IsTweening(o));
        // Started again, the wobble goes on from the other side.
        f.dot->PlayWarningShake();
        EXPECT_LT(f.dot->shakeTargertZ * side, 0);
    }
}

TEST(Dot, WaveFadesOutAsItGrows) {
    FreeDot f;
    f.dot->UpdateNumLevel(6);
    engine::Image& wave = *f.dot->waveDot;
    engine::Vec2 disc = f.dot->imgDot->Object().Size();
    f.dot->PlayWave(0);
    EXPECT_TRUE(wave.Object().ActiveSelf());
    EXPECT_EQ(wave.color, Res::LevelColor[6].WithAlpha(0));
    EXPECT_EQ(wave.Object().Size(), disc);
    // After 7 frames the wave is partly visible and already larger; after 15, or 0.25 s, it is
    // hidden at 1.5 times the disc's width.
    f.w.Frames(7);
    EXPECT_GT(wave.color.a, 0.0f);
    EXPECT_LT(wave.color.a, 1.0f);
    EXPECT_GT(wave.Object().Size().x, disc.x);
    f.w.Frames(8);
    EXPECT_FALSE(wave.Object().ActiveSelf());
    EXPECT_EQ(wave.color.a, 0.0f);
    EXPECT_NEAR(wave.Object().Size().x, 1.5f * disc.x, 1e-3f);
    EXPECT_EQ(wave.color.Rgb24(), Res::LevelColor[6].Rgb24());
}

TEST(Dot, EnablingResetsAnInterruptedDot) {
    FreeDot f;
    engine::SceneObject& o = f.dot->Object();
    f.dot->PlayWarningShake();
    f.dot->PlayWave(0);
    f.dot->PlayTipScale(0, true, 1.12f);
    f.w.Frames(5);
    // Cleared with the shake, wave and pulse all under way. After SetActive no trace of them may
    // be left, as the pool hands the same dot out again.
    f.dot->Clear(false);
    ASSERT_TRUE(f.Pooled());
    o.SetActive(true);
    EXPECT_FALSE(f.w.engine.tweens.IsTweening(o));
    EXPECT_FALSE(f.w.engine.tweens.IsTweening(f.dot->waveDot->Object()));
    EXPECT_EQ(o.localScale, (engine::Vec2{1, 1}));
    EXPECT_EQ(o.localRotation, 0.0f);
    EXPECT_FALSE(f.dot->waveDot->Object().ActiveSelf());
    EXPECT_FALSE(f.dot->warnDot->ActiveSelf());
    EXPECT_EQ(f.dot->shakeTargertZ, 0.0f);
    EXPECT_EQ(o.Size(), (engine::Vec2{f.w.game->cellWidth, f.w.game->cellWidth}));
    // Shown once more, it is still stepped only once a frame.
    EXPECT_EQ(f.w.game->onInvokeScaleUpdate.Count(f.dot, 0), 1);
    f.dot->Clear(false);
}
