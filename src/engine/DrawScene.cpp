#include "engine/Canvas.h"
#include "engine/Graphic.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace engine {

namespace {

struct Walker {
    Renderer& renderer;
    const Canvas& canvas;

    void Draw(const SceneObject& o, const Affine2& toCanvas, float alpha) {
        for (const auto& c : o.Components()) {
            if (auto* img = dynamic_cast<const Image*>(c.get())) {
                if (img->color.a * alpha > 0.001f) {
                    renderer.DrawImage(*img, Place(o, toCanvas, alpha));
                }
            } else if (auto* lab = dynamic_cast<const Label*>(c.get())) {
                if (lab->color.a * alpha > 0.001f && !lab->Text().empty()) {
                    renderer.DrawLabel(*lab, Place(o, toCanvas, alpha), canvas.Scale());
                }
            }
        }
        for (const auto& childPtr : o.Children()) {
            const SceneObject& child = *childPtr;
            if (!child.ActiveSelf()) {
                continue;
            }
            float a = alpha * child.alpha;
            if (a <= 0.001f) {
                continue;
            }
            Affine2 m = toCanvas *
                        Affine2::Trs(child.LocalPosition(), child.localRotation, child.localScale);
            Draw(child, m, a);
        }
    }

    Quad Place(const SceneObject& o, const Affine2& toCanvas, float alpha) const {
        Vec2 size = o.Size();
        // The rectangle's centre in its own space, offset from the pivot.
        Vec2 center = size * (Vec2{0.5f, 0.5f} - o.pivot);
        Quad q;
        q.center = canvas.CanvasToScreen(toCanvas.Apply(center));
        float s = canvas.Scale();
        q.size = {size.x * toCanvas.ScaleX() * s, size.y * toCanvas.ScaleY() * s};
        q.angle = -toCanvas.RotationDegrees();
        q.alpha = alpha;
        q.scale = {toCanvas.ScaleX(), toCanvas.ScaleY()};
        return q;
    }
};

}  // namespace

void DrawScene(Scene& scene, Renderer& renderer, Color clear) {
    renderer.Begin(clear);
    if (const Canvas* canvas = scene.GetCanvas()) {
        Walker w{renderer, *canvas};
        w.Draw(scene.Root(), Affine2{}, scene.Root().alpha);
    }
}

}  // namespace engine
