#pragma once
// What a drawing back end implements: a frame of images and labels placed by the scene walk.
// The walk (DrawScene) belongs to the engine; the back end only draws what it is handed.

#include <string>

#include "engine/Math.h"

namespace engine {

class Image;
class Label;
class Scene;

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
};

// Begins a frame and walks the shown tree in drawing order, handing every image and label to
// the renderer. The caller captures and ends the frame.
void DrawScene(Scene& scene, Renderer& renderer, Color clear);

}  // namespace engine
