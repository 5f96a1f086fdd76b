/*
 * Runs the press state of a control: Press saves the scale and shrinks the object, Release
 * restores it and may end in Click. Hiding a pressed control restores the scale without calling
 * onPointerUp or Click.
 */
#include "engine/Controls.h"

#include "engine/SceneObject.h"

namespace engine {

namespace {
// A pressed control shrinks a little, so a press is seen as well as heard.
constexpr float kPressedScale = 0.94f;
}  // namespace

void Control::Press() {
    if (pressed_) {
        return;
    }
    pressed_ = true;
    restScale_ = Object().localScale.x;
    Object().localScale = Vec2{restScale_, restScale_} * kPressedScale;
    if (onPointerDown) {
        // The copy stays valid if the handler replaces onPointerDown.
        auto f = onPointerDown;
        f();
    }
}

void Control::Release(bool inside) {
    if (!pressed_) {
        return;
    }
    pressed_ = false;
    Object().localScale = {restScale_, restScale_};
    if (onPointerUp) {
        auto f = onPointerUp;
        f();
    }
    // Tested after onPointerUp, whose handler may have disabled or hidden the control.
    if (inside && interactable && IsActive()) {
        Click();
    }
}

void Control::Created() {
    Object().SetRaycastTarget(true);
}

void Control::Hidden() {
    if (pressed_) {
        pressed_ = false;
        Object().localScale = {restScale_, restScale_};
    }
}

}  // namespace engine
