// Tweens (delay, ping-pong, completion) and the animator's state at the end of a frame.

#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "support/EngineFrames.h"

namespace {

using engine::Ease;
using engine::Engine;
using engine::Loop;

using test::Frames;
using test::kFrame;

TEST(Tween, DelayThenEaseToTargetThenCompletion) {
    Engine e;
    engine::SceneObject& o = e.scene.Root().CreateChild("o");
    e.scene.Load();
    int done = 0;
    // At 60 frames a second the delay takes 15 frames and the easing 30, so the checks fall at its
    // start, middle and end. At half time a sine ease-out has covered sin(45°), about 0.71 of the
    // way, for a scale near 1.71.
    e.tweens.ScaleTo(o, {2, 2}, 0.5f, 0.25f, Ease::OutSine, Loop::None, [&] { ++done; });
    Frames(e, 15);  // the delay
    EXPECT_FLOAT_EQ(o.localScale.x, 1);
    Frames(e, 15);
    EXPECT_GT(o.localScale.x, 1.5f);  // ease-out: well past half way at half time
    EXPECT_EQ(done, 0);
    Frames(e, 15);
    EXPECT_FLOAT_EQ(o.localScale.x, 2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(e.tweens.ActiveCount(), 0);
}

TEST(Tween, PingPongSwingsUntilKilledWithoutCompleting) {
    Engine e;
    engine::SceneObject& o = e.scene.Root().CreateChild("o");
    e.scene.Load();
    bool done = false;
    // One swing takes 0.25 s, or 15 frames, so the angle is 10 after 15 frames, 0 after 30 and 10
    // * 7 / 15, about 4.67, after 37.
    e.tweens.RotateTo(o, 10, 0.25f, 0, Ease::Linear, Loop::PingPong, [&] { done = true; });
    Frames(e, 15);
    EXPECT_NEAR(o.localRotation, 10, 0.01f);
    Frames(e, 15);
    EXPECT_NEAR(o.localRotation, 0, 0.01f);
    Frames(e, 7);
    EXPECT_NEAR(o.localRotation, 10 * 7 / 15.0f, 0.05f);
    // Killing leaves the rotation where it stood, neither finishing the swing nor going back, and
    // does not call the completion.
    e.tweens.Kill(o);
    Frames(e, 30);
    EXPECT_NEAR(o.localRotation, 10 * 7 / 15.0f, 0.05f);
    EXPECT_FALSE(done);
}

TEST(Tween, ValueTweenReportsEveryStepAndMayChainFromItsCompletion) {
    Engine e;
    engine::SceneObject& o = e.scene.Root().CreateChild("o");
    e.scene.Load();
    std::vector<float> seen;
    int chained = 0;
    e.tweens.Value(
        o, 0, 1, 0.1f, 0, Ease::Linear, Loop::None, [&](float v) { seen.push_back(v); },
        [&] {
            // Started from inside the engine's own tween step, so adding a tween there must not
            // disturb the step under way. The new one takes its own six frames, hence 0 after the
            // first six and 1 after twelve.
            e.tweens.Value(
                o, 1, 0, 0.1f, 0, Ease::Linear, Loop::None, [](float) {}, [&] { ++chained; });
        });
    Frames(e, 6);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_FLOAT_EQ(seen.back(), 1);
    EXPECT_EQ(chained, 0);
    Frames(e, 6);
    EXPECT_EQ(chained, 1);
}

TEST(Animator, WaitIsTheLengthOfTheStateReachedByTheEndOfTheFrame) {
    Engine e;
    engine::SceneObject& o = e.scene.Root().CreateChild("panel");
    auto& anim = o.AddComponent<engine::Animator>();
    int inPlayed = 0;
    // The last argument runs when the state has played to its end; leaving "in" early, as happens
    // below, does not call it.
    anim.AddState({"in", "AnimState", 0, 0.3f, nullptr, [&] { ++inPlayed; }});
    anim.AddState({"out", "AnimState", 1, 0.25f, nullptr, nullptr});
    e.scene.Load();
    Frames(e, 1);
    EXPECT_FLOAT_EQ(anim.CurrentStateLength(), 0.3f);
    // A change made during the frame is taken at the animator's step in the same frame.
    anim.SetInteger("AnimState", 1);
    EXPECT_FLOAT_EQ(anim.CurrentStateLength(), 0.3f);
    Frames(e, 1);
    EXPECT_FLOAT_EQ(anim.CurrentStateLength(), 0.25f);
    EXPECT_EQ(inPlayed, 0);
    anim.SetInteger("AnimState", 0);
    // 19 frames outlast the 18 that 0.3 s takes, so the state plays through, and its callback has
    // run once, not once for each frame after the end.
    Frames(e, 19);
    EXPECT_EQ(inPlayed, 1);
    // Showing the object again restarts its state from the beginning.
    o.SetActive(false);
    // No frame runs between hiding and showing, yet the finished state must play again and report
    // a second time.
    o.SetActive(true);
    Frames(e, 19);
    EXPECT_EQ(inPlayed, 2);
}

}  // namespace
