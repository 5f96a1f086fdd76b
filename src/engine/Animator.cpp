/*
 * Plays one state at a time, chosen by integer parameters. SetInteger only stores a value; Step
 * compares it with the states, restarts the clock on a change, poses the object and runs the
 * state's event once. Settled tells whether further steps would change anything.
 */
#include "engine/Animator.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace engine {

void Animator::SetInteger(std::string_view name, int value) {
    for (auto& p : params_) {
        if (p.first == name) {
            p.second = value;
            return;
        }
    }
    params_.emplace_back(std::string(name), value);
}

int Animator::GetInteger(std::string_view name) const {
    for (const auto& p : params_) {
        if (p.first == name) {
            return p.second;
        }
    }
    return 0;
}

void Animator::SetEnabled(bool on) {
    if (on && !enabled_) {
        restart_ = true;
    }
    enabled_ = on;
}

void Animator::Created() {
    Engine::Current().RegisterAnimator(this);
}

void Animator::Destroyed() {
    Engine::Current().UnregisterAnimator(this);
}

void Animator::Shown() {
    restart_ = true;
}

// The first match in the order of adding wins, and an unset parameter reads as 0. With no match
// the current state stays.
int Animator::FindState() const {
    for (size_t i = 0; i < states_.size(); ++i) {
        const State& s = states_[i];
        if (GetInteger(s.parameter) == s.value) {
            return static_cast<int>(i);
        }
    }
    return current_;
}

bool Animator::Settled() const {
    if (!enabled_) {
        return true;
    }
    if (restart_ || FindState() != current_) {
        return false;
    }
    return current_ < 0 || (played_ && stateTime_ >= states_[current_].length);
}

void Animator::Step(float dt) {
    if (!enabled_) {
        return;
    }
    int wanted = FindState();
    if (wanted != current_ || restart_) {
        // The first step of a state poses it at time 0; dt counts from the next step on.
        current_ = wanted;
        stateTime_ = 0;
        played_ = false;
        restart_ = false;
    } else {
        stateTime_ += dt;
    }
    if (current_ < 0) {
        return;
    }
    State& s = states_[current_];
    float t = std::min(stateTime_, s.length);
    if (s.clip) {
        s.clip(Object(), t);
    }
    // The small margin absorbs rounding in the summed frame times. A state of length 0 counts as
    // played on its first step.
    if (!played_ && stateTime_ >= s.length - 1e-6f) {
        played_ = true;
        if (s.onPlayed) {
            // Copied because the event may add states and so move the one that holds it.
            auto event = s.onPlayed;
            event();
        }
    }
}

}  // namespace engine
