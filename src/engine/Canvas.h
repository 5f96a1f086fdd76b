#pragma once
// The user-interface canvas on the scene's root: 720 units wide, as tall as the window's aspect
// gives but never less than a 9:16 portrait (a wider window shows the canvas with bars at the
// sides), and the mapping between window pixels (origin top left, y down) and canvas units
// (origin at the centre, y up).

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class SceneObject;

class Canvas : public Component {
public:
    static constexpr float kReferenceWidth = 720;
    static constexpr float kMinAspect = 16.0f / 9.0f;  // height over width

    // The window (or capture) size in pixels; updates the canvas rectangle.
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return screenW_; }
    int ScreenHeight() const { return screenH_; }
    Vec2 CanvasSize() const { return size_; }
    // Pixels per canvas unit.
    float Scale() const { return scale_; }
    // Top-left pixel of the canvas inside the window.
    Vec2 Offset() const { return offset_; }

    Vec2 ScreenToCanvas(Vec2 px) const;
    Vec2 CanvasToScreen(Vec2 c) const;
    // A screen point in the local space of `rect` (origin at its pivot); false when the object
    // has a degenerate transform.
    bool ScreenPointToLocal(const SceneObject& rect, Vec2 px, Vec2& local) const;
    // The screen point of a point in the local space of `rect`.
    Vec2 LocalToScreen(const SceneObject& rect, Vec2 local) const;

private:
    int screenW_ = 0;
    int screenH_ = 0;
    Vec2 size_{kReferenceWidth, kReferenceWidth* kMinAspect};
    float scale_ = 1;
    Vec2 offset_{0, 0};
};

}  // namespace engine
