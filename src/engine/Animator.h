#pragma once
// A small state machine driven by integer parameters. Each state has a length and a clip that
// poses the object for a time within the state; it may run an event when it has played. A
// parameter change is taken at the animator's next step (after the frame's updates, sequences
// and tweens), so the state reached "at the end of the frame" is well defined.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"

namespace engine {

class Animator : public Component {
public:
    // Poses the object at `seconds` into the state (clamped to the state's length).
    using Clip = std::function<void(SceneObject&, float seconds)>;

    struct State {
        std::string name;
        std::string parameter;  // the parameter whose value selects this state
        int value = 0;
        float length = 0;
        Clip clip;
        std::function<void()> onPlayed;  // once, when the state has played its length
    };

    void AddState(State state) { states_.push_back(std::move(state)); }
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;

    // A switched-off animator holds its pose; switching it on again restarts the state of the
    // current parameters from its beginning.
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool on);

    const State* CurrentState() const { return current_ < 0 ? nullptr : &states_[current_]; }
    float CurrentStateLength() const { return current_ < 0 ? 0 : states_[current_].length; }
    float CurrentStateTime() const { return stateTime_; }

    // Holding its pose: switched off, or its state played to its length with no change of
    // state waiting; its steps then change nothing until a parameter does.
    bool Settled() const;

    // Called by the engine once per frame for every shown animator.
    void Step(float dt);

protected:
    void Created() override;
    void Shown() override;
    void Destroyed() override;

private:
    int FindState() const;

    std::vector<State> states_;
    std::vector<std::pair<std::string, int>> params_;
    int current_ = -1;
    float stateTime_ = 0;
    bool played_ = false;
    bool restart_ = true;
    bool enabled_ = true;
};

}  // namespace engine
