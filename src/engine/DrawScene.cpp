/*
 * Turns the scene tree into placed quads and keeps the pixel rectangles used to bound them. Walker
 * descends from the root, multiplying transforms and alphas, and passes what is visible to a sink:
 * DrawScene's sink paints it, VisitDrawn's reports the same items to a callback. PrepareScene has
 * its own walk, which ignores visibility but shares Walker's placement, so the renderer prepares
 * at the size it will later draw.
 */
#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/Graphic.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace engine {

void PixelRect::Add(const PixelRect& o) {
    // Empty rectangles are left out on either side, because their coordinates would otherwise
    // stretch the union.
    if (o.Empty()) {
        return;
    }
    if (Empty()) {
        *this = o;
        return;
    }
    x0 = std::min(x0, o.x0);
    y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1);
    y1 = std::max(y1, o.y1);
}

void PixelRect::Clip(const PixelRect& o) {
    x0 = std::max(x0, o.x0);
    y0 = std::max(y0, o.y0);
    x1 = std::min(x1, o.x1);
    y1 = std::min(y1, o.y1);
    // Rectangles that do not meet leave crossed edges, such as x0 = 50 with x1 = 40; all such
    // results become the same default value.
    if (Empty()) {
        *this = {};
    }
}

PixelRect PixelRect::Around(Vec2 center, Vec2 size, float degrees) {
    float rad = degrees * 0.017453292f;
    float c = std::fabs(std::cos(rad));
    float s = std::fabs(std::sin(rad));
    float w = std::fabs(size.x);
    float h = std::fabs(size.y);
    // Half the extents of the upright box around the turned rectangle: 100 by 20 gives 50 and 10
    // unturned, and about 10 and 50 at 90 degrees. The result is rounded outwards and widened by
    // one more pixel on each side.
    float hx = (w * c + h * s) * 0.5f;
    float hy = (w * s + h * c) * 0.5f;
    // Far beyond any screen: clamped, so that the conversion stays defined.
    auto whole = [](float v) { return static_cast<int>(std::clamp(v, -1e8f, 1e8f)); };
    return {whole(std::floor(center.x - hx)) - 1, whole(std::floor(center.y - hy)) - 1,
            whole(std::ceil(center.x + hx)) + 1, whole(std::ceil(center.y + hy)) + 1};
}

namespace {

// Walks the shown tree in drawing order and hands each visible image and label, placed on the
// screen, to the sink.
template <typename Sink>
struct Walker {
    Sink& sink;
    const Canvas& canvas;

    // The matrix and alpha passed in already include this object's own, so the caller applies
    // them. Components are drawn before children, and children in list order, which puts a parent
    // behind its children and later siblings on top.
    void Draw(const SceneObject& o, const Affine2& toCanvas, float alpha) {
        for (const auto& c : o.Components()) {
            const Graphic* g = c->AsGraphic();
            if (!g) {
                continue;
            }
            if (!g->IsLabel()) {
                auto* img = static_cast<const Image*>(g);
                if (img->color.a * alpha > 0.001f) {
                    sink.Image(o, *img, Place(o, toCanvas, alpha));
                }
            } else {
                auto* lab = static_cast<const Label*>(g);
                if (lab->color.a * alpha > 0.001f && !lab->Text().empty()) {
                    sink.Label(o, *lab, Place(o, toCanvas, alpha), canvas.Scale());
                }
            }
        }
        for (const auto& childPtr : o.Children()) {
            const SceneObject& child = *childPtr;
            if (!child.ActiveSelf()) {
                continue;
            }
            // Alpha multiplies down the tree: 0.5 under 0.5 draws at 0.25. A product of 0.001 or
            // less drops the whole subtree, not just this child.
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
        // An object of 100 by 40 with pivot (0, 0.5) has its centre at (50, 0) before the
        // transform.
        q.center = canvas.CanvasToScreen(toCanvas.Apply(center));
        float s = canvas.Scale();
        q.size = {size.x * toCanvas.ScaleX() * s, size.y * toCanvas.ScaleY() * s};
        // Canvas y points up and screen y down, so the same turn has the opposite sign on the
        // screen.
        q.angle = -toCanvas.RotationDegrees();
        q.alpha = alpha;
        q.scale = {toCanvas.ScaleX(), toCanvas.ScaleY()};
        return q;
    }
};

struct RendererSink {
    Renderer& renderer;
    // The method name hides the type Image inside this struct, hence the qualified engine::Image.
    void Image(const SceneObject&, const engine::Image& img, const Quad& q) {
        renderer.DrawImage(img, q);
    }
    void Label(const SceneObject&, const engine::Label& lab, const Quad& q, float scale) {
        renderer.DrawLabel(lab, q, scale);
    }
};

struct VisitorSink {
    const DrawnVisitor& visit;
    void Image(const SceneObject& o, const engine::Image& img, const Quad& q) { visit(o, img, q); }
    void Label(const SceneObject& o, const engine::Label& lab, const Quad& q, float) {
        visit(o, lab, q);
    }
};

// The same placement as the drawing walk, over every object whether shown or not.
struct Preparer {
    // Used for Place and its sink only; its Draw would skip the hidden objects this walk is for.
    Walker<RendererSink> placer;
    double deadline;
    bool complete = true;

    void Visit(const SceneObject& o, const Affine2& toCanvas) {
        for (const auto& c : o.Components()) {
            const Graphic* g = c->AsGraphic();
            if (!g) {
                continue;
            }
            // Full alpha, so an object that is faded out now is still prepared.
            Quad q = placer.Place(o, toCanvas, 1);
            if (!g->IsLabel()) {
                placer.sink.renderer.PrepareImage(*static_cast<const Image*>(g), q);
            } else if (const auto* lab = static_cast<const Label*>(g); !lab->Text().empty()) {
                // The time is checked before each label, so the last one started may overrun the
                // deadline. After that the remaining labels are skipped, but the walk goes on and
                // images are still handed over.
                if (!complete || Seconds() > deadline) {
                    complete = false;
                } else {
                    placer.sink.renderer.PrepareLabel(*lab, q, placer.canvas.Scale());
                }
            }
        }
        for (const auto& child : o.Children()) {
            Visit(*child, toCanvas * Affine2::Trs(child->LocalPosition(), child->localRotation,
                                                  child->localScale));
        }
    }

    static double Seconds() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

}  // namespace

// Returns false when the time ran out before every label was prepared; the next call starts again
// from the root. Without a canvas there is nothing to prepare, which counts as complete.
bool PrepareScene(Scene& scene, Renderer& renderer, double seconds) {
    const Canvas* canvas = scene.GetCanvas();
    if (!canvas) {
        return true;
    }
    RendererSink sink{renderer};
    Preparer p{Walker<RendererSink>{sink, *canvas}, Preparer::Seconds() + seconds};
    p.Visit(scene.Root(), Affine2{});
    return p.complete;
}

void DrawScene(Scene& scene, Renderer& renderer, Color clear) {
    // Begin runs even without a canvas, so the renderer still receives the clear colour.
    renderer.Begin(clear);
    if (const Canvas* canvas = scene.GetCanvas()) {
        RendererSink sink{renderer};
        Walker<RendererSink> w{sink, *canvas};
        // Draw applies alpha only to children, so the root's own is passed in. The identity matrix
        // makes the root's space the canvas space.
        w.Draw(scene.Root(), Affine2{}, scene.Root().alpha);
    }
}

void VisitDrawn(Scene& scene, const DrawnVisitor& visit) {
    if (const Canvas* canvas = scene.GetCanvas()) {
        VisitorSink sink{visit};
        Walker<VisitorSink> w{sink, *canvas};
        w.Draw(scene.Root(), Affine2{}, scene.Root().alpha);
    }
}

}  // namespace engine
