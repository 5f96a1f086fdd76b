#pragma once
// What the drawing back ends share: where an image or a label goes and what size of picture or
// text it needs, so that a back end only makes and draws its pictures and texts. An image's
// picture is made at its nominal size (without the scaling of animations) and drawn at its
// placement's size, an SVG picture fitted to its own aspect when the image keeps it; a label's
// text is rendered for its box in pixels and placed in the box by its alignment.

#include <string>
#include <unordered_map>

#include "engine/RenderCache.h"
#include "engine/Renderer.h"

namespace engine {

class Resources;
struct Sprite;

class LayoutRenderer : public Renderer {
public:
    PixelRect ImageBounds(const Image& image, const Quad& quad) final;
    PixelRect LabelBounds(const Label& label, const Quad& quad, float pixelsPerUnit) final;

protected:
    explicit LayoutRenderer(const Resources& resources) : assets_(resources) {}

    // A label's box in whole pixels (without the scaling of animations), its font size in
    // pixels and the least size it may shrink to (never above the size).
    struct LabelBox {
        int width = 1;
        int height = 1;
        int pixels = 1;
        int minPixels = 1;
    };

    // The width over height of an SVG sprite's picture, from its viewBox (1 without one); each
    // file is read once.
    float Aspect(const Sprite& sprite);
    // The size of the picture an image needs (without the scaling of animations) and, when
    // asked, the size it is drawn at, after fitting an SVG picture's aspect.
    Vec2 NominalSize(const Image& image, const Sprite& sprite, const Quad& quad, Vec2* drawSize);
    static LabelBox BoxOf(const Label& label, const Quad& quad, float pixelsPerUnit);
    // Where a label's text, rendered `textWidth` x `textHeight` pixels for a box of `boxWidth` x
    // `boxHeight`, is drawn: its centre and size.
    static void PlaceText(const Label& label, const Quad& quad, int boxWidth, int boxHeight,
                          int textWidth, int textHeight, Vec2& center, Vec2& size);
    // Where a label's text goes: the back end's cache of its rendered text (rendered again if
    // its text or look changed), the centre and the size it is drawn at. Null when the label
    // has no text to draw.
    virtual RenderCache* PlaceLabel(const Label& label, const Quad& quad, float pixelsPerUnit,
                                    Vec2& center, Vec2& size) = 0;

private:
    const Resources& assets_;
    std::unordered_map<std::string, float> aspects_;
};

}  // namespace engine
