#pragma once
// Watches for the back key (Escape, or the phone's back key) and tells every subscribed panel,
// once per press, in the order they subscribed.

#include "engine/CallbackList.h"
#include "engine/Component.h"

class KeyBoardListener : public engine::Component {
public:
    using OnBackKeyEvent = engine::CallbackList<>;
    OnBackKeyEvent onBackKeyEvent;

protected:
    void Update(float dt) override;
    bool WantsUpdate() const override { return true; }
    // Only the back key, which is input, wakes it.
    double StillFor() const override { return kStillForever; }
};
