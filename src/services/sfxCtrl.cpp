/*
 * Each showing restarts the clock and plays the clip; Update counts up to the total and then
 * deactivates the object through Finish.
 */
#include "services/sfxCtrl.h"

#include "engine/SceneObject.h"
#include "services/AudioSystem.h"

void sfxCtrl::Shown() {
    curTime = 0;
    totalTime = 0;
    if (!sfx) {
        // An effect without a clip plays nothing and goes at once.
        Finish();
        return;
    }
    // A reused object keeps the source from its first showing, so sources don't pile up on it.
    if (!source_) {
        source_ = &Object().AddComponent<engine::AudioSource>();
    }
    source_->clip = sfx;
    totalTime = 2 * sfx->length;
    source_->Play();
}

void sfxCtrl::Update(float dt) {
    curTime += dt;
    if (curTime >= totalTime) {
        Finish();
    }
}

void sfxCtrl::Finish() {
    AudioSystem::RemoveEffect(&Object());
    Object().SetActive(false);
}
