/*
 * Carries out a board piece's movement and animations. Shown puts a dot on the owner's frame and
 * rest notifications, and Hidden takes it off; in between, InvokeUpdate glides it toward the goal
 * UpdatePos gave it. Scaling and shaking run as tweens on the dot's object, the wave on its ring's
 * object. A dot that has merged, reached its last goal or shrunk away ends in Clear, which returns
 * it to its owner for reuse.
 */
#include "pieces/Dot.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/SceneObject.h"
#include "pieces/PieceOwner.h"
#include "pieces/Res.h"

namespace {

// The glide's speed limit, in board units per second.
constexpr float kMaxGlideSpeed = 2400;
// A dot this close (squared board units) to its goal snaps onto it on the next frame.
constexpr float kSnapDistanceSq = 1.0f;
// The tag under which a dot subscribes to the board's frame notification.
constexpr int kUpdateTag = 0;

// Critically damped approach of `cur` toward `target` (the usual spring approximation),
// updating `velocity`; never passes the target.
engine::Vec2 SmoothDamp(engine::Vec2 cur, engine::Vec2 target, engine::Vec2& velocity,
                        float smoothTime, float maxSpeed, float dt) {
    // e approximates exp(-x), the decay over this frame. With smoothTime 0.16 and dt 0.016, omega
    // is 12.5, x is 0.2 and e about 0.819.
    float omega = 2.0f / std::max(0.0001f, smoothTime);
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    engine::Vec2 change = cur - target;
    // Limiting the distance limits the speed: 2400 * 0.16 gives 384 units, so a dot 600 units away
    // moves as if its goal were 384 away.
    float maxChange = maxSpeed * smoothTime;
    float sq = change.SqrMagnitude();
    if (sq > maxChange * maxChange) {
        change = change * (maxChange / std::sqrt(sq));
    }
    engine::Vec2 temp = (velocity + change * omega) * dt;
    velocity = (velocity - temp * omega) * e;
    engine::Vec2 result = (cur - change) + (change + temp) * e;
    // A positive product means the step ended beyond the target, so it stops there with no
    // velocity left to carry it back out.
    if ((target - cur).Dot(result - target) > 0) {
        result = target;
        velocity = {0, 0};
    }
    return result;
}

}  // namespace

void Dot::UpdateNumLevel(int newNumLevel) {
    numberLevel = newNumLevel;
    number = 1;
    // Levels stay far below 62; the bound only keeps a stray level from overflowing.
    for (int i = 0; i <= newNumLevel && number <= INT64_MAX / 2; ++i) {
        number *= 2;
    }
    if (imgDot) {
        imgDot->color = Res::ColorOf(newNumLevel);
    }
    if (labDot) {
        char text[24];
        FormatNumber(number, text, sizeof text);
        // Short enough for the string's own buffer.
        labDot->SetText(std::string(text));
    }
}

void Dot::UpdatePos(float newWaitTim, engine::SceneObject* newMvToTarget, bool isMvToDead) {
    waitTim = newWaitTim;
    mvToTarget = newMvToTarget;
    if (mvToTarget) {
        // A merging dot slides under the dots it passes.
        LowSiblingIndex();
    }
    // This goal stands only when there is no merge target; otherwise InvokeUpdate overwrites it
    // each frame with the target's position. With isMvToDead and no target, the dot glides to its
    // cell and is recycled there.
    if (owner) {
        targetPos = owner->CellCenter(CellX(), CellY());
    }
    velocity = {0, 0};
    mvToDead = isMvToDead;
}

void Dot::PlayBornScale(float delayTim) {
    auto& tweens = engine::Engine::Current().tweens;
    tweens.Kill(Object());
    Object().localScale = {0, 0};
    tweens.ScaleTo(Object(), {1, 1}, 0.24f, delayTim, engine::Ease::OutSine);
}

void Dot::PlayGoneScale(float delayTim) {
    auto& tweens = engine::Engine::Current().tweens;
    tweens.Kill(Object());
    Object().localScale = {1, 1};
    // The dot stays active until the shrink ends; only then does GoneScaleEnd recycle it.
    tweens.ScaleTo(Object(), {0, 0}, 0.18f, delayTim, engine::Ease::OutSine, engine::Loop::None,
                   [this] { GoneScaleEnd(); });
}

void Dot::PlayTipScale(float delayTim, bool needLoop, float scaleSize) {
    auto& tweens = engine::Engine::Current().tweens;
    tweens.Kill(Object());
    Object().localScale = {1, 1};
    tweens.ScaleTo(Object(), {scaleSize, scaleSize}, 0.24f, delayTim, engine::Ease::OutSine,
                   needLoop ? engine::Loop::PingPong : engine::Loop::None);
    if (!needLoop) {
        // Starts as the first tween ends: with a delay of 0.1 the dot grows until 0.34 and is back
        // to full size at 0.58. A looping pulse runs until something kills the object's tweens, as
        // StopTip does.
        tweens.ScaleTo(Object(), {1, 1}, 0.24f, delayTim + 0.24f, engine::Ease::OutSine);
    }
}

void Dot::PlayWarningShake() {
    auto& engine = engine::Engine::Current();
    engine.tweens.Kill(Object());
    if (warnDot) {
        warnDot->SetActive(true);
    }
    // Swings alternate sides; the first side is a coin toss.
    bool positive = shakeTargertZ < 0;
    if (shakeTargertZ == 0) {
        positive = engine.random.Range(0, 2) == 1;
    }
    shakeTargertZ = positive ? engine.random.Range(4.0f, 6.0f) : engine.random.Range(-6.0f, -4.0f);
    float duration = engine.random.Range(0.08f, 0.12f);
    // Each swing starts the next from its end callback, so the wobble lasts until the object's
    // tweens are killed.
    engine.tweens.RotateTo(Object(), shakeTargertZ, duration, 0, engine::Ease::Linear,
                           engine::Loop::None, [this] { PlayWarningShake(); });
}

void Dot::StopTip() {
    engine::Engine::Current().tweens.Kill(Object());
    if (warnDot) {
        warnDot->SetActive(false);
    }
    Object().localScale = {1, 1};
    Object().localRotation = 0;
}

void Dot::PlayWave(float delayTim) {
    if (!waveDot) {
        return;
    }
    auto& tweens = engine::Engine::Current().tweens;
    engine::SceneObject& wave = waveDot->Object();
    // The wave's tween belongs to the ring's object, so killing the dot's own tweens for a pulse
    // or wobble leaves the wave running.
    tweens.Kill(wave);
    wave.SetActive(true);
    engine::Color base = imgDot ? imgDot->color : engine::Color::White();
    // Fully transparent until the first WaveUpdate, so the ring stays unseen through the delay.
    waveDot->color = base.WithAlpha(0);
    wave.SetSize(imgDot ? imgDot->Object().Size() : Object().Size());
    tweens.Value(
        wave, 0, 1, 0.24f, delayTim, engine::Ease::OutSine, engine::Loop::None,
        [this](float v) { WaveUpdate(v); }, [this] { WaveEnd(); });
}

void Dot::LowSiblingIndex() {
    Object().SetAsFirstSibling();
}

void Dot::Clear(bool isRemove) {
    mvToTarget = nullptr;
    Object().SetActive(false);
    if (isRemove) {
        Object().Destroy();
    } else if (owner) {
        owner->RecycleDot(this);
    }
}

void Dot::InvokeUpdate(float tim) {
    // A dot recycled earlier in this frame may still be called once; it stays put.
    if (!IsActive()) {
        return;
    }
    // The frame that uses up the wait does not move the dot; gliding starts with the next one.
    if (waitTim > 0) {
        waitTim -= tim;
        return;
    }
    engine::SceneObject& self = Object();
    engine::Vec2 cur = self.LocalPosition();
    if (mvToTarget) {
        // Read again each frame, because the dot being merged into may itself be gliding.
        targetPos = mvToTarget->LocalPosition();
    }
    if (cur == targetPos) {
        // A dot on its way out that lands exactly on its goal (the glide stops short of passing
        // it) must still leave, or it would stay on screen outside both board and pool.
        if (mvToTarget || mvToDead) {
            Clear(false);
        }
        return;
    }
    self.SetLocalPosition(SmoothDamp(cur, targetPos, velocity, smoothTime, kMaxGlideSpeed, tim));
    // cur is still the position before this step.
    if ((cur - targetPos).SqrMagnitude() <= kSnapDistanceSq) {
        self.SetLocalPosition(targetPos);
        if (mvToTarget || mvToDead) {
            Clear(false);
        }
    }
}

bool Dot::AtRest() const {
    // The exact comparison can succeed because InvokeUpdate sets the position to targetPos itself
    // when it snaps.
    return waitTim <= 0 && !mvToTarget && !mvToDead && Object().LocalPosition() == targetPos;
}

void Dot::GoneScaleEnd() {
    Clear(false);
}

void Dot::WaveUpdate(float v) {
    if (!waveDot) {
        return;
    }
    // As v goes from 0 to 1 the ring fades out and grows to one and a half times the disc: at 0.5
    // a 100-unit disc has a 125-unit ring at half opacity.
    waveDot->color.a = 1 - v;
    engine::Vec2 disc = imgDot ? imgDot->Object().Size() : Object().Size();
    waveDot->Object().SetSize(disc * (1 + 0.5f * v));
}

void Dot::WaveEnd() {
    if (waveDot) {
        waveDot->Object().SetActive(false);
    }
}

void Dot::FormatNumber(int64_t value, char* out, size_t size) {
    if (size == 0) {
        return;
    }
    const char* suffix = "";
    // Division drops the remainder: 2048 becomes "2K" and 1048576 becomes "1M".
    if (value >= 1000000000) {
        value /= 1000000000;
        suffix = "B";
    } else if (value >= 1000000) {
        value /= 1000000;
        suffix = "M";
    } else if (value >= 1000) {
        value /= 1000;
        suffix = "K";
    }
    // Keeps the last byte free for the terminator, whatever the digits and suffix take up.
    char* end = out + size - 1;
    auto [ptr, ec] = std::to_chars(out, end, value);
    if (ec != std::errc()) {
        ptr = out;
    }
    for (const char* s = suffix; *s && ptr < end; ++s) {
        *ptr++ = *s;
    }
    *ptr = '\0';
}

// Wipes what a reused dot's earlier life left behind: tweens, merge goal, rotation, scale and
// overlays. Level, wait and goal position are not reset here; UpdateNumLevel and UpdatePos set
// them.
void Dot::Shown() {
    auto& engine = engine::Engine::Current();
    engine::SceneObject& self = Object();
    engine.tweens.Kill(self);
    if (waveDot) {
        engine.tweens.Kill(waveDot->Object());
    }
    mvToDead = false;
    mvToTarget = nullptr;
    self.localRotation = 0;
    if (owner) {
        self.SetSize({owner->PieceCellWidth(), owner->PieceCellWidth()});
    }
    self.localScale = {1, 1};
    self.SetSiblingIndex(1);
    if (owner && !subscribed_) {
        owner->PieceUpdates().Add(this, kUpdateTag, [this](float tim) { InvokeUpdate(tim); });
        // The checks share one flag that a dot can only turn false, so a single moving dot is
        // enough to report the board as not at rest, in whatever order they run.
        owner->PieceRestChecks().Add(this, kUpdateTag,
                                     [this](bool& atRest) { atRest = atRest && AtRest(); });
        subscribed_ = true;
    }
    if (waveDot) {
        waveDot->Object().SetActive(false);
    }
    if (warnDot) {
        warnDot->SetActive(false);
    }
    shakeTargertZ = 0;
}

void Dot::Hidden() {
    if (owner && subscribed_) {
        // Removal needs the same owner and tag that Shown subscribed with.
        owner->PieceUpdates().Remove(this, kUpdateTag);
        owner->PieceRestChecks().Remove(this, kUpdateTag);
    }
    subscribed_ = false;
}
