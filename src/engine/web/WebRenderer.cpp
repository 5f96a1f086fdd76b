/*
 * Draws images and labels on the page's canvas through backend.js, keeping rasterised pictures and
 * written texts between frames. A frame is Begin, then the DrawImage and DrawLabel calls, then
 * End; Begin sets the area that may be drawn and advances the frame number by which End evicts old
 * pictures. An SVG image goes through SvgState, which starts and polls the decoding, and Picture,
 * which makes a canvas per sprite, size and tint, into the image's own ImageCache. A label goes
 * through LabelSurface, which has RenderFitted write the text when its inputs have changed.
 * Canvases are shared by pointer, so one evicted from the common cache lives on while an image
 * holds it.
 */
#include "engine/web/WebRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string_view>

#include "engine/File.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/MemoryFiles.h"
#include "engine/Resources.h"
#include "engine/TextLayout.h"

extern "C" {
// backend.js
int merrow_gfx_open();
void merrow_gfx_begin(int rgb, int clip, int x0, int y0, int x1, int y1);
void merrow_gfx_end();
void merrow_gfx_shape(int kind, float param, int rgb, float alpha, float cx, float cy, float w,
                      float h, float angle);
void merrow_gfx_draw(int handle, float alpha, float cx, float cy, float w, float h, float angle,
                     int mirrored);
void merrow_gfx_release(int handle);
int merrow_gfx_svg(const char* path, const char* bytes, int size);
void merrow_gfx_svg_placed(const char* path, const char* bytes, int size);
int merrow_gfx_svg_raster(const char* path, int w, int h, int rgb);
char* merrow_gfx_png(int* size);
int merrow_text_font(int pixels, int bold, const char* hint);
int merrow_text_measure(const char* text, int length);
int merrow_text_render(const char* lines, int width, int height, int rgb, int align, int into);
int merrow_text_missing(const char* text, int bold);
}

namespace engine::web {

namespace {

// Past this many pictures the least recently used ones go; a resize makes new sizes.
constexpr size_t kMaxCachedPictures = 768;

// These numbers are what merrow_gfx_shape expects, so they must change together with backend.js.
// Svg has no number; DrawImage asks for the other kinds only, so the -1 is not passed on.
int ShapeKind(Sprite::Kind kind) {
    switch (kind) {
        case Sprite::Kind::Rect:
            return 0;
        case Sprite::Kind::RoundedRect:
            return 1;
        case Sprite::Kind::Disc:
            return 2;
        case Sprite::Kind::Ring:
            return 3;
        case Sprite::Kind::Svg:
            break;
    }
    return -1;
}

// What an image keeps between frames: the picture it drew last and its nominal size, so that a
// size changing every frame (an animation) stretches the picture it has instead of making one
// per frame.
struct ImageCache : RenderCache {
    std::shared_ptr<CanvasSurface> surface;
    // The size the surface was rasterised at; while a picture is being stretched, the size wanted
    // is a different one.
    int width = 0;
    int height = 0;
    uint32_t rgb = 0;
    // Compared for identity only, never followed, so it does not matter whether the object still
    // exists.
    const void* sprite = nullptr;
    const void* owner = nullptr;
    // The size wanted at the last draw, and how many draws in a row have repeated it, counted up
    // to 2.
    int seenWidth = 0;
    int seenHeight = 0;
    int settledFrames = 0;
};

// The fields after the surface are what the text was last written with; LabelSurface writes it
// again when one of them differs. A null surface beside matching fields means the text gave no
// canvas, and it is not tried again until something changes.
struct LabelCache : RenderCache {
    std::shared_ptr<CanvasSurface> surface;
    const void* owner = nullptr;
    uint32_t version = 0;
    int pixels = 0;
    int boxW = 0;
    int boxH = 0;
    uint32_t rgb = 0;
    bool bold = false;
};

}  // namespace

CanvasSurface::~CanvasSurface() {
    // The class cannot be copied, so each object gives its handle back once, when the last shared
    // pointer to it goes.
    merrow_gfx_release(handle_);
}

WebRenderer::WebRenderer(Log& log, const Resources& resources)
    : LayoutRenderer(resources), log_(log), resources_(resources) {}

bool WebRenderer::Open() {
    return merrow_gfx_open() != 0;
}

void WebRenderer::SetOutputSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void WebRenderer::Begin(Color clear) {
    ++frame_;
    unsettled_ = false;
    // DrawImage and DrawLabel each add one entry per call, so an entry's index is the call's place
    // in the frame.
    drawnBounds_.clear();
    PixelRect whole{0, 0, width_, height_};
    area_ = whole;
    bool limited = false;
    // A limit lasts for one frame: it is used up here, and the following Begin covers the whole
    // canvas unless LimitNextFrame is called again. It is clipped because the canvas may have
    // shrunk since it was set.
    if (limitNext_) {
        limitNext_ = false;
        area_ = nextArea_;
        area_.Clip(whole);
        limited = true;
    }
    merrow_gfx_begin(static_cast<int>(clear.Rgb24()), limited ? 1 : 0, area_.x0, area_.y0, area_.x1,
                     area_.y1);
}

void WebRenderer::End() {
    // The browser presents the canvas once the frame's callback returns.
    merrow_gfx_end();
    Evict();
}

void WebRenderer::Evict() {
    if (cache_.size() <= kMaxCachedPictures) {
        return;
    }
    // Keys are copied out because erasing while walking the map by age is not possible. With 770
    // pictures the 2 least recently asked for go. An image drawing from its own ImageCache does
    // not refresh lastUsed here, so its entry can be evicted while its canvas stays in use.
    std::vector<std::pair<int64_t, Key>> byAge;
    byAge.reserve(cache_.size());
    for (const auto& [k, v] : cache_) {
        byAge.emplace_back(v.lastUsed, k);
    }
    std::sort(byAge.begin(), byAge.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < byAge.size() - kMaxCachedPictures; ++i) {
        cache_.erase(byAge[i].second);
    }
}

int WebRenderer::SvgState(const Sprite& sprite) {
    // An empty result is remembered too, so a picture that cannot be found is resolved and warned
    // about once and gives -1 from then on.
    auto it = files_.find(sprite.path);
    if (it == files_.end()) {
        it = files_.emplace(sprite.path, resources_.Resolve(sprite.path)).first;
        if (it->second.empty()) {
            log_.WarnOnce("svgload" + sprite.path,
                          "merrow: cannot read the picture " + sprite.path + "; drawn blank");
        }
    }
    if (it->second.empty()) {
        return -1;
    }
    // The browser decodes the picture from the bytes in memory, read at the first ask only.
    std::string_view bytes = MemoryFiles::Shared().Bytes(it->second);
    // Called at each ask, not just the first: Picture polls through here until the state is no
    // longer 0.
    return merrow_gfx_svg(it->second.c_str(), bytes.data(), static_cast<int>(bytes.size()));
}

void WebRenderer::PicturesPlaced(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        // The path serves as SvgState's resolved one does, naming both the bytes in memory and the
        // browser's picture. The bytes are fetched afresh because the file there has been
        // replaced.
        std::string_view bytes = MemoryFiles::Shared().Bytes(path);
        merrow_gfx_svg_placed(path.c_str(), bytes.data(), static_cast<int>(bytes.size()));
    }
}

std::shared_ptr<CanvasSurface> WebRenderer::Picture(const Sprite& sprite, int width, int height,
                                                    uint32_t rgb) {
    // Size and tint are part of the key: one sprite at 64 x 64 in two colours makes two canvases.
    Key key{&sprite, width, height, rgb};
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.lastUsed = frame_;
        return it->second.surface;
    }
    int state = SvgState(sprite);
    if (state == 0) {
        // Nothing is cached while the picture decodes, or this blank would be taken for the final
        // answer. Settled() turns false instead, so that another frame comes and asks again.
        unsettled_ = true;
        return nullptr;
    }
    std::shared_ptr<CanvasSurface> surface;
    if (state > 0) {
        // SvgState has already entered this path in files_, so the index finds it and adds
        // nothing.
        int handle = merrow_gfx_svg_raster(files_[sprite.path].c_str(), width, height,
                                           static_cast<int>(rgb & 0xFFFFFF));
        if (handle > 0) {
            surface = std::make_shared<CanvasSurface>(handle, width, height);
        }
    }
    // A picture that cannot be read is kept as none, so it is not asked for again.
    cache_.emplace(key, Cached{surface, frame_});
    return surface;
}

void WebRenderer::DrawImage(const Image& image, const Quad& quad) {
    // Added before the first return, so a call that draws nothing still has its entry and the
    // indexes stay in step with the calls. The reference stays good because nothing below adds
    // another.
    PixelRect& bounds = drawnBounds_.emplace_back();
    if (!image.sprite) {
        return;
    }
    const Sprite& sprite = *image.sprite;
    uint32_t rgb = image.color.Rgb24();
    float alpha = quad.alpha * image.color.a;
    Vec2 drawSize;
    Vec2 nominal = NominalSize(image, sprite, quad, &drawSize);
    // Less than half a pixel across covers no pixel.
    if (drawSize.x < 0.5f || drawSize.y < 0.5f || alpha <= 0.0f) {
        return;
    }
    // Recorded before the area test, so the entry tells where the image lies even when a limited
    // frame leaves it out.
    bounds = PixelRect::Around(quad.center, drawSize, quad.angle);
    if (!Touches(bounds)) {
        return;
    }
    if (sprite.kind != Sprite::Kind::Svg) {
        merrow_gfx_shape(ShapeKind(sprite.kind), sprite.param, static_cast<int>(rgb), alpha,
                         quad.center.x, quad.center.y, drawSize.x, drawSize.y, quad.angle);
        return;
    }
    // The canvas is made at the rounded nominal size and then drawn at drawSize, so a nominal
    // width drifting between 63.6 and 64.4 keeps using the one 64 pixels wide.
    int w = std::max(1, static_cast<int>(std::lround(nominal.x)));
    int h = std::max(1, static_cast<int>(std::lround(nominal.y)));
    if (w > 4096 || h > 4096) {
        return;
    }
    auto* cache = static_cast<ImageCache*>(image.renderCache.get());
    if (!cache) {
        image.renderCache = std::make_unique<ImageCache>();
        cache = static_cast<ImageCache*>(image.renderCache.get());
    }
    // A surface made by another renderer, from another sprite or in another tint cannot stand in,
    // not even stretched.
    bool sameLook =
        cache->surface && cache->owner == this && cache->sprite == &sprite && cache->rgb == rgb;
    bool sameSize = cache->width == w && cache->height == h;
    // Widths of 100, 110, 110, 110 on successive draws count 0, 0, 1, 2. The canvas for 100 is
    // stretched for the first two draws at 110, and the third makes the new one.
    if (w == cache->seenWidth && h == cache->seenHeight) {
        cache->settledFrames = std::min(cache->settledFrames + 1, 2);
    } else {
        cache->seenWidth = w;
        cache->seenHeight = h;
        cache->settledFrames = 0;
    }
    std::shared_ptr<CanvasSurface> surface;
    // A size already in the common cache is taken at once, since it costs no rasterising; waiting
    // is for sizes that would need a new canvas.
    if (sameLook && (sameSize || (cache->settledFrames < 2 &&
                                  cache_.find(Key{&sprite, w, h, rgb}) == cache_.end()))) {
        // The size is changing: the picture it has is stretched until the size holds still
        // for two frames, rather than one made at every size an animation passes through.
        surface = cache->surface;
        // A stretched picture asks for another frame. Without that, a still scene could stop
        // drawing before the count reaches 2 and stay blurred.
        unsettled_ = unsettled_ || !sameSize;
    } else {
        surface = Picture(sprite, w, h, rgb);
        // Updated only with a surface in hand, so these fields go on describing the canvas the
        // image really holds.
        if (surface) {
            cache->surface = surface;
            cache->owner = this;
            cache->sprite = &sprite;
            cache->rgb = rgb;
            cache->width = w;
            cache->height = h;
        }
    }
    if (surface) {
        merrow_gfx_draw(surface->Handle(), alpha, quad.center.x, quad.center.y, drawSize.x,
                        drawSize.y, quad.angle, image.mirrored ? 1 : 0);
    }
}

void WebRenderer::PrepareImage(const Image& image, const Quad& /*quad*/) {
    auto prepare = [&](const SpritePtr& sprite) {
        if (sprite && sprite->kind == Sprite::Kind::Svg) {
            // Called for its effect, which is to start the decoding. The state is ignored and
            // unsettled_ left alone, so preparing a picture does not ask for more frames.
            SvgState(*sprite);
        }
    };
    prepare(image.sprite);
    for (const SpritePtr& variant : image.variants) {
        prepare(variant);
    }
}

std::shared_ptr<CanvasSurface> WebRenderer::RenderFitted(const Label& label, int pixels,
                                                         int minPixels, int boxW, int boxH,
                                                         float pixelsPerUnit,
                                                         std::shared_ptr<CanvasSurface> into) {
    // Best fit, as the desktop's: the text keeps its size on one line if it can, takes more
    // lines (as many as the box holds) before it shrinks, and shrinks no further than the
    // smallest size; a text that still does not fit takes more lines and overflows its box.
    const std::string& text = label.Text();
    const char* hint = languageHint_.c_str();
    int size = pixels;
    int skip = 1;
    auto measure = [](std::string_view s) {
        return merrow_text_measure(s.data(), static_cast<int>(s.size()));
    };
    std::vector<std::string> lines;
    bool splitWord = false;
    // Each round tries one size, first without wrapping and then wrapped. A size that does not fit
    // shrinks by 8 percent, rounded down: 40, 36, 33, 30. At minPixels the result is taken whether
    // it fits or not.
    for (int attempt = 0; attempt < 24; ++attempt) {
        // Selects the font that measure then uses, as well as giving the line height, so it must
        // come before the lines are broken.
        skip = std::max(1, merrow_text_font(size, label.bold ? 1 : 0, hint));
        // Lines may exceed the box by a quarter of the size: at 40 pixels with a line height of
        // 48, a box 86 high takes two lines, as 96 <= 86 + 10.
        int slack = std::max(2, size / 4);
        splitWord = false;
        // No text is this wide, so nothing is wrapped for width in this first try.
        lines = text::BreakLines(text, std::numeric_limits<int>::max() / 2, measure);
        bool fits = static_cast<int>(lines.size()) * skip <= boxH + slack;
        for (const std::string& l : lines) {
            fits = fits && measure(l) <= boxW + 1;
        }
        if (!fits) {
            lines = text::BalancedLines(text, boxW, measure, &splitWord);
            // A split word counts as not fitting, so a smaller size is tried first; the split
            // stays only if the smallest size needs it too.
            fits = !splitWord && static_cast<int>(lines.size()) * skip <= boxH + slack;
            for (const std::string& l : lines) {
                fits = fits && measure(l) <= boxW + 1;
            }
        }
        if (fits || size <= minPixels) {
            break;
        }
        size = std::max(minPixels, static_cast<int>(size * 0.92f));
    }
    // Reported in the label's own units: 30 pixels at 1.5 pixels per unit reads 20.
    label.drawnFontSize = static_cast<float>(size) / pixelsPerUnit;
    label.drawnLines = static_cast<int>(lines.size());
    label.drawnSplitWord = splitWord;
    int width = 1;
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        width = std::max(width, measure(lines[i]));
        joined += (i ? "\n" : "") + lines[i];
    }
    if (joined.empty()) {
        return nullptr;
    }
    int height = std::max(1, skip * static_cast<int>(lines.size()));
    int align = label.horizontal == Label::Align::Start ? 0
                : label.horizontal == Label::Align::End ? 2
                                                        : 1;
    // The label's last canvas is written over when the text keeps its size and nothing else
    // holds that canvas.
    bool over = into && into.use_count() == 1 && into->Width() == width && into->Height() == height;
    int handle =
        merrow_text_render(joined.c_str(), width, height, static_cast<int>(label.color.Rgb24()),
                           align, over ? into->Handle() : 0);
    // The same handle back means the old canvas was written over. It must keep its one owner: a
    // second CanvasSurface on that handle would release it twice.
    if (over && handle == into->Handle()) {
        return into;
    }
    return handle > 0 ? std::make_shared<CanvasSurface>(handle, width, height) : nullptr;
}

RenderCache* WebRenderer::LabelSurface(const Label& label, const Quad& quad, float pixelsPerUnit,
                                       bool& rendered) {
    LabelBox box = BoxOf(label, quad, pixelsPerUnit);
    int boxW = box.width;
    int boxH = box.height;
    int pixels = box.pixels;
    uint32_t rgb = label.color.Rgb24();
    auto* cache = static_cast<LabelCache*>(label.renderCache.get());
    if (!cache) {
        label.renderCache = std::make_unique<LabelCache>();
        cache = static_cast<LabelCache*>(label.renderCache.get());
    }
    // The colour is compared without its alpha, which DrawLabel applies when drawing, so a label
    // that fades is not written again at each step.
    bool stale = cache->owner != this || cache->version != label.Version() ||
                 cache->pixels != pixels || cache->boxW != boxW || cache->boxH != boxH ||
                 cache->rgb != rgb || cache->bold != label.bold;
    if (stale) {
        // A canvas of another renderer's is not this one's to write over.
        std::shared_ptr<CanvasSurface> last =
            cache->owner == this ? std::move(cache->surface) : nullptr;
        cache->surface.reset();
        cache->owner = this;
        cache->version = label.Version();
        cache->pixels = pixels;
        cache->boxW = boxW;
        cache->boxH = boxH;
        cache->rgb = rgb;
        cache->bold = label.bold;
        ++labelRenders_;
        rendered = true;
        // `last` is moved, not copied: RenderFitted writes over the canvas only when its use count
        // is 1, and a reference kept here would make it 2.
        cache->surface =
            RenderFitted(label, pixels, box.minPixels, boxW, boxH, pixelsPerUnit, std::move(last));
        if (cache->surface) {
            label.drawnWidth = cache->surface->Width();
            label.drawnHeight = cache->surface->Height();
        }
    }
    return cache;
}

// Takes the same path as drawing, so a DrawLabel with the same box, size and colour finds the text
// ready. True means the text was written by this call, not that it left something to show.
bool WebRenderer::PrepareLabel(const Label& label, const Quad& quad, float pixelsPerUnit) {
    bool rendered = false;
    LabelSurface(label, quad, pixelsPerUnit, rendered);
    return rendered;
}

// The cache returned belongs to the label. Null means there is no canvas, and then center and size
// are left as they were.
RenderCache* WebRenderer::PlaceLabel(const Label& label, const Quad& quad, float pixelsPerUnit,
                                     Vec2& center, Vec2& size) {
    bool rendered = false;
    auto* cache = static_cast<LabelCache*>(LabelSurface(label, quad, pixelsPerUnit, rendered));
    if (!cache->surface) {
        return nullptr;
    }
    PlaceText(label, quad, cache->boxW, cache->boxH, cache->surface->Width(),
              cache->surface->Height(), center, size);
    return cache;
}

void WebRenderer::DrawLabel(const Label& label, const Quad& quad, float pixelsPerUnit) {
    PixelRect& bounds = drawnBounds_.emplace_back();
    Vec2 center, size;
    auto* cache = static_cast<LabelCache*>(PlaceLabel(label, quad, pixelsPerUnit, center, size));
    if (!cache) {
        return;
    }
    bounds = PixelRect::Around(center, size, quad.angle);
    float alpha = label.color.a * quad.alpha;
    // The bounds are recorded by now, so a fully transparent label still reports its place.
    if (alpha > 0.0f && Touches(bounds)) {
        merrow_gfx_draw(cache->surface->Handle(), alpha, center.x, center.y, size.x, size.y,
                        quad.angle, 0);
    }
}

int WebRenderer::MissingGlyphs(const Label& label) {
    // The font of the game's language, at any size: which faces have a glyph does not change
    // with it.
    merrow_text_font(32, label.bold ? 1 : 0, languageHint_.c_str());
    return merrow_text_missing(label.Text().c_str(), label.bold ? 1 : 0);
}

bool WebRenderer::SavePng(const std::string& path) {
    int size = 0;
    // The bytes are on the malloc heap and owned here, so each return below frees them with free,
    // not delete.
    std::unique_ptr<char, decltype(&std::free)> png(merrow_gfx_png(&size), &std::free);
    if (!png) {
        return false;
    }
    File out(path, "wb");
    // The flush is part of the answer, since a write may sit in a buffer and fail only when it is
    // pushed out.
    return out.Write(std::string_view(png.get(), static_cast<size_t>(size))) && out.Flush();
}

}  // namespace engine::web
