/*
 * Animates scene objects and plain values over time. The starting calls fill a slot, and each Step
 * then counts down its delay, advances its elapsed time, eases the fraction and hands it to Apply,
 * which writes to the target or calls the update callback. A slot is freed when Step completes the
 * tween or Kill stops it. Tweens hold plain pointers to their targets, so an object's tweens have
 * to be killed before it is destroyed.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/SceneObject.h"

namespace engine {

// Maps progress from 0 to 1 onto eased progress. OutBack goes past 1 before it settles: at t =
// 0.5, u is -0.5 and the result is about 1.088.
float Evaluate(Ease ease, float t) {
    constexpr float kHalfPi = 1.5707963f;
    constexpr float kPi = 3.14159265f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::OutBack: {
            constexpr float s = 1.70158f;
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
    }
    return t;
}

TweenManager::TweenManager() {
    tweens_.reserve(256);
}

// Counts the slot as active at once, so the caller has to fill it with a live tween straight away.
// The reference holds only until the vector next grows.
TweenManager::Tween& TweenManager::NewSlot() {
    ++active_;
    for (Tween& t : tweens_) {
        if (!t.live) {
            return t;
        }
    }
    tweens_.emplace_back();
    return tweens_.back();
}

void TweenManager::ScaleTo(SceneObject& target, Vec2 to, float duration, float delay, Ease ease,
                           Loop loop, Done onComplete) {
    Tween& t = NewSlot();
    // The initialiser is positional and follows the order of Tween's fields. The start value is
    // left empty here because Step reads it from the target.
    t = Tween{&target, Kind::Scale,          ease, loop, true, false, duration, delay, 0, {}, to,
              {},      std::move(onComplete)};
}

void TweenManager::RotateTo(SceneObject& target, float degrees, float duration, float delay,
                            Ease ease, Loop loop, Done onComplete) {
    Tween& t = NewSlot();
    // The angle travels in x, so that all kinds share the Vec2 interpolation in Apply.
    t = Tween{&target,
              Kind::Rotation,
              ease,
              loop,
              true,
              false,
              duration,
              delay,
              0,
              {},
              {degrees, 0},
              {},
              std::move(onComplete)};
}

void TweenManager::Value(SceneObject& target, float from, float to, float duration, float delay,
                         Ease ease, Loop loop, Update onUpdate, Done onComplete) {
    Tween& t = NewSlot();
    t = Tween{&target,
              Kind::Value,
              ease,
              loop,
              true,
              false,
              duration,
              delay,
              0,
              {from, 0},
              {to, 0},
              std::move(onUpdate),
              std::move(onComplete)};
}

// The slots stay in the vector, so a callback may call this while Step is walking them by index.
// Clearing the callbacks releases what they captured.
void TweenManager::Kill(const SceneObject& target) {
    for (Tween& t : tweens_) {
        if (t.live && t.target == &target) {
            t.live = false;
            t.onUpdate = nullptr;
            t.onComplete = nullptr;
            --active_;
        }
    }
}

bool TweenManager::IsTweening(const SceneObject& target) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Tween& t) { return t.live && t.target == &target; });
}

void TweenManager::Apply(Tween& t, float eased) {
    // The eased value is not clamped, which lets OutBack overshoot the end value.
    Vec2 v = t.from + (t.to - t.from) * eased;
    switch (t.kind) {
        case Kind::Scale:
            t.target->localScale = v;
            break;
        case Kind::Rotation:
            t.target->localRotation = v.x;
            break;
        case Kind::Value:
            if (t.onUpdate) {
                // The callback runs from a copy, because it may kill this tween or start others
                // that move the storage, destroying the stored function while it runs.
                Update u = t.onUpdate;
                u(v.x);
            }
            break;
    }
}

void TweenManager::Step(float dt) {
    // Tweens started by a callback during this step begin with the next step. Slots are reached
    // by index because a callback may start tweens and so move the storage.
    size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!tweens_[i].live) {
            continue;
        }
        float step = dt;
        {
            Tween& t = tweens_[i];
            if (!t.started) {
                // With 0.05 s of delay left and a dt of 0.08, the delay becomes -0.03 and the
                // tween begins 0.03 s in.
                if (t.delay > 0) {
                    t.delay -= dt;
                    if (t.delay > 1e-6f) {
                        continue;
                    }
                    // The part of the frame left after the delay counts toward the tween.
                    step = -t.delay;
                    t.delay = 0;
                }
                t.started = true;
                if (t.kind == Kind::Scale) {
                    t.from = t.target->localScale;
                } else if (t.kind == Kind::Rotation) {
                    t.from = {t.target->localRotation, 0};
                }
            }
            t.elapsed += step;
            if (t.loop == Loop::PingPong) {
                // The lower bound keeps a zero duration from dividing by zero. With a duration of
                // 2 and 3 s elapsed, cycle is 3 and phase is 2 - 1.5 = 0.5, on the way back. This
                // branch never reaches the completion code, so a ping-pong tween runs until it is
                // killed.
                float period = std::max(t.duration, 1e-6f);
                float cycle = std::fmod(t.elapsed, 2 * period);
                float phase = cycle <= period ? cycle / period : 2 - cycle / period;
                Apply(t, Evaluate(t.ease, phase));
                continue;
            }
            // The tolerance absorbs rounding in the summed frame times. A zero duration fails this
            // test and completes at once, without the division.
            if (t.elapsed + 1e-6f < t.duration) {
                Apply(t, Evaluate(t.ease, t.elapsed / t.duration));
                continue;
            }
            // The end is applied as exactly 1, so rounding in the easing leaves no offset.
            Apply(t, 1);
        }
        // An update callback may have stopped this tween.
        if (!tweens_[i].live) {
            continue;
        }
        // The slot is free before the completion runs, so the completion may start new tweens.
        Done done = std::move(tweens_[i].onComplete);
        tweens_[i].live = false;
        tweens_[i].onUpdate = nullptr;
        tweens_[i].onComplete = nullptr;
        --active_;
        // The completion runs from a local, so it survives even if the tweens it starts reuse this
        // slot or move the storage.
        if (done) {
            done();
        }
    }
}

}  // namespace engine
