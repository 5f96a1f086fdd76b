/*
 * Finds what lies under a point and turns a frame's pointer events into presses and releases of
 * controls. SetTarget and Forget keep the list that HitTest searches, and both Process and
 * IsPointerOverControl rest on that search. Process remembers the pressed control from Down to Up,
 * across frames if need be. The list and the pressed control are plain pointers, so Forget must
 * run before an object goes.
 */
#include "engine/EventSystem.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/Controls.h"
#include "engine/Input.h"
#include "engine/Scene.h"

namespace engine {

namespace {

// True when `a` is drawn after `b` (drawing order is the tree's pre-order).
bool DrawnAfter(const SceneObject* a, const SceneObject* b) {
    if (a->IsDescendantOf(b)) {
        return true;
    }
    if (b->IsDescendantOf(a)) {
        return false;
    }
    // Climb to the children of the closest common ancestor and compare their places.
    for (const SceneObject* pa = a; pa; pa = pa->Parent()) {
        for (const SceneObject* pb = b; pb; pb = pb->Parent()) {
            // The first pair to share a parent decides: a under child 5 and b under child 2 gives
            // true. Separate trees share none and give false.
            if (pa->Parent() && pa->Parent() == pb->Parent()) {
                return pa->SiblingIndex() > pb->SiblingIndex();
            }
        }
    }
    return false;
}

bool Contains(const SceneObject& o, Vec2 canvasPt) {
    Affine2 inv;
    // A transform with no inverse, such as a zero scale, covers no area and cannot be hit.
    if (!o.LocalToCanvas().Inverse(inv)) {
        return false;
    }
    Vec2 p = inv.Apply(canvasPt);
    Vec2 size = o.Size();
    // The pivot is the local origin: a size of 100 by 40 with pivot (0.5, 0.5) spans -50..50 and
    // -20..20, edges included.
    Vec2 min = size * o.pivot * -1.0f;
    Vec2 max = min + size;
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
}

Control* ControlOf(SceneObject* o) {
    for (; o; o = o->Parent()) {
        if (auto* c = o->GetComponent<Control>()) {
            return c;
        }
    }
    return nullptr;
}

}  // namespace

void EventSystem::SetTarget(SceneObject& object, bool on) {
    auto it = std::find(targets_.begin(), targets_.end(), &object);
    if (on && it == targets_.end()) {
        targets_.push_back(&object);
    } else if (!on && it != targets_.end()) {
        targets_.erase(it);
    }
}

SceneObject* EventSystem::HitTest(Vec2 screenPx) const {
    Canvas* canvas = scene_.GetCanvas();
    if (!canvas) {
        return nullptr;
    }
    Vec2 pt = canvas->ScreenToCanvas(screenPx);
    SceneObject* top = nullptr;
    for (SceneObject* o : targets_) {
        if (!o->ActiveInHierarchy() || !Contains(*o, pt)) {
            continue;
        }
        if (!top || DrawnAfter(o, top)) {
            top = o;
        }
    }
    return top;
}

void EventSystem::Process(const Input& input) {
    for (const PointerEvent& e : input.PointerEvents()) {
        if (e.type == PointerEvent::Type::Down) {
            if (pressed_) {
                pressed_->Release(false);
                pressed_ = nullptr;
            }
            Control* c = ControlOf(HitTest(e.position));
            // A control that refuses the press still blocks it, since nothing beneath the topmost
            // target is tried.
            if (c && c->interactable && c->IsActive()) {
                pressed_ = c;
                c->Press();
            }
        } else if (e.type == PointerEvent::Type::Up && pressed_) {
            Control* c = pressed_;
            pressed_ = nullptr;
            // Controls are compared, not objects, so letting go over another child of the same
            // control counts as inside.
            bool inside = ControlOf(HitTest(e.position)) == c;
            c->Release(inside);
        }
    }
    if (pressed_ && !pressed_->IsActive()) {
        pressed_ = nullptr;
    }
}

bool EventSystem::IsPointerOverControl(const Input& input, int64_t frame) {
    Vec2 pos = input.MousePosition().XY();
    if (frame == cachedFrame_ && pos == cachedPos_) {
        return cachedOver_;
    }
    cachedFrame_ = frame;
    cachedPos_ = pos;
    cachedOver_ = HitTest(pos) != nullptr;
    return cachedOver_;
}

// The subtree goes too; it is found through parent links, so call this while they still stand.
void EventSystem::Forget(const SceneObject& object) {
    if (pressed_ &&
        (&pressed_->Object() == &object || pressed_->Object().IsDescendantOf(&object))) {
        pressed_ = nullptr;
    }
    std::erase_if(targets_,
                  [&](SceneObject* o) { return o == &object || o->IsDescendantOf(&object); });
    cachedFrame_ = -1;
}

}  // namespace engine
