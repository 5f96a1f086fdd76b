// Callbacks posted from other threads while the engine runs its frames, as a phone's host
// answers from its UI thread: each one is delivered once, on the engine's thread, between
// frames, in the order its thread posted it, and wakes the loop; the app's chain (a recording
// host around the platform's) holds the same whichever of the two the threads post to.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "host/RecordingHost.h"
#include "support/ServiceFixture.h"

namespace {

constexpr int kThreads = 4;
constexpr int kEach = 2000;

// Notes every "Note" message it receives, and whether one came off the engine's thread.
class Receiver : public engine::Component {
public:
    std::thread::id engineThread = std::this_thread::get_id();
    std::vector<std::string> got;
    bool offThread = false;

protected:
    bool ReceiveMessage(std::string_view method, std::string_view text) override {
        if (method != "Note") {
            return false;
        }
        offThread = offThread || std::this_thread::get_id() != engineThread;
        got.emplace_back(text);
        return true;
    }
};

class HostCallbackThreads : public ServiceFixture, public testing::WithParamInterface<bool> {};

TEST_P(HostCallbackThreads, EachIsDeliveredOnceOnTheEngineThreadInItsThreadsOrder) {
    bool toInner = GetParam();
    auto innerPtr = std::make_unique<host::RecordingHost>();
    host::RecordingHost* inner = innerPtr.get();
    auto outerPtr = std::make_unique<host::RecordingHost>(std::move(innerPtr));
    engine::Host& outer = *outerPtr;
    E().SetHost(std::move(outerPtr));
    Receiver& receiver = E().scene.Root().CreateChild("Listener").AddComponent<Receiver>();
    E().scene.Load();
    engine::Host& target = toInner ? static_cast<engine::Host&>(*inner) : outer;
    // The loop's wake-up, set on the chain as the app sets it.
    std::atomic<int> wakes{0};
    outer.SetWake([&wakes] { ++wakes; });

    std::atomic<int> running{kThreads};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&target, &running, t] {
            for (int i = 0; i < kEach; ++i) {
                target.PostCallback(
                    {"Listener", "Note", std::to_string(t) + ":" + std::to_string(i)});
                if (i % 64 == 0) {
                    std::this_thread::yield();
                }
            }
            --running;
        });
    }
    // Frames run while the threads post; the last ones deliver what is left.
    while (running > 0 || E().host().HasCallback()) {
        E().Frame(1.0f / 60.0f, nullptr);
    }
    for (std::thread& p : posters) {
        p.join();
    }
    E().Frame(1.0f / 60.0f, nullptr);

    EXPECT_FALSE(receiver.offThread);
    ASSERT_EQ(receiver.got.size(), static_cast<size_t>(kThreads * kEach));
    std::vector<int> next(kThreads, 0);
    for (const std::string& text : receiver.got) {
        int t = std::stoi(text.substr(0, text.find(':')));
        int i = std::stoi(text.substr(text.find(':') + 1));
        ASSERT_EQ(i, next[t]) << "thread " << t << " delivered out of order or twice";
        ++next[t];
    }
    EXPECT_EQ(wakes, kThreads * kEach) << "each post wakes the loop";
}

INSTANTIATE_TEST_SUITE_P(Host, HostCallbackThreads, testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "PostedToThePlatformsHost" : "PostedToTheRecordingHost");
});

}  // namespace
