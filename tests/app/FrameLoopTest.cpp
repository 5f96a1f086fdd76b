// The frame loops' shared timing: a frame steps the time since the last one on the loop's own
// clock, 1/60 s when fixed, a stall cut short unless the loop slept that long itself; going to
// the background pauses the game once, writes the store, and the time away is no frame time;
// leaving saves the game once, from the background too.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/FrameLoop.h"
#include "engine/Engine.h"
#include "engine/PrefStore.h"
#include "support/PauseProbe.h"

namespace {

using app::FrameLoop;

// Runs a frame at `now` (the loop's clock counts milliseconds) and returns its step.
float FrameAt(FrameLoop& loop, engine::Engine& e, double now, bool fixed = false) {
    loop.Begin();
    float dt = loop.Step(now, fixed);
    loop.End(e);
    return dt;
}

TEST(FrameLoop, StepsTheTimeSinceTheLastFrameWithAStallCutShort) {
    struct Case {
        const char* what;
        double second;  // when the second frame runs, the first having run at 1000 ms
        bool fixed;
        float longer;  // the loop slept this many seconds before the second frame
        float step;
    };
    const Case cases[] = {
        {"a frame's time", 1020, false, 0, 0.020f},
        {"a stall", 1900, false, 0, 0.1f},
        {"the clock going back", 990, false, 0, 0},
        {"fixed", 1050, true, 0, FrameLoop::kFixedStep},
        {"after a sleep of ours", 3000, false, 2.5f, 2.0f},
        {"a sleep of ours cut at its length", 4000, false, 2.5f, 2.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine e;
        FrameLoop loop(1000.0);
        EXPECT_EQ(FrameAt(loop, e, 1000), FrameLoop::kFixedStep) << "the first frame";
        if (c.longer > 0) {
            loop.AllowLongerStep(c.longer);
        }
        EXPECT_FLOAT_EQ(FrameAt(loop, e, c.second, c.fixed), c.step);
        // A longer step is allowed once.
        EXPECT_FLOAT_EQ(FrameAt(loop, e, c.second + 5000), 0.1f);
        EXPECT_EQ(loop.FramesRun(), 3);
    }
    engine::Engine e;
    FrameLoop loop(1000.0);
    loop.SetFixedStep(true);
    FrameAt(loop, e, 0);
    EXPECT_EQ(FrameAt(loop, e, 40), FrameLoop::kFixedStep) << "while the loop is fixed";
}

// An engine with its store in memory and a probe of its pauses.
struct ProbedEngine {
    ProbedEngine() {
        auto owned = std::make_unique<engine::MemoryPrefStore>();
        store = owned.get();
        e.SetPrefStore(std::move(owned));
        e.scene.Root().CreateChild("probe").AddComponent<test::PauseProbe>(paused);
        e.scene.Load();
    }
    std::vector<bool> paused;
    engine::Engine e;
    engine::MemoryPrefStore* store = nullptr;
};

TEST(FrameLoop, TheBackgroundPausesOnceWritesTheStoreAndItsTimeIsNoFrameTime) {
    ProbedEngine probed;
    engine::Engine& e = probed.e;
    const std::vector<bool>& paused = probed.paused;
    engine::MemoryPrefStore* store = probed.store;
    FrameLoop loop(1000.0);
    loop.EnterBackground(nullptr, true, 0);
    EXPECT_FALSE(loop.InBackground()) << "nothing before the engine is made";

    FrameAt(loop, e, 1000);
    loop.EnterBackground(&e, true, 1010);
    loop.EnterBackground(&e, true, 1500);
    EXPECT_TRUE(loop.InBackground());
    EXPECT_EQ(store->Flushes(), 1);
    loop.EnterBackground(&e, false, 61000);
    EXPECT_FALSE(loop.InBackground());
    EXPECT_EQ(paused, (std::vector<bool>{true, false}));
    EXPECT_EQ(store->Flushes(), 1) << "coming back writes nothing";
    EXPECT_FLOAT_EQ(FrameAt(loop, e, 61016), 0.016f);
}

// The run ends in front or after the application went to the background (where the system may
// end it without another word, so it was saved there already).
TEST(FrameLoop, LeavingSavesTheGameOnceFromTheForegroundOrTheBackground) {
    for (bool fromBackground : {false, true}) {
        SCOPED_TRACE(fromBackground ? "from the background" : "from the foreground");
        ProbedEngine probed;
        engine::Engine& e = probed.e;
        engine::MemoryPrefStore* store = probed.store;
        FrameLoop loop(1000.0);
        FrameAt(loop, e, 1000);
        if (fromBackground) {
            loop.EnterBackground(&e, true, 1010);
        }
        loop.Leave(&e, 2000);
        EXPECT_EQ(probed.paused, std::vector<bool>{true});
        // From the background the store is written again: what it could not write then (held
        // by another program) is tried once more before the run ends.
        EXPECT_EQ(store->Flushes(), fromBackground ? 2 : 1);
    }
}

}  // namespace
