#pragma once
// Turns the pointer (mouse on the desktop, the first touch on the phones) into began, moved
// and finished events for one registered handler. The board polls it once per frame.

#include <functional>

#include "engine/Component.h"
#include "engine/Math.h"

enum class TouchBaseType { TouchBegan = 0, TouchMove = 1, TouchFinished = 2 };
enum class ArrowType { Null = 0, Up = 1, Right = 2, Down = 3, Left = 4 };

class TouchBase : public engine::Component {
public:
    using OnTouched =
        std::function<void(int index, TouchBaseType touchType, engine::Vec3 touchPos)>;
    using OnLongTap = std::function<void(TouchBaseType touchType, engine::Vec3 touchPos)>;
    using OnGesture =
        std::function<void(TouchBaseType touchType, ArrowType arrowType, engine::Vec3 touchPos)>;

    OnTouched onTouched;
    OnLongTap onLongTap;
    OnGesture onGesture;
    bool touchStarted = false;

    void RegistTouchFunc(OnTouched callFunc) { onTouched = std::move(callFunc); }
    void RegistLongTapFunc(OnLongTap callFunc) { onLongTap = std::move(callFunc); }
    void RegistArrowTapFunc(OnGesture callFunc) { onGesture = std::move(callFunc); }
    // Polls the input once and raises at most one touch event.
    void InvokeUpdate(float timDelta);

protected:
    void ActiveOnTouched(int index, TouchBaseType touchType, engine::Vec3 point);
    void ActiveOnLongTap(TouchBaseType touchType, engine::Vec3 point);
    void ActiveOnGesture(TouchBaseType touchType, ArrowType arrowType, engine::Vec3 touchPos);
};
