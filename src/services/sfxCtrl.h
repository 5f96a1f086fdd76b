#pragma once
// One playing sound effect: plays its clip once when its object starts and takes the object away
// after twice the clip's length. Effect objects are kept for reuse rather than destroyed.

#include <algorithm>

#include "engine/Audio.h"
#include "engine/Component.h"

class sfxCtrl : public engine::Component {
public:
    engine::AudioClipPtr sfx;
    float totalTime = 0;
    float curTime = 0;

protected:
    void Shown() override;
    void Update(float dt) override;
    bool WantsUpdate() const override { return true; }
    // Until the effect has played.
    double StillFor() const override { return std::max(0.0f, totalTime - curTime); }

private:
    void Finish();
    engine::AudioSource* source_ = nullptr;
};
