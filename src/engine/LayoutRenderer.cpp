/*
 * Turns an element's quad into the sizes and positions a back end draws with. A quad's size
 * already includes its scale, so the code divides the scale out to find the size to make a picture
 * or text at, and keeps it in the size drawn. ImageBounds takes its size from NominalSize, while
 * LabelBounds relies on the back end's PlaceLabel. Aspects are remembered under the sprite's path
 * after the first lookup.
 */
#include "engine/LayoutRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/File.h"
#include "engine/Graphic.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"

namespace engine {

namespace {

// The width over height of an SVG picture, from the viewBox in its first 4 KiB; 1 without one.
float SvgAspect(const std::string& path) {
    std::string head = File::ReadHead(path, 4096);
    size_t vb = head.find("viewBox=\"");
    if (vb == std::string::npos) {
        return 1;
    }
    // x, y, width and height, apart by white space.
    float box[4];
    // Nine characters on, just past the opening quote of the attribute.
    const char* at = head.c_str() + vb + 9;
    for (float& v : box) {
        char* end = nullptr;
        v = std::strtof(at, &end);
        // Nothing was read, so the box has fewer than four usable numbers and the picture counts
        // as square.
        if (end == at) {
            return 1;
        }
        at = end;
    }
    // "0 0 200 100" gives 2; a height of zero or less gives 1 instead of a division by it.
    return box[3] > 0 ? box[2] / box[3] : 1;
}

}  // namespace

float LayoutRenderer::Aspect(const Sprite& sprite) {
    auto it = aspects_.find(sprite.path);
    if (it == aspects_.end()) {
        std::string path = assets_.Resolve(sprite.path);
        // A path that does not resolve is stored as 1 too, so it is not looked up again.
        it = aspects_.emplace(sprite.path, path.empty() ? 1.0f : SvgAspect(path)).first;
    }
    return it->second;
}

Vec2 LayoutRenderer::NominalSize(const Image& image, const Sprite& sprite, const Quad& quad,
                                 Vec2* drawSize) {
    // A zero, tiny or negative scale counts as 1, which keeps the divisions below finite.
    float sx = quad.scale.x > 1e-4f ? quad.scale.x : 1;
    float sy = quad.scale.y > 1e-4f ? quad.scale.y : 1;
    Vec2 nominal{quad.size.x / sx, quad.size.y / sy};
    Vec2 draw = quad.size;
    if (sprite.kind == Sprite::Kind::Svg && image.preserveAspect) {
        float boxAspect = nominal.x / std::max(1.0f, nominal.y);
        // Above 1 the picture is wider than its box, so the height shrinks; otherwise the width
        // does. A 200 x 200 box with an aspect of 2 has a fit of 2 and becomes 200 x 100. Both
        // sizes take the same factor, so the scale between them is kept.
        float fit = Aspect(sprite) / boxAspect;
        if (fit > 1) {
            nominal.y /= fit;
            draw.y /= fit;
        } else {
            nominal.x *= fit;
            draw.x *= fit;
        }
    }
    if (drawSize) {
        *drawSize = draw;
    }
    return nominal;
}

PixelRect LayoutRenderer::ImageBounds(const Image& image, const Quad& quad) {
    if (!image.sprite) {
        return {};
    }
    Vec2 drawSize;
    NominalSize(image, *image.sprite, quad, &drawSize);
    return PixelRect::Around(quad.center, drawSize, quad.angle);
}

LayoutRenderer::LabelBox LayoutRenderer::BoxOf(const Label& label, const Quad& quad,
                                               float pixelsPerUnit) {
    float sx = quad.scale.x > 1e-4f ? quad.scale.x : 1;
    float sy = quad.scale.y > 1e-4f ? quad.scale.y : 1;
    LabelBox box;
    box.width = std::max(1, static_cast<int>(std::lround(quad.size.x / sx)));
    box.height = std::max(1, static_cast<int>(std::lround(quad.size.y / sy)));
    box.pixels = std::max(1, static_cast<int>(std::lround(label.fontSize * pixelsPerUnit)));
    // Capped by the font size: a least size of 20 with a font size of 14, at one pixel per unit,
    // gives 14.
    box.minPixels = std::min(
        std::max(1, static_cast<int>(std::lround(label.minFontSize * pixelsPerUnit))), box.pixels);
    return box;
}

void LayoutRenderer::PlaceText(const Label& label, const Quad& quad, int boxWidth, int boxHeight,
                               int textWidth, int textHeight, Vec2& center, Vec2& size) {
    float sx = quad.scale.x > 1e-4f ? quad.scale.x : 1;
    float sy = quad.scale.y > 1e-4f ? quad.scale.y : 1;
    // Placed in its box by the alignment, then that offset turned with the element.
    float tw = static_cast<float>(textWidth);
    float th = static_cast<float>(textHeight);
    float ox = 0, oy = 0;
    if (label.horizontal == Label::Align::Start) {
        // Offsets run from the box's centre: a text 40 wide in a box of 100 moves by -30, so their
        // left edges meet. Centred text keeps 0.
        ox = (tw - boxWidth) * 0.5f;
    } else if (label.horizontal == Label::Align::End) {
        ox = (boxWidth - tw) * 0.5f;
    }
    if (label.vertical == Label::Align::Start) {
        oy = (th - boxHeight) * 0.5f;
    } else if (label.vertical == Label::Align::End) {
        oy = (boxHeight - th) * 0.5f;
    }
    // The offset is in unscaled pixels, so it is scaled along the element's own axes before the
    // turn.
    ox *= sx;
    oy *= sy;
    float rad = quad.angle * 0.017453292f;
    center = {quad.center.x + ox * std::cos(rad) - oy * std::sin(rad),
              quad.center.y + ox * std::sin(rad) + oy * std::cos(rad)};
    size = {tw * sx, th * sy};
}

PixelRect LayoutRenderer::LabelBounds(const Label& label, const Quad& quad, float pixelsPerUnit) {
    Vec2 center, size;
    if (!PlaceLabel(label, quad, pixelsPerUnit, center, size)) {
        return {};
    }
    return PixelRect::Around(center, size, quad.angle);
}

}  // namespace engine
