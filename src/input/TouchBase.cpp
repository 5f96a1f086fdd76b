/*
 * Polls the engine's input and passes what it finds to the registered handler as began, move and
 * finished. The mouse has no phases of its own here, so touchStarted carries the press from one
 * poll to the next; a touch brings its phase with it and leaves that flag alone.
 */
#include "input/TouchBase.h"

#include "engine/Engine.h"

void TouchBase::InvokeUpdate(float /*timDelta*/) {
    engine::Engine& engine = engine::Engine::Current();
    const engine::Input& input = engine.input;
    // The desktop plays the development editor's part and reads the pointer; the phones, and
    // the browser on a touch screen, read their first touch.
    if (engine.platform.IsEditor() && !engine.platform.touchScreen) {
        // Over a control nothing is raised and touchStarted keeps its value. A press that began on
        // a control and is dragged off it therefore reaches the handler as a move, with no began
        // before it.
        if (engine.IsPointerOverControl()) {
            return;
        }
        if (input.GetMouseButton()) {
            touchStarted = true;
            TouchBaseType type =
                input.GetMouseButtonDown() ? TouchBaseType::TouchBegan : TouchBaseType::TouchMove;
            ActiveOnTouched(0, type, input.MousePosition());
        } else if (touchStarted) {
            // Clearing the flag makes the finish come once per press; later polls with the button
            // up raise nothing.
            touchStarted = false;
            ActiveOnTouched(0, TouchBaseType::TouchFinished, input.MousePosition());
        }
        return;
    }
    if (input.TouchCount() == 0) {
        return;
    }
    const engine::Touch& touch = input.GetTouch(0);
    engine::Vec3 point{touch.position.x, touch.position.y, 0};
    switch (touch.phase) {
        case engine::TouchPhase::Began:
            ActiveOnTouched(0, TouchBaseType::TouchBegan, point);
            break;
        case engine::TouchPhase::Moved:
            ActiveOnTouched(0, TouchBaseType::TouchMove, point);
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled:
            ActiveOnTouched(0, TouchBaseType::TouchFinished, point);
            break;
        // A resting finger raises nothing, whereas a held mouse button raises a move on each poll.
        case engine::TouchPhase::Stationary:
            break;
    }
}

void TouchBase::ActiveOnTouched(int index, TouchBaseType touchType, engine::Vec3 point) {
    if (onTouched) {
        onTouched(index, touchType, point);
    }
}

void TouchBase::ActiveOnLongTap(TouchBaseType touchType, engine::Vec3 point) {
    if (onLongTap) {
        onLongTap(touchType, point);
    }
}

void TouchBase::ActiveOnGesture(TouchBaseType touchType, ArrowType arrowType,
                                engine::Vec3 touchPos) {
    if (onGesture) {
        onGesture(touchType, arrowType, touchPos);
    }
}
