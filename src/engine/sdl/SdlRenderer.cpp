#include "engine/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <vector>

#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/TextLayout.h"
#include "engine/sdl/SdlImage.h"
#include "engine/sdl/ShapeRaster.h"

namespace engine::sdl {

namespace {

// Past this many textures the least recently used ones go; a window resize makes new sizes.
constexpr size_t kMaxCachedTextures = 768;

// Rectangles and rounded rectangles this large are filled rather than copied from their
// texture: the software renderer fills (and blends a fill) several times faster than it blends
// a texture, which matters for a full-window dim and a large card fading in.
constexpr int kMinFilledPixels = 64 * 64;

SDL_Color ToSdl(Color c) {
    return {static_cast<Uint8>(Color::ToByte(c.r)), static_cast<Uint8>(Color::ToByte(c.g)),
            static_cast<Uint8>(Color::ToByte(c.b)), 255};
}

// What an image keeps between frames: the texture it drew with last, and its nominal size, so
// a size that changes every frame (an animation) stretches the texture it has instead of
// making one per frame.
struct ImageCache : RenderCache {
    std::shared_ptr<void> texture;
    int width = 0;
    int height = 0;
    uint32_t rgb = 0;
    const void* sprite = nullptr;
    const void* owner = nullptr;
    // The nominal size of the last frame, and for how many frames in a row it has held.
    int seenWidth = 0;
    int seenHeight = 0;
    int settledFrames = 0;
};

struct LabelCache : RenderCache {
    RendererTexture texture;
    int width = 0;
    int height = 0;
    uint32_t version = 0;
    int pixels = 0;
    int boxW = 0;
    int boxH = 0;
    uint32_t rgb = 0;
    bool bold = false;
};

}  // namespace

SdlRenderer::SdlRenderer(Log& log, const Resources& resources)
    : LayoutRenderer(resources), log_(log), resources_(resources), fonts_(log) {}

SdlRenderer::~SdlRenderer() {
    cache_.clear();
    renderer_.reset();
}

std::unique_ptr<SdlRenderer> SdlRenderer::ForWindow(SDL_Window* window, bool software, Log& log,
                                                    const Resources& resources) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer(log, resources));
    r->window_ = window;
    SDL_Renderer* raw = nullptr;
    if (!software) {
        raw = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    if (!raw) {
        // SDL would otherwise show the software renderer's frame through an OpenGL texture,
        // which on a machine without a GPU loads a GL rasteriser (tens of megabytes and a
        // thread per core) only to copy pixels; the window system's own shared image does it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        raw = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!raw) {
        log.Write(std::string("merrow: cannot create a renderer: ") + SDL_GetError());
        return nullptr;
    }
    r->renderer_.reset(raw);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(raw, &info) == 0) {
        r->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        r->software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    SDL_SetRenderDrawBlendMode(raw, SDL_BLENDMODE_BLEND);
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::Offscreen(int width, int height, Log& log,
                                                    const Resources& resources) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer(log, resources));
    r->target_.reset(SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                    SDL_PIXELFORMAT_ARGB8888));
    if (!r->target_) {
        log.Write(std::string("merrow: cannot create an off-screen surface: ") + SDL_GetError());
        return nullptr;
    }
    r->renderer_.reset(SDL_CreateSoftwareRenderer(r->target_.get()));
    if (!r->renderer_) {
        log.Write(std::string("merrow: cannot create the software renderer: ") + SDL_GetError());
        return nullptr;
    }
    r->software_ = true;
    SDL_SetRenderDrawBlendMode(r->renderer_.get(), SDL_BLENDMODE_BLEND);
    // A picture off the screen is drawn at once; its labels' fonts load meanwhile.
    r->fonts_.LoadAhead();
    return r;
}

const char* SdlRenderer::DriverName() const {
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_.get(), &info) == 0) {
        return info.name;
    }
    return "none";
}

void SdlRenderer::OutputSize(int& width, int& height) const {
    if (SDL_GetRendererOutputSize(renderer_.get(), &width, &height) != 0) {
        width = height = 0;
    }
}

void SdlRenderer::Begin(Color clear) {
    ++frame_;
    stretched_ = false;
    drawnBounds_.clear();
    limited_ = limitNext_ && software_;
    limitNext_ = false;
    int w = 0, h = 0;
    OutputSize(w, h);
    area_ = {0, 0, w, h};
    if (limited_) {
        area_.Clip(nextArea_);
    }
    SDL_SetRenderDrawColor(renderer_.get(), static_cast<Uint8>(Color::ToByte(clear.r)),
                           static_cast<Uint8>(Color::ToByte(clear.g)),
                           static_cast<Uint8>(Color::ToByte(clear.b)), 255);
    if (!limited_) {
        SDL_RenderClear(renderer_.get());
        return;
    }
    ++areaFrames_;
    // Clearing ignores the clip; the area alone is filled with the background.
    SDL_Rect r{area_.x0, area_.y0, area_.x1 - area_.x0, area_.y1 - area_.y0};
    SDL_RenderSetClipRect(renderer_.get(), &r);
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_.get(), &r);
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
}

void SdlRenderer::End() {
    if (limited_) {
        if (window_) {
            // The software renderer's present shows its whole surface; this shows the area.
            SDL_RenderFlush(renderer_.get());
            SDL_Rect r{area_.x0, area_.y0, area_.x1 - area_.x0, area_.y1 - area_.y0};
            SDL_UpdateWindowSurfaceRects(window_, &r, 1);
        }
        SDL_RenderSetClipRect(renderer_.get(), nullptr);
        limited_ = false;
    } else if (window_) {
        SDL_RenderPresent(renderer_.get());
        if (frame_ == 1) {
            // The fonts load once the first frame is out: loading them beside the window's
            // start held that up by milliseconds, and the first frame shows no text. SDL_image,
            // which the pictures made after it need, loads on the worker meanwhile.
            fonts_.LoadAhead();
            worker_.Submit([] {
                image::Load();
                return SurfacePtr();
            });
        }
    }
    if (cache_.size() > kMaxCachedTextures) {
        Evict();
    }
}

void SdlRenderer::Evict() {
    std::vector<std::pair<int64_t, Key>> byAge;
    byAge.reserve(cache_.size());
    for (const auto& [k, v] : cache_) {
        byAge.emplace_back(v->lastUsed, k);
    }
    std::sort(byAge.begin(), byAge.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    size_t drop = cache_.size() - kMaxCachedTextures / 2;
    for (size_t i = 0; i < drop && i < byAge.size(); ++i) {
        if (byAge[i].first < frame_) {
            cache_.erase(byAge[i].second);
        }
    }
}

std::string SdlRenderer::SvgFile(const Sprite& sprite) {
    std::string path = resources_.Resolve(sprite.path);
    if (path.empty()) {
        log_.WarnOnce("svg" + sprite.path, "merrow: missing picture " + sprite.path +
                                               " (looked for it in the assets folders)");
        return path;
    }
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) > kMaxPictureBytes && !ec) {
        log_.WarnOnce("svgsize" + sprite.path,
                      "merrow: the picture " + sprite.path + " is larger than " +
                          std::to_string(kMaxPictureBytes / (1024 * 1024)) +
                          " MiB; it is not drawn");
        return {};
    }
    return path;
}

std::shared_ptr<SdlRenderer::CachedTexture> SdlRenderer::StoreFromPictureCache(
    const Key& key, const Sprite& sprite) {
    int width = key.width;
    int height = key.height;
    if (!software_ || sprite.kind != Sprite::Kind::Svg || !pictureCache_.Enabled() ||
        static_cast<int64_t>(width) * height < PictureCache::kMinPixels) {
        return nullptr;
    }
    std::string path = SvgFile(sprite);
    if (path.empty()) {
        return nullptr;
    }
    RendererTexture texture;
    int w = 0, h = 0, pitch = 0;
    uint8_t* pixels = nullptr;
    bool whole = pictureCache_.LoadInto(
        path, width, height, key.color, [&](int tw, int th, int& rowPitch) -> uint8_t* {
            texture = RendererTexture(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                                        SDL_TEXTUREACCESS_STREAMING, tw, th),
                                      life_);
            void* locked = nullptr;
            if (!texture || SDL_LockTexture(texture.get(), nullptr, &locked, &rowPitch) != 0) {
                return nullptr;
            }
            w = tw;
            h = th;
            pitch = rowPitch;
            pixels = static_cast<uint8_t*>(locked);
            return pixels;
        });
    bool opaque = false;
    if (pixels) {
        SurfacePtr view(
            SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, SDL_PIXELFORMAT_ARGB8888));
        opaque = whole && view && IsOpaque(*view);
        SDL_UnlockTexture(texture.get());
    }
    if (!whole) {
        return nullptr;
    }
    auto entry = std::make_shared<CachedTexture>();
    SDL_SetTextureBlendMode(texture.get(), opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    entry->texture = std::move(texture);
    entry->opaque = opaque;
    entry->width = w;
    entry->height = h;
    entry->lastUsed = frame_;
    ++texturesMade_;
    cache_.emplace(key, entry);
    return entry;
}

std::function<SurfacePtr()> SdlRenderer::RasterJob(const Sprite& sprite, int width, int height,
                                                   uint32_t argb) {
    if (sprite.kind != Sprite::Kind::Svg) {
        return [kind = sprite.kind, param = sprite.param, width, height, argb] {
            return RasterShape(kind, width, height, param, argb);
        };
    }
    // Finding the file and saying what is missing happen here, on the drawing thread; the job
    // itself only reads and rasterises, so it may run on the worker.
    std::string path = SvgFile(sprite);
    if (path.empty()) {
        return [] { return SurfacePtr(); };
    }
    return [path, width, height, argb, cache = pictureCache_] {
        if (SurfacePtr kept = cache.Load(path, width, height, argb)) {
            return kept;
        }
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        if (!rw) {
            return SurfacePtr();
        }
        SurfacePtr loaded(image::LoadSizedSvg(rw, width, height));
        SDL_RWclose(rw);
        if (!loaded) {
            return SurfacePtr();
        }
        SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (rgba) {
            TintSurface(*rgba, argb);
            SDL_SetSurfaceBlendMode(rgba.get(), SDL_BLENDMODE_BLEND);
            cache.Save(path, width, height, argb, *rgba);
        }
        return rgba;
    };
}

std::shared_ptr<SdlRenderer::CachedTexture> SdlRenderer::Texture(const Sprite& sprite, int width,
                                                                 int height, uint32_t argb) {
    Key key{&sprite, width, height, argb};
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second->lastUsed = frame_;
        return it->second;
    }
    SurfacePtr surface;
    if (auto it = pending_.find(key); it != pending_.end()) {
        // Queued ahead: made here at once if the worker has not started it (it may be behind
        // others), otherwise waited for rather than made twice.
        Pending& p = it->second;
        surface = p.claimed->exchange(true) ? p.surface.get() : p.job();
        pending_.erase(it);
    } else if (auto near = NearTexture(sprite, width, height, argb)) {
        near->lastUsed = frame_;
        cache_.emplace(key, near);
        return near;
    } else if (auto kept = StoreFromPictureCache(key, sprite)) {
        return kept;
    } else {
        surface = RasterJob(sprite, width, height, argb)();
    }
    std::error_code ec;
    if (!surface && sprite.kind == Sprite::Kind::Svg && !resources_.Resolve(sprite.path).empty() &&
        std::filesystem::file_size(resources_.Resolve(sprite.path), ec) <= kMaxPictureBytes) {
        log_.WarnOnce("svgload" + sprite.path, "merrow: cannot read the picture " + sprite.path);
    }
    return Store(key, std::move(surface));
}

// A picture asked for within a hundredth of a size it was already made at, in both directions,
// is that picture stretched rather than rasterised again: no one sees the difference, and a
// picture costs tens of milliseconds. The backdrop's copies beside the middle one, a few
// pixels wider so that no seam shows, are the case: they share the middle one's picture.
std::shared_ptr<SdlRenderer::CachedTexture> SdlRenderer::NearTexture(const Sprite& sprite,
                                                                     int width, int height,
                                                                     uint32_t argb) {
    if (sprite.kind != Sprite::Kind::Svg) {
        return nullptr;
    }
    for (const auto& [k, v] : cache_) {
        if (k.sprite == &sprite && k.color == argb && v->texture &&
            std::abs(k.width - width) <= width / 100 &&
            std::abs(k.height - height) <= height / 100) {
            return v;
        }
    }
    return nullptr;
}

std::shared_ptr<SdlRenderer::CachedTexture> SdlRenderer::Store(const Key& key, SurfacePtr surface) {
    auto entry = std::make_shared<CachedTexture>();
    if (surface) {
        entry->texture =
            RendererTexture(SDL_CreateTextureFromSurface(renderer_.get(), surface.get()), life_);
        entry->opaque = IsOpaque(*surface);
        if (entry->texture) {
            // An opaque picture (a background) is copied, not blended: much faster in software.
            SDL_SetTextureBlendMode(entry->texture.get(),
                                    entry->opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        }
        entry->width = surface->w;
        entry->height = surface->h;
        ++texturesMade_;
    }
    entry->lastUsed = frame_;
    cache_.emplace(key, entry);
    return entry;
}

void SdlRenderer::Blit(SDL_Texture* texture, const SDL_Rect* src, Vec2 center, Vec2 size,
                       float angle, float alpha, bool mirrored) {
    SDL_SetTextureAlphaMod(texture,
                           static_cast<Uint8>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f));
    int tw = 1, th = 1;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    if (std::fabs(angle) < 0.01f && mirrored) {
        SDL_FRect dst{center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y};
        SDL_RenderCopyExF(renderer_.get(), texture, src, &dst, 0, nullptr, SDL_FLIP_HORIZONTAL);
        return;
    }
    if (std::fabs(angle) < 0.01f) {
        if (!src && std::fabs(size.x - static_cast<float>(tw)) < 1.0f &&
            std::fabs(size.y - static_cast<float>(th)) < 1.0f) {
            // Drawn at its own size: a whole-pixel copy, which the software renderer blits
            // directly instead of stretching.
            SDL_Rect dst{static_cast<int>(std::lround(center.x - tw * 0.5f)),
                         static_cast<int>(std::lround(center.y - th * 0.5f)), tw, th};
            SDL_RenderCopy(renderer_.get(), texture, nullptr, &dst);
            return;
        }
        SDL_FRect dst{center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y};
        SDL_RenderCopyF(renderer_.get(), texture, src, &dst);
        return;
    }
    // Rotated quads go through geometry, which the software renderer draws without the
    // temporary surfaces a rotated copy needs.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (src) {
        u0 = static_cast<float>(src->x) / tw;
        v0 = static_cast<float>(src->y) / th;
        u1 = static_cast<float>(src->x + src->w) / tw;
        v1 = static_cast<float>(src->y + src->h) / th;
    }
    if (mirrored) {
        std::swap(u0, u1);
    }
    float rad = angle * 0.017453292f;
    float cs = std::cos(rad);
    float sn = std::sin(rad);
    auto corner = [&](float lx, float ly) {
        return SDL_FPoint{center.x + lx * cs - ly * sn, center.y + lx * sn + ly * cs};
    };
    float hx = size.x * 0.5f;
    float hy = size.y * 0.5f;
    SDL_Color white{255, 255, 255,
                    static_cast<Uint8>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f)};
    SDL_Vertex v[4] = {{corner(-hx, -hy), white, {u0, v0}},
                       {corner(hx, -hy), white, {u1, v0}},
                       {corner(hx, hy), white, {u1, v1}},
                       {corner(-hx, hy), white, {u0, v1}}};
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_RenderGeometry(renderer_.get(), texture, v, 4, kIndices, 6);
}

void SdlRenderer::PrepareImage(const Image& image, const Quad& quad) {
    uint32_t rgb = 0xFF000000u | image.color.Rgb24();
    auto prepare = [&](const SpritePtr& sprite) {
        if (!sprite) {
            return;
        }
        Vec2 nominal = NominalSize(image, *sprite, quad, nullptr);
        int w = std::max(1, static_cast<int>(std::lround(nominal.x)));
        int h = std::max(1, static_cast<int>(std::lround(nominal.y)));
        Key key{sprite.get(), w, h, rgb};
        if (w > 4096 || h > 4096 || cache_.count(key) || pending_.count(key)) {
            return;
        }
        // The sprite is kept alive with its job, so its address is not reused meanwhile. Whoever
        // claims the job first (the worker, or a frame that needs it now) makes the picture.
        Pending p;
        p.job = RasterJob(*sprite, w, h, rgb);
        p.claimed = std::make_shared<std::atomic<bool>>(false);
        p.sprite = sprite;
        p.surface = worker_.Submit([job = p.job, claimed = p.claimed] {
            return claimed->exchange(true) ? SurfacePtr() : job();
        });
        pending_.emplace(key, std::move(p));
    };
    prepare(image.sprite);
    for (const SpritePtr& variant : image.variants) {
        prepare(variant);
    }
}

void SdlRenderer::CollectPrepared(int most) {
    for (auto it = pending_.begin(); it != pending_.end() && most > 0;) {
        if (it->second.surface.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        Key key = it->first;
        SurfacePtr surface = it->second.surface.get();
        it = pending_.erase(it);
        Store(key, std::move(surface));
        --most;
    }
}

SDL_Surface* SdlRenderer::Pixels() {
    if (target_) {
        return target_.get();
    }
    // SDL's software renderer draws straight into the window's surface.
    return software_ && window_ ? SDL_GetWindowSurface(window_) : nullptr;
}

bool SdlRenderer::FillPixels(const SDL_Rect* rects, int count, uint32_t rgb, Uint8 alpha) {
    SDL_Surface* s = Pixels();
    const SDL_PixelFormat* f = s ? s->format : nullptr;
    if (!f || f->BytesPerPixel != 4 || SDL_MUSTLOCK(s) || f->Rloss || f->Gloss || f->Bloss ||
        f->Rshift % 8 || f->Gshift % 8 || f->Bshift % 8) {
        return false;
    }
    // What SDL has queued is drawn first, so the fill lands on top of it.
    SDL_RenderFlush(renderer_.get());
    uint32_t opaque = SDL_MapRGB(f, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                                 static_cast<Uint8>(rgb)) |
                      f->Amask;
    // Per byte of a pixel: the source weighted by its opacity, and the weight of what is there.
    // The byte that is not a colour (alpha or padding) keeps its value.
    uint16_t source[4] = {0, 0, 0, 0};
    uint16_t weight[4] = {255, 255, 255, 255};
    auto channel = [&](int shift, uint32_t value) {
        int byte = SDL_BYTEORDER == SDL_LIL_ENDIAN ? shift / 8 : 3 - shift / 8;
        source[byte] = static_cast<uint16_t>(value * alpha);
        weight[byte] = static_cast<uint16_t>(255 - alpha);
    };
    channel(f->Rshift, (rgb >> 16) & 0xFF);
    channel(f->Gshift, (rgb >> 8) & 0xFF);
    channel(f->Bshift, rgb & 0xFF);
    SDL_Rect bounds{0, 0, s->w, s->h};
    // Drawn by hand, the fills keep to the frame's area as SDL's own drawing does.
    SDL_Rect area{area_.x0, area_.y0, area_.x1 - area_.x0, area_.y1 - area_.y0};
    if (limited_ && !SDL_IntersectRect(&area, &bounds, &bounds)) {
        return true;
    }
    for (int i = 0; i < count; ++i) {
        SDL_Rect clip;
        if (!SDL_IntersectRect(&rects[i], &bounds, &clip)) {
            continue;
        }
        for (int y = clip.y; y < clip.y + clip.h; ++y) {
            uint8_t* row = static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch +
                           static_cast<ptrdiff_t>(clip.x) * 4;
            if (alpha == 255) {
                std::fill_n(reinterpret_cast<uint32_t*>(row), clip.w, opaque);
                continue;
            }
            // Sixteen-bit arithmetic byte by byte, which the compiler turns into vector code:
            // (v + (v >> 8)) >> 8 divides v by 255 once v carries its rounding half (128).
            for (int x = 0; x < clip.w * 4; x += 4) {
                for (int k = 0; k < 4; ++k) {
                    auto v = static_cast<uint16_t>(source[k] + row[x + k] * weight[k] + 128);
                    row[x + k] = static_cast<uint8_t>((v + (v >> 8)) >> 8);
                }
            }
        }
    }
    return true;
}

bool SdlRenderer::FillShape(const Sprite& sprite, const CachedTexture& tex, Vec2 center, Vec2 size,
                            uint32_t rgb, float alpha) {
    bool rect = sprite.kind == Sprite::Kind::Rect;
    if ((!rect && sprite.kind != Sprite::Kind::RoundedRect) ||
        tex.width * tex.height < kMinFilledPixels) {
        return false;
    }
    bool ownSize = std::fabs(size.x - static_cast<float>(tex.width)) < 1.0f &&
                   std::fabs(size.y - static_cast<float>(tex.height)) < 1.0f;
    // The corners are the texture's own pixels, so the shape must be drawn at its own size.
    int corner = 0;
    if (!rect) {
        float radius = std::clamp(sprite.param * std::min(tex.width, tex.height), 0.0f,
                                  std::min(tex.width, tex.height) * 0.5f);
        corner = static_cast<int>(std::ceil(radius));
        if (!ownSize || 2 * corner > std::min(tex.width, tex.height)) {
            return false;
        }
    }
    auto a8 = static_cast<Uint8>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
    SDL_Renderer* r = renderer_.get();
    SDL_SetRenderDrawColor(r, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                           static_cast<Uint8>(rgb), a8);
    SDL_SetRenderDrawBlendMode(r, a8 < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    if (rect && !ownSize) {
        SDL_FRect dst{center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y};
        SDL_Rect whole{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                       static_cast<int>(dst.h)};
        if (!FillPixels(&whole, 1, rgb, a8)) {
            SDL_RenderFillRectF(r, &dst);
        }
    } else {
        // Where the texture would be copied whole-pixel (see Blit).
        int w = tex.width;
        int h = tex.height;
        int x = static_cast<int>(std::lround(center.x - w * 0.5f));
        int y = static_cast<int>(std::lround(center.y - h * 0.5f));
        int c = corner;
        // Every pixel outside the four corner squares is the shape's colour at full coverage.
        SDL_Rect body[3] = {
            {x + c, y, w - 2 * c, h}, {x, y + c, c, h - 2 * c}, {x + w - c, y + c, c, h - 2 * c}};
        int n = c > 0 ? 3 : 1;
        if (!FillPixels(body, n, rgb, a8)) {
            SDL_RenderFillRects(r, body, n);
        }
        if (c > 0) {
            SDL_SetTextureAlphaMod(tex.texture.get(), a8);
            for (int k = 0; k < 4; ++k) {
                int sx = k % 2 ? w - c : 0;
                int sy = k / 2 ? h - c : 0;
                SDL_Rect src{sx, sy, c, c};
                SDL_Rect dst{x + sx, y + sy, c, c};
                SDL_RenderCopy(r, tex.texture.get(), &src, &dst);
            }
        }
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    return true;
}

void SdlRenderer::DrawImage(const Image& image, const Quad& quad) {
    PixelRect& bounds = drawnBounds_.emplace_back();
    if (!image.sprite) {
        return;
    }
    const Sprite& sprite = *image.sprite;
    // The image's own colour is baked into its texture; its opacity, like the fading of the
    // objects above it, is applied when drawing, so a fade (a dot's wave) reuses one texture
    // instead of making one for every step of the fade.
    uint32_t rgb = 0xFF000000u | image.color.Rgb24();
    float alpha = quad.alpha * image.color.a;
    auto* cache = static_cast<ImageCache*>(image.renderCache.get());
    if (!cache) {
        image.renderCache = std::make_unique<ImageCache>();
        cache = static_cast<ImageCache*>(image.renderCache.get());
    }
    Vec2 drawSize;
    Vec2 nominal = NominalSize(image, sprite, quad, &drawSize);
    int w = std::max(1, static_cast<int>(std::lround(nominal.x)));
    int h = std::max(1, static_cast<int>(std::lround(nominal.y)));
    if (w > 4096 || h > 4096) {
        return;
    }
    // Less than half a pixel across (an element popping in from nothing) covers no pixel: no
    // texture is made for it.
    if (drawSize.x < 0.5f || drawSize.y < 0.5f) {
        return;
    }
    std::shared_ptr<CachedTexture> tex;
    // A texture kept from another renderer (a window and an off-screen picture of one scene)
    // is not this renderer's to draw with.
    bool sameLook =
        cache->texture && cache->owner == this && cache->sprite == &sprite && cache->rgb == rgb;
    bool sameSize = cache->width == w && cache->height == h;
    if (w == cache->seenWidth && h == cache->seenHeight) {
        cache->settledFrames = std::min(cache->settledFrames + 1, 2);
    } else {
        cache->seenWidth = w;
        cache->seenHeight = h;
        cache->settledFrames = 0;
    }
    if (sameLook && sameSize) {
        tex = std::static_pointer_cast<CachedTexture>(cache->texture);
        tex->lastUsed = frame_;
    } else if (sameLook && cache->settledFrames < 2 &&
               cache_.find(Key{&sprite, w, h, rgb}) == cache_.end()) {
        // The size is changing: stretch what we have until it has held still for two frames,
        // rather than make a texture of every size an animation passes through.
        tex = std::static_pointer_cast<CachedTexture>(cache->texture);
        tex->lastUsed = frame_;
        stretched_ = true;
    } else {
        tex = Texture(sprite, w, h, rgb);
        cache->texture = tex;
        cache->owner = this;
        cache->sprite = &sprite;
        cache->rgb = rgb;
        cache->width = w;
        cache->height = h;
    }
    if (tex && tex->texture) {
        bounds = PixelRect::Around(quad.center, drawSize, quad.angle);
        if (!Touches(bounds)) {
            return;
        }
        if (tex->opaque) {
            SDL_SetTextureBlendMode(tex->texture.get(),
                                    alpha < 0.999f ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        }
        // A round shape drawn square looks the same at any angle: drawn unturned it is a plain
        // copy, which matters when every dot of the board wobbles (the remove help).
        bool round = sprite.kind == Sprite::Kind::Disc || sprite.kind == Sprite::Kind::Ring;
        float angle = round && std::fabs(drawSize.x - drawSize.y) < 0.5f ? 0.0f : quad.angle;
        if (std::fabs(angle) < 0.01f && !image.mirrored &&
            FillShape(sprite, *tex, quad.center, drawSize, rgb, alpha)) {
            return;
        }
        Blit(tex->texture.get(), nullptr, quad.center, drawSize, angle, alpha, image.mirrored);
    }
}

SurfacePtr SdlRenderer::Strike(SurfacePtr line, int offset) {
    SurfacePtr out(
        SDL_CreateRGBSurfaceWithFormat(0, line->w + offset, line->h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) {
        return line;
    }
    SDL_FillRect(out.get(), nullptr, SDL_MapRGBA(out->format, 0, 0, 0, 0));
    SDL_Rect at{0, 0, line->w, line->h};
    SDL_SetSurfaceBlendMode(line.get(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(line.get(), nullptr, out.get(), &at);
    at.x = offset;
    SDL_SetSurfaceBlendMode(line.get(), SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(line.get(), nullptr, out.get(), &at);
    return out;
}

SurfacePtr SdlRenderer::RenderFitted(const Label& label, const std::string& text, int pixels,
                                     int minPixels, int boxW, int boxH, float pixelsPerUnit) {
    // Best fit: the text keeps its size on one line if it can, takes more lines (as many as
    // the box holds) before it shrinks, and shrinks no further than the smallest size; a text
    // that still does not fit takes more lines and overflows its box's height.
    int size = pixels;
    TTF_Font* font = nullptr;
    std::vector<std::string> lines;
    auto measure = [&font](std::string_view s) {
        int w = 0, h = 0;
        std::string run(s);
        TTF_SizeUTF8(font, run.c_str(), &w, &h);
        return w;
    };
    bool splitWord = false;
    for (int attempt = 0; attempt < 24; ++attempt) {
        splitWord = false;
        font = fonts_.Get(text, size, label.bold);
        if (!font) {
            return nullptr;
        }
        int skip = std::max(1, TTF_FontLineSkip(font));
        int slack = std::max(2, size / 4);
        lines = text::BreakLines(text, std::numeric_limits<int>::max() / 2, measure);
        bool fits = static_cast<int>(lines.size()) * skip <= boxH + slack;
        for (const std::string& l : lines) {
            fits = fits && measure(l) <= boxW + 1;
        }
        if (!fits) {
            // A word cut in two is a last resort, after the smallest size.
            splitWord = false;
            lines = text::BalancedLines(text, boxW, measure, &splitWord);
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
    label.drawnFontSize = static_cast<float>(size) / pixelsPerUnit;
    label.drawnLines = static_cast<int>(lines.size());
    label.drawnSplitWord = splitWord;
    int skip = std::max(1, TTF_FontLineSkip(font));
    // A light bold for a face without one: the line drawn again a pixel or so to the right, a
    // twenty-fourth of the size (SDL_ttf's own emboldening widens every stroke by a tenth).
    int strike = fonts_.EmboldensLightly(text, label.bold) ? std::max(1, size / 24) : 0;
    std::vector<SurfacePtr> rendered;
    int width = 1;
    for (const std::string& l : lines) {
        rendered.emplace_back(
            l.empty() ? nullptr : TTF_RenderUTF8_Blended(font, l.c_str(), ToSdl(label.color)));
        if (strike > 0 && rendered.back()) {
            rendered.back() = Strike(std::move(rendered.back()), strike);
        }
        if (rendered.back()) {
            width = std::max(width, rendered.back()->w);
        }
    }
    if (rendered.size() == 1 && rendered[0]) {
        return std::move(rendered[0]);
    }
    int height = std::max(1, skip * static_cast<int>(lines.size()));
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) {
        return nullptr;
    }
    SDL_FillRect(out.get(), nullptr, SDL_MapRGBA(out->format, 0, 0, 0, 0));
    for (size_t i = 0; i < rendered.size(); ++i) {
        if (!rendered[i]) {
            continue;
        }
        int w = rendered[i]->w;
        int x = label.horizontal == Label::Align::Start ? 0
                : label.horizontal == Label::Align::End ? width - w
                                                        : (width - w) / 2;
        SDL_Rect dst{x, static_cast<int>(i) * skip, w, rendered[i]->h};
        SDL_SetSurfaceBlendMode(rendered[i].get(), SDL_BLENDMODE_NONE);
        SDL_BlitSurface(rendered[i].get(), nullptr, out.get(), &dst);
    }
    SDL_SetSurfaceBlendMode(out.get(), SDL_BLENDMODE_BLEND);
    return out;
}

bool SdlRenderer::PrepareLabel(const Label& label, const Quad& quad, float pixelsPerUnit) {
    bool rendered = false;
    LabelTexture(label, quad, pixelsPerUnit, rendered);
    return rendered;
}

RenderCache* SdlRenderer::LabelTexture(const Label& label, const Quad& quad, float pixelsPerUnit,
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
    bool stale = !cache->texture.BelongsTo(life_) || cache->version != label.Version() ||
                 cache->pixels != pixels || cache->boxW != boxW || cache->boxH != boxH ||
                 cache->rgb != rgb || cache->bold != label.bold;
    if (stale) {
        cache->version = label.Version();
        cache->pixels = pixels;
        cache->boxW = boxW;
        cache->boxH = boxH;
        cache->rgb = rgb;
        cache->bold = label.bold;
        cache->texture.reset();
        ++labelRenders_;
        rendered = true;
        const std::string& text = label.Text();
        SurfacePtr surface =
            RenderFitted(label, text, pixels, box.minPixels, boxW, boxH, pixelsPerUnit);
        if (surface) {
            cache->texture = RendererTexture(
                SDL_CreateTextureFromSurface(renderer_.get(), surface.get()), life_);
            cache->width = surface->w;
            cache->height = surface->h;
            label.drawnWidth = surface->w;
            label.drawnHeight = surface->h;
            if (cache->texture) {
                SDL_SetTextureBlendMode(cache->texture.get(), SDL_BLENDMODE_BLEND);
            }
        }
    }
    return cache;
}

void SdlRenderer::DrawLabel(const Label& label, const Quad& quad, float pixelsPerUnit) {
    PixelRect& bounds = drawnBounds_.emplace_back();
    Vec2 center, size;
    auto* cache = static_cast<LabelCache*>(PlaceLabel(label, quad, pixelsPerUnit, center, size));
    if (!cache) {
        return;
    }
    bounds = PixelRect::Around(center, size, quad.angle);
    if (Touches(bounds)) {
        Blit(cache->texture.get(), nullptr, center, size, quad.angle, label.color.a * quad.alpha);
    }
}

RenderCache* SdlRenderer::PlaceLabel(const Label& label, const Quad& quad, float pixelsPerUnit,
                                     Vec2& center, Vec2& size) {
    bool rendered = false;
    auto* cache = static_cast<LabelCache*>(LabelTexture(label, quad, pixelsPerUnit, rendered));
    if (!cache->texture) {
        return nullptr;
    }
    PlaceText(label, quad, cache->boxW, cache->boxH, cache->width, cache->height, center, size);
    return cache;
}

bool SdlRenderer::ReadPixels(std::vector<uint32_t>& argb, int& width, int& height) {
    OutputSize(width, height);
    argb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    return SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(),
                                width * 4) == 0;
}

SurfacePtr SdlRenderer::ReadFrame() {
    if (target_) {
        return SurfacePtr(SDL_DuplicateSurface(target_.get()));
    }
    int w = 0, h = 0;
    OutputSize(w, h);
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!shot || SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGBA32,
                                      shot->pixels, shot->pitch) != 0) {
        return nullptr;
    }
    return shot;
}

bool SdlRenderer::SavePng(const std::string& path) {
    if (target_) {
        return image::SavePng(target_.get(), path.c_str()) == 0;
    }
    SurfacePtr shot = ReadFrame();
    return shot && image::SavePng(shot.get(), path.c_str()) == 0;
}

bool SdlRenderer::SavePngInBackground(const std::string& path) {
    if (target_) {
        // An off-screen picture has no frame budget to keep; a copy of it would only cost
        // memory.
        return SavePng(path);
    }
    SurfacePtr shot = ReadFrame();
    if (!shot) {
        return false;
    }
    std::shared_ptr<SDL_Surface> pixels(shot.release(), SDL_FreeSurface);
    worker_.Submit(
        [pixels, path] {
            // Written beside and renamed into place, so a reader never finds half a picture.
            std::string temp = path + ".part";
            std::error_code ec;
            if (image::SavePng(pixels.get(), temp.c_str()) == 0) {
                std::filesystem::rename(temp, path, ec);
            }
            if (ec || std::filesystem::exists(temp, ec)) {
                std::filesystem::remove(temp, ec);
            }
            return SurfacePtr();
        },
        true);
    return true;
}

int SdlRenderer::MissingGlyphs(const Label& label) {
    return fonts_.MissingGlyphs(label.Text(), label.bold);
}

}  // namespace engine::sdl
