// Delayed calls by name and timed sequences.

#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"

namespace {

using engine::Coroutine;
using engine::Engine;
using engine::WaitEndOfFrame;
using engine::WaitSeconds;

// As a float, 1/60 rounds slightly up, so six steps come to just over 0.1 s and thirty to just
// over 0.5 s.
constexpr float kFrame = 1 / 60.f;

class Owner : public engine::Component {
public:
    std::vector<int> marks;
    // Each mark shows which wait has ended. The body uses this object's fields after every wait,
    // so the component must outlive a sequence that is still to be resumed.
    Coroutine Sequence() {
        marks.push_back(1);
        co_await WaitSeconds{0.1};
        marks.push_back(2);
        co_await WaitEndOfFrame{};
        marks.push_back(3);
        co_await WaitSeconds{1.0};
        marks.push_back(4);
    }
};

struct World : testing::Test {
    Engine e;
    // Both pointers refer to things the scene holds; they must not be used once the object has
    // been destroyed.
    engine::SceneObject* object = nullptr;
    Owner* owner = nullptr;
    void SetUp() override {
        object = &e.scene.Root().CreateChild("o");
        owner = &object->AddComponent<Owner>();
        e.scene.Load();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            e.Frame(kFrame, nullptr);
        }
    }
};

TEST_F(World, SequenceWaitsSecondsAndEndOfFrame) {
    e.scheduler.StartSequence(*owner, "Sequence", owner->Sequence());
    // It runs at once up to its first wait.
    EXPECT_EQ(owner->marks, (std::vector<int>{1}));
    Frames(5);
    EXPECT_EQ(owner->marks.size(), 1u);
    Frames(1);  // 6 frames make 0.1 s
    // Mark 3 comes in the same frame as mark 2, because the end-of-frame wait ends within the
    // frame that began it.
    EXPECT_EQ(owner->marks, (std::vector<int>{1, 2, 3}));
    Frames(60);
    EXPECT_EQ(owner->marks.back(), 4);
    EXPECT_FALSE(e.scheduler.IsSequenceRunning(*owner, "Sequence"));
}

TEST_F(World, SequenceStopsWhenItsObjectIsHidden) {
    e.scheduler.StartSequence(*owner, "Sequence", owner->Sequence());
    object->SetActive(false);
    EXPECT_FALSE(e.scheduler.IsSequenceRunning(*owner, "Sequence"));
    object->SetActive(true);
    // Two seconds is more than all the waits together (1.1 s), so a sequence that resumed on
    // showing would have left more marks.
    Frames(120);
    EXPECT_EQ(owner->marks, (std::vector<int>{1}));
}

TEST_F(World, DelayedCallsRunOnceAndCancelByName) {
    int a = 0, b = 0;
    e.scheduler.Invoke(owner, "A", 0.5f, [&] { ++a; });
    e.scheduler.Invoke(owner, "B", 0.5f, [&] { ++b; });
    e.scheduler.CancelInvoke(owner, "A");
    EXPECT_FALSE(e.scheduler.IsInvoking(owner, "A"));
    EXPECT_TRUE(e.scheduler.IsInvoking(owner, "B"));
    // 29 frames make about 0.483 s, just short of the delay; the next one reaches it.
    Frames(29);
    EXPECT_EQ(b, 0);
    Frames(1);
    EXPECT_EQ(b, 1);
    Frames(60);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST_F(World, DelayedCallOutlivesHidingButNotDestruction) {
    int calls = 0;
    e.scheduler.Invoke(owner, "Later", 0.1f, [&] { ++calls; });
    object->SetActive(false);
    Frames(10);
    EXPECT_EQ(calls, 1);
    e.scheduler.Invoke(owner, "Later", 0.1f, [&] { ++calls; });
    // The object goes at the end of the next frame, well before the call falls due on the sixth.
    object->Destroy();
    Frames(10);
    EXPECT_EQ(calls, 1);
}

TEST(SchedulerAlone, SequenceThatHidesItsOwnObjectFinishesItsLeg) {
    struct Self : engine::Component {
        bool after = false;
        Coroutine Run() {
            co_await WaitSeconds{0.05};
            // Hiding stops the sequence while its own code is running, so the scheduler must let
            // this leg reach its next wait before discarding it.
            Object().SetActive(false);
            after = true;
            co_await WaitSeconds{0.05};
            // Reached only if the stopped sequence were resumed; 30 frames (0.5 s) leave ample
            // time for that to show.
            after = false;
        }
    };
    Engine e;
    auto& s = e.scene.Root().CreateChild("s").AddComponent<Self>();
    e.scene.Load();
    e.scheduler.StartSequence(s, "Run", s.Run());
    for (int i = 0; i < 30; ++i) {
        e.Frame(kFrame, nullptr);
    }
    EXPECT_TRUE(s.after);
    EXPECT_EQ(e.scheduler.RunningSequences(), 0);
}

}  // namespace
