/*
 * Runs delayed calls and coroutines against a clock that the engine moves once a frame. Both live
 * in vectors of slots, where a finished entry is marked dead and its slot reused. A coroutine's
 * promise records what it waits for; Tick resumes those whose time has come, after the due calls,
 * and EndOfFrame those waiting for the frame to end. Every resumption goes through Resume, and
 * stopping goes through Kill, which leaves the running coroutine for Resume to destroy.
 */
#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace engine {

void WaitSeconds::await_suspend(Coroutine::Handle h) const noexcept {
    // Now() stands still between clock updates, so waits begun in the same frame count from the
    // same moment.
    h.promise().waitUntil = Engine::Current().scheduler.Now() + seconds;
}

Scheduler::Scheduler() {
    calls_.reserve(64);
    sequences_.reserve(32);
    resumeList_.reserve(32);
}

Scheduler::~Scheduler() {
    for (Sequence& s : sequences_) {
        Kill(s);
    }
}

// Keeps at most 47 characters; the zeroed array supplies the terminator.
Scheduler::Name Scheduler::MakeName(std::string_view s) {
    Name n{};
    size_t len = std::min(s.size(), n.size() - 1);
    std::memcpy(n.data(), s.data(), len);
    return n;
}

bool Scheduler::SameName(const Name& a, std::string_view b) {
    size_t len = std::min(b.size(), a.size() - 1);
    // The last test rejects a longer stored name: "LoadAll" against "Load" matches for four
    // characters, but a[4] is 'A'. Names that share their first 47 characters count as equal.
    return std::strncmp(a.data(), b.data(), len) == 0 && a[len] == '\0';
}

void Scheduler::Invoke(const Component* owner, std::string_view name, float delay,
                       std::function<void()> fn) {
    // A negative delay counts as zero. An earlier call with the same owner and name is not
    // replaced; both stay pending.
    double due = now_ + std::max(0.0f, delay);
    for (Call& c : calls_) {
        if (!c.live) {
            c = Call{owner, MakeName(name), due, std::move(fn), true};
            return;
        }
    }
    calls_.push_back(Call{owner, MakeName(name), due, std::move(fn), true});
}

void Scheduler::CancelInvoke(const Component* owner, std::string_view name) {
    for (Call& c : calls_) {
        if (c.live && c.owner == owner && SameName(c.name, name)) {
            c.live = false;
            c.fn = nullptr;
        }
    }
}

bool Scheduler::IsInvoking(const Component* owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return c.live && c.owner == owner && SameName(c.name, name);
    });
}

int Scheduler::PendingInvokes() const {
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.live; }));
}

void Scheduler::StartSequence(Component& owner, std::string_view name, Coroutine co) {
    Coroutine::Handle h = co.Release();
    if (!h) {
        return;
    }
    size_t slot = sequences_.size();
    for (size_t i = 0; i < sequences_.size(); ++i) {
        if (!sequences_[i].live) {
            slot = i;
            break;
        }
    }
    if (slot == sequences_.size()) {
        sequences_.push_back({});
    }
    // Stored before the first run, so the sequence can be found and stopped while it runs, and
    // cleaned up if it ends without waiting.
    sequences_[slot] = Sequence{&owner, MakeName(name), h, true};
    Resume(h);
}

Scheduler::Sequence* Scheduler::Find(Coroutine::Handle h) {
    for (Sequence& s : sequences_) {
        if (s.live && s.handle == h) {
            return &s;
        }
    }
    return nullptr;
}

void Scheduler::Resume(Coroutine::Handle h) {
    auto& p = h.promise();
    // Clears the old wait; the coroutine sets a new one when it next suspends on a wait.
    p.waitUntil = -1;
    p.waitEndOfFrame = false;
    // A running sequence may start another, which nests a Resume, so the outer one's state is kept
    // and put back.
    Coroutine::Handle outer = running_;
    bool outerKilled = runningKilled_;
    running_ = h;
    runningKilled_ = false;
    h.resume();
    bool killed = runningKilled_;
    running_ = outer;
    runningKilled_ = outerKilled;
    if (killed) {
        // Kill has already emptied the slot; only the coroutine itself is left, and it can be
        // destroyed now that it has stopped running.
        h.destroy();
        return;
    }
    if (h.done()) {
        // Looked up again because the run may have moved sequences_. running_ must be restored by
        // now, or Kill would take this finished coroutine for the running one and only mark it.
        if (Sequence* s = Find(h)) {
            Kill(*s);
        }
    }
}

void Scheduler::Kill(Sequence& s) {
    if (s.live && s.handle) {
        // A coroutine cannot be destroyed while it executes. Its slot is freed at once all the
        // same, so it no longer counts as running.
        if (s.handle == running_) {
            runningKilled_ = true;
        } else {
            s.handle.destroy();
        }
    }
    s.handle = {};
    s.live = false;
    s.owner = nullptr;
}

void Scheduler::StopSequence(const Component& owner, std::string_view name) {
    for (Sequence& s : sequences_) {
        if (s.live && s.owner == &owner && SameName(s.name, name)) {
            Kill(s);
        }
    }
}

bool Scheduler::IsSequenceRunning(const Component& owner, std::string_view name) const {
    return std::any_of(sequences_.begin(), sequences_.end(), [&](const Sequence& s) {
        return s.live && s.owner == &owner && SameName(s.name, name);
    });
}

int Scheduler::RunningSequences() const {
    return static_cast<int>(std::count_if(sequences_.begin(), sequences_.end(),
                                          [](const Sequence& s) { return s.live; }));
}

void Scheduler::StopSequencesOf(const SceneObject& object) {
    for (Sequence& s : sequences_) {
        if (!s.live) {
            continue;
        }
        const SceneObject& o = s.owner->Object();
        if (&o == &object || o.IsDescendantOf(&object)) {
            Kill(s);
        }
    }
}

// Must be called before the owner is gone: StopSequencesOf follows the owner pointer of every live
// sequence.
void Scheduler::ForgetOwner(const Component* owner) {
    for (Call& c : calls_) {
        if (c.live && c.owner == owner) {
            c.live = false;
            c.fn = nullptr;
        }
    }
    for (Sequence& s : sequences_) {
        if (s.live && s.owner == owner) {
            Kill(s);
        }
    }
}

double Scheduler::NextDue() const {
    double next = kNothingDue;
    for (const Call& c : calls_) {
        if (c.live) {
            next = std::min(next, c.due);
        }
    }
    for (const Sequence& s : sequences_) {
        if (!s.live) {
            continue;
        }
        const auto& p = s.handle.promise();
        // A sequence with no time wait counts as due now; a waitUntil below zero means none is
        // set.
        next = std::min(next, p.waitEndOfFrame || p.waitUntil < 0 ? now_ : p.waitUntil);
    }
    return next;
}

void Scheduler::Tick(double now) {
    now_ = now;
    // Small tolerance so that a wait of k frames of 1/60 s ends on frame k despite rounding.
    const double due = now + 1e-6;
    // The count is fixed first, so a call appended by a callback waits for the next Tick; one put
    // into a free slot further on is still met by this pass.
    size_t n = calls_.size();
    for (size_t i = 0; i < n; ++i) {
        if (calls_[i].live && calls_[i].due <= due) {
            // The function is moved out and the slot freed before it runs, since it may call
            // Invoke, which can reuse this slot or move the vector.
            std::function<void()> fn = std::move(calls_[i].fn);
            calls_[i].live = false;
            calls_[i].fn = nullptr;
            if (fn) {
                fn();
            }
        }
    }
    // Handles are gathered first because resuming can add or stop sequences while the list is
    // walked; one started during the pass is not resumed in it.
    resumeList_.clear();
    for (const Sequence& s : sequences_) {
        if (s.live && !s.handle.promise().waitEndOfFrame && s.handle.promise().waitUntil >= 0 &&
            s.handle.promise().waitUntil <= due) {
            resumeList_.push_back(s.handle);
        }
    }
    for (Coroutine::Handle h : resumeList_) {
        // An earlier sequence in this pass may have stopped this one, and its handle must then not
        // be touched.
        if (Find(h)) {
            Resume(h);
        }
    }
}

void Scheduler::EndOfFrame() {
    // Only the sequences waiting when the pass begins resume; one that waits for the end of the
    // frame again waits for the next frame.
    resumeList_.clear();
    for (const Sequence& s : sequences_) {
        if (s.live && s.handle.promise().waitEndOfFrame) {
            resumeList_.push_back(s.handle);
        }
    }
    for (Coroutine::Handle h : resumeList_) {
        // As in Tick, skips a sequence that another one stopped during this pass.
        if (Find(h)) {
            Resume(h);
        }
    }
}

}  // namespace engine
