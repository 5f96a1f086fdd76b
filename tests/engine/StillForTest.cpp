// How long the engine says its frames will stay still: the next due delayed call or time wait,
// the least a frame step declares, and nothing while anything moves or waits to be taken.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "support/EngineFrames.h"

namespace {

using engine::Component;
using engine::Engine;

using test::Frames;
using test::kFrame;

// A frame step that declares how long it stays still (or declares nothing).
class Stepper : public Component {
public:
    // Seconds reported on every query as they stand; the value is not counted down as frames run.
    double still = 0;
    bool declares = true;

protected:
    void Update(float) override {}
    bool WantsUpdate() const override { return true; }
    // Falling back to the base class stands for a component that overrides WantsUpdate but says
    // nothing about stillness; the StepDeclaringNothing case expects 0 from it.
    double StillFor() const override { return declares ? still : Component::StillFor(); }
};

class Waiter : public Component {
public:
    engine::Coroutine Seconds(double s) { co_await engine::WaitSeconds{s}; }
    // Never finishes, so once started it is waiting for the end of a frame whenever the engine is
    // asked.
    engine::Coroutine EveryFrameEnd() {
        for (;;) {
            co_await engine::WaitEndOfFrame{};
        }
    }
};

// A loaded scene with one object, which has already run one frame before a case's setUp touches
// it, so that start-up work does not count as change. The two pointers refer to things living
// inside the engine's scene and are valid only as long as it keeps them.
struct World {
    Engine e;
    engine::SceneObject* object = nullptr;
    Waiter* waiter = nullptr;
    World() {
        object = &e.scene.Root().CreateChild("o");
        waiter = &object->AddComponent<Waiter>();
        e.scene.Load();
        Frames(e, 1);
    }
};

struct Case {
    // Becomes the last part of the test's name, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char* name;
    std::function<void(World&)> setUp;
    double still;  // seconds from the end of the last frame; kStillForever for nothing due
};

class StillFor : public testing::TestWithParam<Case> {};

TEST_P(StillFor, IsTheTimeToTheNextChange) {
    World w;
    GetParam().setUp(w);
    double got = w.e.StillFor();
    // Forever is a threshold, not an exact value, so anything at or above it passes. Finite times
    // get a small tolerance because delays are floats and frame times are summed.
    if (GetParam().still >= Component::kStillForever) {
        EXPECT_GE(got, Component::kStillForever);
    } else {
        EXPECT_NEAR(got, GetParam().still, 1e-5);
    }
}

const Case kCases[] = {
    {"Nothing", [](World&) {}, Component::kStillForever},
    {"DelayedCallLessTheFramesRun",
     [](World& w) {
         // Six frames of 1/60 s use up 0.1 s of the 0.5 s delay, leaving 0.4.
         w.e.scheduler.Invoke(w.waiter, "Later", 0.5f, [] {});
         Frames(w.e, 6);
     },
     0.4},
    {"EarliestOfTwoCalls",
     [](World& w) {
         // No frame runs after the calls are made, so the whole of the shorter delay is left and
         // the later call has no say.
         w.e.scheduler.Invoke(w.waiter, "Late", 2.0f, [] {});
         w.e.scheduler.Invoke(w.waiter, "Soon", 0.25f, [] {});
     },
     0.25},
    {"CancelledCall",
     [](World& w) {
         w.e.scheduler.Invoke(w.waiter, "Later", 0.5f, [] {});
         w.e.scheduler.CancelInvoke(w.waiter, "Later");
     },
     Component::kStillForever},
    {"SequenceWaitingSeconds",
     [](World& w) { w.e.scheduler.StartSequence(*w.waiter, "S", w.waiter->Seconds(0.3)); }, 0.3},
    {"SequenceWaitingForEachFrameEnd",
     [](World& w) {
         // A sequence that must be resumed at the end of every frame allows no still time, unlike
         // one waiting for a number of seconds.
         w.e.scheduler.StartSequence(*w.waiter, "S", w.waiter->EveryFrameEnd());
         Frames(w.e, 2);
     },
     0},
    {"TweenPlaying",
     [](World& w) {
         w.e.tweens.ScaleTo(*w.object, {2, 2}, 0.5f, 0, engine::Ease::Linear);
     },
     0},
    {"TweenDone",
     [](World& w) {
         // 0.1 s is six frames; the seventh makes sure the tween has ended and no longer holds the
         // engine at 0.
         w.e.tweens.ScaleTo(*w.object, {2, 2}, 0.1f, 0, engine::Ease::Linear);
         Frames(w.e, 7);
     },
     Component::kStillForever},
    {"AnimatorPlaying",
     [](World& w) {
         auto& a = w.object->AddComponent<engine::Animator>();
         // The state lasts 0.3 s, or 18 frames. After 5 it is still playing; the next case runs 20
         // and expects it to have come to rest.
         a.AddState({"in", "AnimState", 0, 0.3f, nullptr, nullptr});
         Frames(w.e, 5);
     },
     0},
    {"AnimatorPlayedItsState",
     [](World& w) {
         auto& a = w.object->AddComponent<engine::Animator>();
         a.AddState({"in", "AnimState", 0, 0.3f, nullptr, nullptr});
         Frames(w.e, 20);
     },
     Component::kStillForever},
    {"AnimatorParameterChangeWaiting",
     [](World& w) {
         auto& a = w.object->AddComponent<engine::Animator>();
         a.AddState({"in", "AnimState", 0, 0.3f, nullptr, nullptr});
         a.AddState({"out", "AnimState", 1, 0.3f, nullptr, nullptr});
         Frames(w.e, 20);
         // The first state has finished by now, but the new value is only taken at the animator's
         // next step. Reporting stillness here would leave the change to "out" waiting.
         a.SetInteger("AnimState", 1);
     },
     0},
    {"StepDeclaringLeastWins",
     [](World& w) {
         // The candidates are 0.7, 0.2 and about 0.48 for the call after one frame, and the
         // smallest wins whichever kind of source it comes from.
         w.object->AddComponent<Stepper>().still = 0.7;
         w.object->AddComponent<Stepper>().still = 0.2;
         w.e.scheduler.Invoke(w.waiter, "Later", 0.5f, [] {});
         Frames(w.e, 1);
     },
     0.2},
    {"StepDeclaringNothing",
     [](World& w) {
         w.object->AddComponent<Stepper>().declares = false;
         Frames(w.e, 1);
     },
     0},
    {"HiddenStepDoesNotCount",
     [](World& w) {
         // The step is active for one frame first, so the case shows that hiding its object takes
         // it out of the count, not merely that it never entered.
         auto& hidden = w.e.scene.Root().CreateChild("hidden");
         hidden.AddComponent<Stepper>().declares = false;
         Frames(w.e, 1);
         hidden.SetActive(false);
     },
     Component::kStillForever},
    {"PointerHeld",
     [](World& w) {
         w.e.input.PointerDown({10, 10});
         Frames(w.e, 1);
     },
     0},
    {"PointerReleased",
     [](World& w) {
         w.e.input.PointerDown({10, 10});
         Frames(w.e, 1);
         // Two frames are needed: the first reports the release and the second drops the ended
         // touch, after which nothing is left to change.
         w.e.input.PointerUp({10, 10});
         Frames(w.e, 2);
     },
     Component::kStillForever},
    {"InputWaitingForTheNextFrame", [](World& w) { w.e.input.BackKey(); }, 0},
    {"HostCallbackWaiting",
     [](World& w) {
         // A posted callback waits in the host until a frame takes it, so a frame is due at once
         // even though nothing in the scene moves.
         w.e.host().PostCallback({"o", "Message", "text"});
     },
     0},
    {"CaptureAskedFor", [](World& w) { w.e.RequestCapture("/nowhere.png"); }, 0},
};

INSTANTIATE_TEST_SUITE_P(Engine, StillFor, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
