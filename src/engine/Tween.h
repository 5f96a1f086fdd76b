#pragma once
// Tweens of an object's scale, rotation or a plain value, with delay, easing, ping-pong loops
// and completion/update callbacks. Tweens live in slots that are reused (callbacks must be
// small, such as a lambda holding one pointer).

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Math.h"

namespace engine {

class SceneObject;

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    OutCubic,
    OutBack
};
enum class Loop { None, PingPong };

float Evaluate(Ease ease, float t);

class TweenManager {
public:
    TweenManager();

    using Done = std::function<void()>;
    using Update = std::function<void(float)>;

    // Scale or rotation tweens start from the object's value when their delay has passed.
    void ScaleTo(SceneObject& target, Vec2 to, float duration, float delay, Ease ease,
                 Loop loop = Loop::None, Done onComplete = {});
    void RotateTo(SceneObject& target, float degrees, float duration, float delay, Ease ease,
                  Loop loop = Loop::None, Done onComplete = {});
    // A plain value from `from` to `to`, reported through `onUpdate` on every step.
    void Value(SceneObject& target, float from, float to, float duration, float delay, Ease ease,
               Loop loop, Update onUpdate, Done onComplete = {});

    // Stops every tween of the object without running its completion.
    void Kill(const SceneObject& target);
    bool IsTweening(const SceneObject& target) const;
    int ActiveCount() const { return active_; }

    void Step(float dt);

private:
    enum class Kind : uint8_t { Scale, Rotation, Value };
    struct Tween {
        SceneObject* target = nullptr;
        Kind kind = Kind::Value;
        Ease ease = Ease::Linear;
        Loop loop = Loop::None;
        bool live = false;
        bool started = false;
        float duration = 0;
        float delay = 0;
        float elapsed = 0;
        Vec2 from{}, to{};
        Update onUpdate;
        Done onComplete;
    };
    Tween& NewSlot();
    void Apply(Tween& t, float eased);

    std::vector<Tween> tweens_;
    int active_ = 0;
};

}  // namespace engine
