// The whole scene keeps its word on stillness: for as long as the engine says the frames stay
// still, not one of them would draw anything new, and the change it waits for (the play time's
// next second) comes right after. While anything moves it says so.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Boards.h"
#include "engine/FrameSignature.h"
#include "services/GameUser.h"
#include "support/GameWorld.h"

namespace {

using test::BoardCommand;
using test::NoMoveBoard;
using test::WithPair;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// The frames the engine says are still, as a window would skip them.
int StillFrames(engine::Engine& e) {
    return static_cast<int>(std::floor(std::min(e.StillFor(), 10.0) * 60 - 0.01));
}

// Steps each frame the engine declares still and checks that none draws anything new; returns
// how many there were.
int CheckStillFrames(test::GameWorld& w) {
    engine::Engine& e = w.Engine();
    int frames = StillFrames(e);
    engine::FrameSignature before, now;
    before.Record(e.scene, e.clearColor, kWidth, kHeight);
    for (int i = 0; i < frames; ++i) {
        w.Run("frames 1\n");
        now.Record(e.scene, e.clearColor, kWidth, kHeight);
        EXPECT_TRUE(now == before) << "frame " << i + 1 << " of " << frames << " declared still";
    }
    return frames;
}

struct StillScene : testing::Test {
    test::GameWorld w{{.width = kWidth, .height = kHeight}};
};

TEST_F(StillScene, MenuAndGameScreenStayAsDeclaredAndTheClockTicksAfter) {
    // The menu coming in moves; once in, it waits (for the banner, the random renewal).
    w.Run("frames 10\n");
    EXPECT_EQ(w.Engine().StillFor(), 0);
    w.Run("seconds 7\n");
    EXPECT_GT(CheckStillFrames(w), 30);

    GameUser::Instance().guideStep = 4;
    w.Run("click MenuPanel.OnStart\nseconds 4\n");
    ASSERT_EQ(w.Dump()["status"], "RUN");
    // Three seconds of play: the frames declared still show nothing new, and each second of
    // the play time shows in the first frame after them (or a change nothing shows is due).
    engine::Engine& e = w.Engine();
    int frames = 0, changes = 0;
    while (changes < 3 && frames < 400) {
        frames += CheckStillFrames(w);
        engine::FrameSignature before, after;
        before.Record(e.scene, e.clearColor, kWidth, kHeight);
        w.Run("frames 1\n");
        ++frames;
        after.Record(e.scene, e.clearColor, kWidth, kHeight);
        changes += after == before ? 0 : 1;
    }
    EXPECT_EQ(changes, 3);
    EXPECT_LE(frames, 3 * 60 + 1);
}

TEST_F(StillScene, AMergeIsNeverStillUntilItsDotsRest) {
    GameUser::Instance().guideStep = 4;
    w.Run("frames 30\nclick MenuPanel.OnStart\nseconds 1.5\n");
    w.Run(BoardCommand(WithPair(NoMoveBoard(false), 0, 0, 9)) + "seconds 0.5\n");
    w.Run("drag 0 0 0 1\n");
    // The merge glides, scales and falls for a while, every frame of it.
    int moving = 0;
    while (w.Engine().StillFor() == 0 && moving < 600) {
        w.Run("frames 1\n");
        ++moving;
    }
    EXPECT_GT(moving, 10);
    EXPECT_LT(moving, 600);
    CheckStillFrames(w);
    EXPECT_GT(w.Dump()["score"], 0);
}

}  // namespace
