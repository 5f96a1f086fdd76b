#pragma once
// Delayed calls by (owner, name) with cancel, and timed sequences owned by a component. Names
// are short texts (method names); both kinds keep their storage between uses.

#include <array>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/Coroutine.h"

namespace engine {

class Component;
class SceneObject;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs `fn` after `delay` seconds of scaled time. A delayed call survives its object being
    // hidden; it is dropped when its owner is destroyed or the call is cancelled.
    void Invoke(const Component* owner, std::string_view name, float delay,
                std::function<void()> fn);
    void CancelInvoke(const Component* owner, std::string_view name);
    bool IsInvoking(const Component* owner, std::string_view name) const;
    int PendingInvokes() const;

    // Starts a sequence at once; it runs until its first wait.
    void StartSequence(Component& owner, std::string_view name, Coroutine co);
    void StopSequence(const Component& owner, std::string_view name);
    bool IsSequenceRunning(const Component& owner, std::string_view name) const;
    int RunningSequences() const;
    // Stops every sequence whose owner sits on this object or below it.
    void StopSequencesOf(const SceneObject& object);

    // The scaled time at which the next delayed call or time wait is due (Now() for a sequence
    // waiting for the end of the frame), or kNothingDue.
    double NextDue() const;
    static constexpr double kNothingDue = 1e30;

    // Called by the engine: due delayed calls and time waits, after the frame's updates.
    void Tick(double now);
    // Called by the engine after the frame is drawn.
    void EndOfFrame();
    // The owner is going away: drop its calls and sequences.
    void ForgetOwner(const Component* owner);

    // The time `WaitSeconds` and delays count from; set by the engine at the start of a frame.
    double Now() const { return now_; }
    void SetNow(double now) { now_ = now; }

private:
    using Name = std::array<char, 48>;
    static Name MakeName(std::string_view s);
    static bool SameName(const Name& a, std::string_view b);

    struct Call {
        const Component* owner = nullptr;
        Name name{};
        double due = 0;
        std::function<void()> fn;
        bool live = false;
    };
    struct Sequence {
        const Component* owner = nullptr;
        Name name{};
        Coroutine::Handle handle;
        bool live = false;
    };

    void Resume(Coroutine::Handle h);
    void Kill(Sequence& s);
    Sequence* Find(Coroutine::Handle h);

    std::vector<Call> calls_;
    std::vector<Sequence> sequences_;
    std::vector<Coroutine::Handle> resumeList_;
    // The sequence running now; stopping it from inside only marks it, and it is destroyed when
    // it next suspends, as a sequence that hides its own object goes on to its next wait.
    Coroutine::Handle running_;
    bool runningKilled_ = false;
    double now_ = 0;
};

}  // namespace engine
