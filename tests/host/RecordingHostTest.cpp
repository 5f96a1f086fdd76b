/*
 * Checks the host that sits between the engine and a platform's host: it answers from a scripted
 * table or asks its inner host, remembers the calls, and can write them to a log as JSON lines.
 * Calls are read back either as the whole remembered list or as those since the last take. That
 * list is bounded, so a long run also has to account for the calls it dropped. Callbacks take the
 * other direction and are logged when a frame delivers them, not when they are posted.
 */
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/HostTrace.h"
#include "bridge/TarnNativeInstance.h"
#include "engine/SceneObject.h"
#include "host/RecordingHost.h"
#include "support/ServiceFixture.h"

namespace {

// A line break inside a payload is escaped in the log, so the number of lines equals the number of
// entries. A missing file gives no lines.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// An inner host with one answer and one callback of its own.
class EchoHost : public engine::Host {
public:
    // The answer repeats the three arguments, so a test can see that they were passed on
    // unchanged.
    std::string Invoke(std::string_view method, int code, std::string_view payload) override {
        return std::string(method) + ":" + std::to_string(code) + ":" + std::string(payload);
    }
};

TEST(RecordingHost, AnswersFromItsTablePerBridge) {
    host::RecordingHost h;
    h.SetAnswer("native", 104, "more");
    // The bridge's short name comes from the method, "_invokeNative" being "native". Without a
    // scripted answer or an inner host the answer is empty.
    EXPECT_EQ(h.Invoke("_invokeNative", 104, ""), "more");
    EXPECT_EQ(h.Invoke("_invokeAds", 104, ""), "") << "the same code on the other bridge";
    EXPECT_EQ(h.Invoke("_invokeNative", 119, "p"), "");
    ASSERT_EQ(h.Calls().size(), 3u);
    EXPECT_EQ(h.Calls()[0].bridge, "native");
    EXPECT_EQ(h.Calls()[0].answer, "more");
    EXPECT_EQ(h.Calls()[1].bridge, "ads");
    EXPECT_EQ(h.Calls()[2].code, 119);
    EXPECT_EQ(h.Calls()[2].payload, "p");
}

TEST(RecordingHost, PassesUnscriptedCallsToItsInnerHost) {
    host::RecordingHost h(std::make_unique<EchoHost>());
    h.SetAnswer("ads", 104, "true");
    EXPECT_EQ(h.Invoke("_invokeAds", 104, ""), "true");
    EXPECT_EQ(h.Invoke("_invokeNative", 119, "x"), "_invokeNative:119:x");
    // The record holds the answer the caller really got, also when the inner host gave it.
    EXPECT_EQ(h.Calls()[1].answer, "_invokeNative:119:x");
}

TEST(RecordingHost, HandsOutTheCallsSinceTheLastTake) {
    host::RecordingHost h;
    h.Invoke("_invokeNative", 1, "");
    h.Invoke("_invokeNative", 2, "");
    EXPECT_EQ(h.TakeNewCalls().size(), 2u);
    // Taking moves a mark and removes nothing, so Calls still has all three at the end.
    EXPECT_TRUE(h.TakeNewCalls().empty());
    h.Invoke("_invokeAds", 3, "");
    auto calls = h.TakeNewCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].code, 3);
    EXPECT_EQ(h.Calls().size(), 3u);
}

// A long run keeps only the latest calls; what is handed out since the last take stays right.
class RecordingHostBound : public ServiceFixture {};

TEST_F(RecordingHostBound, KeepsTheLatestCallsAndHandsOutTheNewOnes) {
    const size_t limit = host::RecordingHost::kCallLimit;
    size_t seen = 0;
    for (int round = 0; round < 5; ++round) {
        for (size_t i = 0; i < limit; ++i) {
            host->Invoke("_invokeNative", static_cast<int>(round * limit + i), "");
        }
        EXPECT_LE(host->Calls().size(), limit);
        // The trace of the run takes the calls made since its last dump.
        host->Invoke("_invokeAds", -1, "");
        // These two codes are negative, so they can't be mistaken for the loop's codes, which
        // start at 0. They are the newest calls of the round and must survive the limit.
        host->Invoke("_invokeAds", -2, "");
        std::vector<host::RecordingHost::Call> taken = host->TakeNewCalls();
        EXPECT_LE(taken.size(), limit);
        ASSERT_FALSE(taken.empty());
        EXPECT_EQ(taken.back().code, -2);
        // The trace keeps its own position in seen, so it still finds the new calls after
        // TakeNewCalls has moved the host's mark.
        std::vector<app::HostTraceCall> traced = app::TakeHostCalls(E(), seen);
        ASSERT_FALSE(traced.empty());
        EXPECT_EQ(traced.back().code, -2);
        EXPECT_EQ(traced[traced.size() - 2].code, -1);
        EXPECT_TRUE(app::TakeHostCalls(E(), seen).empty());
        EXPECT_TRUE(host->TakeNewCalls().empty());
    }
    EXPECT_EQ(host->Calls().back().code, -2);
    // No call may vanish uncounted: five rounds of limit + 2 calls are either still remembered or
    // counted as dropped.
    EXPECT_EQ(host->Dropped() + host->Calls().size(), 5 * (limit + 2));
}

class RecordingHostLog : public ServiceFixture {};

TEST_F(RecordingHostLog, WritesEveryCallAndDeliveredCallbackAsAJsonLine) {
    std::string path = TempDir() + "/host.txt";
    auto inner = std::make_unique<host::RecordingHost>();
    inner->SetAnswer("native", 119, "fr_FR");
    // Posted before the host is wrapped, so the outer host has to fetch it from the inner one to
    // deliver and log it.
    inner->PostCallback({"TarnNative", "invokeNativeCallback", "4,true"});
    auto* innerPtr = inner.get();
    auto outer = std::make_unique<host::RecordingHost>(std::move(inner));
    ASSERT_TRUE(outer->LogTo(path));
    host = outer.get();
    E().SetHost(std::move(outer));
    E().scene.Root().CreateChild("TarnNative").AddComponent<com::tarn::TarnNativeInstance>();
    E().scene.Load();

    host->Invoke("_invokeNative", 119, "");
    host->Invoke("_invokeAds", 109, "say \"hi\"\n");
    EXPECT_EQ(Lines(path).size(), 2u) << "a callback is written when it is delivered";
    host->PostCallback({"TarnAds", "invokeAdsCallback", "1,true"});
    E().Frame(1.0f / 60.0f, nullptr);

    // The outer host's own callback is written first, although the inner one was posted earlier; a
    // frame delivers both.
    EXPECT_EQ(Lines(path),
              (std::vector<std::string>{
                  R"({"bridge":"native","code":119,"payload":"","answer":"fr_FR"})",
                  R"({"bridge":"ads","code":109,"payload":"say \"hi\"\n","answer":""})",
                  R"({"bridge":"ads","callback":"1,true"})",
                  R"({"bridge":"native","callback":"4,true"})",
              }));
    EXPECT_EQ(host->Delivered().size(), 2u);
    // The outer host has no scripted answers, so both calls went on to the inner host, and fr_FR
    // is its answer.
    EXPECT_EQ(innerPtr->Calls().size(), 2u);

    // A second run appends to the same log.
    auto again = std::make_unique<host::RecordingHost>();
    ASSERT_TRUE(again->LogTo(path));
    again->Invoke("_invokeNative", 100, ",desktop,");
    // Four lines from the first run and one from this one: opening the log must not empty it.
    EXPECT_EQ(Lines(path).size(), 5u);
    EXPECT_EQ(Lines(path).back(),
              R"({"bridge":"native","code":100,"payload":",desktop,","answer":""})");
}

TEST_F(RecordingHostLog, AnUnwritableLogIsReported) {
    host::RecordingHost h;
    // A log file is created but its folders are not, so LogTo returns false. The host goes on
    // answering without a log.
    EXPECT_FALSE(h.LogTo(TempDir() + "/no/such/folder/host.txt"));
    EXPECT_EQ(h.Invoke("_invokeNative", 119, ""), "");
}

}  // namespace
