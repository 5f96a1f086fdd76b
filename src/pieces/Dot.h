#pragma once
// The numbered piece in one cell of the board: shows its value, takes its level's colour,
// glides to its cell, and plays the small animations of play (grow in, shrink away, pulse,
// wobble, touch wave). The board decides everything; a dot only carries it out.

#include <cstdint>

#include "engine/Math.h"
#include "pieces/Widget.h"

namespace engine {
class Image;
class Label;
class SceneObject;
}  // namespace engine

class Dot : public Widget {
public:
    // Parts of the template "prefabs/dot".
    engine::Image* waveDot = nullptr;        // the ring of the touch wave, on a child object
    engine::Image* imgDot = nullptr;         // the disc, in the level colour
    engine::Label* labDot = nullptr;         // the value
    engine::SceneObject* warnDot = nullptr;  // the overlay shown while waiting for a removal

    int32_t numberLevel = 0;
    int64_t number = 0;
    // While set, the dot follows this dot's rectangle and is recycled on arrival (a merge).
    engine::SceneObject* mvToTarget = nullptr;
    float waitTim = 0;
    engine::Vec2 targetPos{0, 0};
    float smoothTime = 0.16f;
    engine::Vec2 velocity{0, 0};
    float shakeTargertZ = 0;
    bool mvToDead = false;

    void UpdateNumLevel(int newNumLevel);
    void UpdatePos(float waitTim, engine::SceneObject* mvToTarget, bool isMvToDead);
    // Not moving and not about to: no wait, no goal to glide to, nothing to merge into.
    bool AtRest() const;
    void PlayBornScale(float delayTim);
    void PlayGoneScale(float delayTim);
    void PlayTipScale(float delayTim, bool needLoop, float scaleSize);
    void PlayWarningShake();
    void StopTip();
    void PlayWave(float delayTim);
    void LowSiblingIndex();
    void Clear(bool isRemove) override;
    void InvokeUpdate(float tim) override;

    // Tween callbacks.
    void GoneScaleEnd();
    void WaveUpdate(float v);
    void WaveEnd();

    // The label text of a value: plain digits up to 999, then K, M and B, truncated.
    static void FormatNumber(int64_t number, char* out, size_t size);

protected:
    void Shown() override;
    void Hidden() override;

private:
    // Whether InvokeUpdate is on the board's frame notification, so it is never there twice.
    bool subscribed_ = false;
};
