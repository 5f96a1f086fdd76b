#pragma once
// What a drawing back end implements: a frame of images and labels placed by the scene walk.
// The walk (DrawScene) belongs to the engine; the back end only draws what it is handed.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Graphic;
class Image;
class Label;
class Scene;
class SceneObject;

// Where an element lands on the screen: its centre and size in pixels, its rotation in degrees
// (clockwise on screen) and its opacity.
struct Quad {
    Vec2 center;
    Vec2 size;
    float angle = 0;
    float alpha = 1;
    // The objects' scale along the way from the canvas (1 for an unscaled element), so a label
    // renders its text at its own size and stretches it while it is animated.
    Vec2 scale{1, 1};
};

// A rectangle of whole pixels, columns x0 to x1 and rows y0 to y1, the ends excluded.
struct PixelRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    int64_t Area() const {
        return Empty() ? 0 : static_cast<int64_t>(x1 - x0) * static_cast<int64_t>(y1 - y0);
    }
    // The least rectangle holding both.
    void Add(const PixelRect& o);
    // What of it lies within `o`.
    void Clip(const PixelRect& o);
    // The pixels a rectangle of `size` centred on `center` and turned by `degrees` may touch,
    // with a pixel to spare on each side for the rounding and smoothing of its edges.
    static PixelRect Around(Vec2 center, Vec2 size, float degrees);
    bool operator==(const PixelRect&) const = default;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // The size of the frame in pixels.
    virtual void OutputSize(int& width, int& height) const = 0;
    virtual void Begin(Color clear) = 0;
    virtual void DrawImage(const Image& image, const Quad& quad) = 0;
    // `pixelsPerUnit` turns the label's font size (canvas units) into pixels.
    virtual void DrawLabel(const Label& label, const Quad& quad, float pixelsPerUnit) = 0;
    // Presents the frame (a window) or does nothing (an off-screen target).
    virtual void End() = 0;
    // Writes the frame drawn since Begin as a PNG, before it is presented; false on failure.
    virtual bool SavePng(const std::string& path) = 0;
    // The same, but the file may be written after this returns (encoding a PNG takes longer
    // than a frame); the file appears whole or not at all. False when the frame cannot be read.
    virtual bool SavePngInBackground(const std::string& path) { return SavePng(path); }
    // How many visible characters of `label` its font has no glyph for; -1 when this renderer
    // cannot tell.
    virtual int MissingGlyphs(const Label& /*label*/) { return -1; }
    // False when the frame just drawn showed something in a passing form that the next frame
    // of the same scene would draw differently (a picture stretched while its size settles).
    virtual bool Settled() const { return true; }

    // A renderer that keeps its picture from one frame to the next (SDL's software renderer
    // draws into memory of its own) can draw a frame over the last within an area only: the
    // frame's elements are clipped to it, and only it is presented. The area must hold every
    // pixel where the two frames may differ. Others draw every frame whole.
    virtual bool KeepsPicture() const { return false; }
    // The next frame, Begin to End, draws and presents only within `area`.
    virtual void LimitNextFrame(const PixelRect& /*area*/) {}
    // The pixels drawing an element at this placement may touch, asked before it is drawn (a
    // label's changed text is rendered for it); and those each element of the last frame
    // drawn touched, one an element in drawing order. Only a renderer that keeps its picture
    // answers.
    virtual PixelRect ImageBounds(const Image& /*image*/, const Quad& /*quad*/) { return {}; }
    virtual PixelRect LabelBounds(const Label& /*label*/, const Quad& /*quad*/,
                                  float /*pixelsPerUnit*/) {
        return {};
    }
    virtual const std::vector<PixelRect>* DrawnBounds() const { return nullptr; }

    // Making ready ahead of use what an element will need when it is first drawn at this
    // placement, without drawing it (a panel not yet shown). A back end without caches does
    // nothing. PrepareLabel returns whether it did work (rendered text).
    virtual void PrepareImage(const Image& /*image*/, const Quad& /*quad*/) {}
    virtual bool PrepareLabel(const Label& /*label*/, const Quad& /*quad*/,
                              float /*pixelsPerUnit*/) {
        return false;
    }
    // Takes in up to `most` of the pictures made ahead in the background.
    virtual void CollectPrepared(int /*most*/) {}
    virtual bool PreparingPictures() const { return false; }
};

// Begins a frame and walks the shown tree in drawing order, handing every image and label to
// the renderer. The caller captures and ends the frame.
void DrawScene(Scene& scene, Renderer& renderer, Color clear);

// Walks the whole tree, shown or not, as it would be placed if shown, and asks the renderer to
// prepare every image and label. Labels are rendered until `seconds` have passed; returns false
// when some are left for a later call.
bool PrepareScene(Scene& scene, Renderer& renderer, double seconds);

}  // namespace engine

namespace engine {

// What the walk of DrawScene would draw, in the same order and places, without drawing: for
// scripted runs and tests that read what a player sees.
using DrawnVisitor = std::function<void(const SceneObject&, const Graphic&, const Quad&)>;
void VisitDrawn(Scene& scene, const DrawnVisitor& visit);

}  // namespace engine
