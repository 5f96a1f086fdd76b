/*
 * Fits a canvas 720 units wide into the window and converts points between the two spaces.
 * SetScreenSize derives the size, scale and offset together, and both conversions read them, so it
 * must run again whenever the window size changes. The object-level methods chain a conversion
 * with the object's own transform.
 */
#include "engine/Canvas.h"

#include <algorithm>

#include "engine/SceneObject.h"

namespace engine {

void Canvas::SetScreenSize(int width, int height) {
    screenW_ = std::max(1, width);
    screenH_ = std::max(1, height);
    float w = static_cast<float>(screenW_);
    float h = static_cast<float>(screenH_);
    // A 1920 by 1080 window gives canvasH 1280, scale 0.84375 and bars of 656.25 pixels at each
    // side.
    float canvasH = std::max(kReferenceWidth * h / w, kReferenceWidth * kMinAspect);
    size_ = {kReferenceWidth, canvasH};
    scale_ = std::min(w / kReferenceWidth, h / canvasH);
    offset_ = {(w - kReferenceWidth * scale_) * 0.5f, (h - canvasH * scale_) * 0.5f};
    SceneObject& root = Object();
    root.anchorMin = root.anchorMax = {0.5f, 0.5f};
    root.pivot = {0.5f, 0.5f};
    root.sizeDelta = size_;
}

Vec2 Canvas::ScreenToCanvas(Vec2 px) const {
    return {(px.x - offset_.x) / scale_ - size_.x * 0.5f,
            size_.y * 0.5f - (px.y - offset_.y) / scale_};
}

Vec2 Canvas::CanvasToScreen(Vec2 c) const {
    return {offset_.x + (c.x + size_.x * 0.5f) * scale_,
            offset_.y + (size_.y * 0.5f - c.y) * scale_};
}

bool Canvas::ScreenPointToLocal(const SceneObject& rect, Vec2 px, Vec2& local) const {
    Affine2 inv;
    if (!rect.LocalToCanvas().Inverse(inv)) {
        return false;
    }
    local = inv.Apply(ScreenToCanvas(px));
    return true;
}

Vec2 Canvas::LocalToScreen(const SceneObject& rect, Vec2 local) const {
    return CanvasToScreen(rect.LocalToCanvas().Apply(local));
}

}  // namespace engine
