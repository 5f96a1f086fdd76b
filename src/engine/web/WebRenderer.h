#pragma once
// The browser's drawing back end: the page's canvas drawn with Canvas 2D (backend.js). Shapes
// are drawn as paths at their place each frame; an SVG picture is decoded by the browser and
// rasterised into a canvas of its own once per size and tint; a label's text is laid out by our
// TextLayout with the browser's fonts measuring, and written into a canvas of its own again only
// when its text, size or colour changes. The canvas keeps its pixels between frames, so a frame
// may be drawn within an area only.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/LayoutRenderer.h"
#include "engine/PictureKey.h"
#include "engine/RenderCache.h"
#include "engine/Sprite.h"

namespace engine {
class Log;
class Resources;
}  // namespace engine

namespace engine::web {

// A canvas of the page's own (a rasterised picture or a written text), by its handle; released
// with the last owner.
class CanvasSurface {
public:
    CanvasSurface(int handle, int width, int height)
        : handle_(handle), width_(width), height_(height) {}
    ~CanvasSurface();
    CanvasSurface(const CanvasSurface&) = delete;
    CanvasSurface& operator=(const CanvasSurface&) = delete;
    int Handle() const { return handle_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int handle_;
    int width_;
    int height_;
};

class WebRenderer : public LayoutRenderer {
public:
    WebRenderer(Log& log, const Resources& resources);
    // False when the page's canvas offers no 2D context.
    bool Open();

    // The drawable's size in pixels, set by the window as the page's size changes.
    void SetOutputSize(int width, int height);
    void OutputSize(int& width, int& height) const override {
        width = width_;
        height = height_;
    }
    void Begin(Color clear) override;
    void DrawImage(const Image& image, const Quad& quad) override;
    void DrawLabel(const Label& label, const Quad& quad, float pixelsPerUnit) override;
    void End() override;
    bool SavePng(const std::string& path) override;
    // A picture still decoding was drawn blank: the next frame draws it.
    bool Settled() const override { return !unsettled_; }
    bool KeepsPicture() const override { return true; }
    void LimitNextFrame(const PixelRect& area) override {
        nextArea_ = area;
        limitNext_ = true;
    }
    const std::vector<PixelRect>* DrawnBounds() const override { return &drawnBounds_; }
    // Ahead of use: an image's pictures start decoding (in the browser's own time: no frame
    // waits for them unless it shows them), a label's text is written.
    void PrepareImage(const Image& image, const Quad& quad) override;
    bool PrepareLabel(const Label& label, const Quad& quad, float pixelsPerUnit) override;
    // Asked of the browser's fonts, character by character.
    int MissingGlyphs(const Label& label) override;

    // A preferred language for Han characters ("ja", "ko", "zh-cn", "zh-tw"), from the game's
    // current language: the order of the CJK fonts asked for.
    void SetLanguageHint(std::string hint) { languageHint_ = std::move(hint); }
    int64_t LabelRenders() const { return labelRenders_; }
    // The files at `paths` have been put over late pictures' stand-ins: the ones drawn blank
    // are drawn again with their pictures once decoded.
    void PicturesPlaced(const std::vector<std::string>& paths);

private:
    using Key = PictureKey;
    using KeyHash = PictureKeyHash;
    struct Cached {
        std::shared_ptr<CanvasSurface> surface;
        int64_t lastUsed = 0;
    };

    // 1 decoded, 0 decoding, -1 unreadable; starts the decoding.
    int SvgState(const Sprite& sprite);
    std::shared_ptr<CanvasSurface> Picture(const Sprite& sprite, int width, int height,
                                           uint32_t rgb);
    RenderCache* LabelSurface(const Label& label, const Quad& quad, float pixelsPerUnit,
                              bool& rendered);
    RenderCache* PlaceLabel(const Label& label, const Quad& quad, float pixelsPerUnit, Vec2& center,
                            Vec2& size) override;
    // `into`: the label's last canvas, written over when the text keeps its size.
    std::shared_ptr<CanvasSurface> RenderFitted(const Label& label, int pixels, int minPixels,
                                                int boxW, int boxH, float pixelsPerUnit,
                                                std::shared_ptr<CanvasSurface> into);
    bool Touches(PixelRect bounds) const {
        bounds.Clip(area_);
        return !bounds.Empty();
    }
    void Evict();

    Log& log_;
    const Resources& resources_;
    int width_ = 1;
    int height_ = 1;
    std::string languageHint_;
    std::unordered_map<Key, Cached, KeyHash> cache_;
    std::unordered_map<std::string, std::string> files_;
    int64_t frame_ = 0;
    bool unsettled_ = false;
    bool limitNext_ = false;
    PixelRect nextArea_;
    PixelRect area_;
    std::vector<PixelRect> drawnBounds_;
    int64_t labelRenders_ = 0;
};

}  // namespace engine::web
