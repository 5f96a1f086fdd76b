/*
 * Poses as a renderer during the scene walk and stores each draw call as values instead of drawing
 * it. Record sets the size and starts the walk, whose calls fill the list through Begin, DrawImage
 * and DrawLabel. Two such lists are then compared in order, either for plain equality or by
 * ChangedArea, which gathers the area to draw again. Graphics are kept by address, not copied.
 */
#include "engine/FrameSignature.h"

#include <functional>
#include <string_view>

#include "engine/Graphic.h"

namespace engine {

namespace {

bool SameQuad(const Quad& a, const Quad& b) {
    return a.center == b.center && a.size == b.size && a.angle == b.angle && a.alpha == b.alpha &&
           a.scale == b.scale;
}

}  // namespace

bool FrameSignature::SameElement(const Element& a, const Element& b) {
    // Sprites count by address and sizes are compared exactly, so even a tiny change makes a
    // difference.
    return a.graphic == b.graphic && a.sprite == b.sprite && a.textHash == b.textHash &&
           a.version == b.version && a.flags == b.flags && a.color == b.color &&
           SameQuad(a.quad, b.quad) && a.fontSize == b.fontSize && a.minFontSize == b.minFontSize &&
           a.pixelsPerUnit == b.pixelsPerUnit;
}

void FrameSignature::Record(Scene& scene, Color clear, int width, int height) {
    // Set before the walk, since OutputSize answers from these.
    width_ = width;
    height_ = height;
    DrawScene(scene, *this, clear);
}

void FrameSignature::Begin(Color clear) {
    clear_ = clear;
    elements_.clear();
}

void FrameSignature::DrawImage(const Image& image, const Quad& quad) {
    Element& e = elements_.emplace_back();
    e.graphic = &image;
    e.image = &image;
    e.sprite = image.sprite.get();
    e.flags = (image.preserveAspect ? 1u : 0u) | (image.mirrored ? 2u : 0u);
    e.color = image.color;
    e.quad = quad;
}

void FrameSignature::DrawLabel(const Label& label, const Quad& quad, float pixelsPerUnit) {
    Element& e = elements_.emplace_back();
    e.graphic = &label;
    e.label = &label;
    e.textHash = std::hash<std::string_view>()(label.Text());
    e.version = label.Version();
    // Each alignment is 0 to 2 and takes two bits: a bold, unwrapped label centred both ways gives
    // 2 + 4 + 16 + 64 = 86.
    e.flags = 2u | (label.bold ? 4u : 0u) | (label.wrap ? 8u : 0u) |
              (static_cast<uint32_t>(label.horizontal) << 4) |
              (static_cast<uint32_t>(label.vertical) << 6);
    e.color = label.color;
    e.quad = quad;
    e.fontSize = label.fontSize;
    e.minFontSize = label.minFontSize;
    e.pixelsPerUnit = pixelsPerUnit;
}

bool FrameSignature::operator==(const FrameSignature& other) const {
    if (width_ != other.width_ || height_ != other.height_ || !(clear_ == other.clear_) ||
        elements_.size() != other.elements_.size()) {
        return false;
    }
    for (size_t i = 0; i < elements_.size(); ++i) {
        if (!SameElement(elements_[i], other.elements_[i])) {
            return false;
        }
    }
    return true;
}

// Use area only when this returns true; a false return may leave it half gathered. The graphics of
// this record are read again here, so they must still exist; those of last are compared by address
// only.
bool FrameSignature::ChangedArea(const FrameSignature& last,
                                 const std::vector<PixelRect>& lastBounds, Renderer& renderer,
                                 PixelRect& area) const {
    if (width_ != last.width_ || height_ != last.height_ || !(clear_ == last.clear_) ||
        elements_.size() != last.elements_.size() || lastBounds.size() != elements_.size()) {
        return false;
    }
    area = {};
    for (size_t i = 0; i < elements_.size(); ++i) {
        const Element& now = elements_[i];
        const Element& before = last.elements_[i];
        if (now.graphic != before.graphic) {
            return false;
        }
        if (SameElement(now, before)) {
            continue;
        }
        // The old place is added as well as the new, or a moved element would leave its former
        // pixels behind.
        area.Add(lastBounds[i]);
        area.Add(now.label ? renderer.LabelBounds(*now.label, now.quad, now.pixelsPerUnit)
                           : renderer.ImageBounds(*now.image, now.quad));
    }
    area.Clip({0, 0, width_, height_});
    return true;
}

}  // namespace engine
