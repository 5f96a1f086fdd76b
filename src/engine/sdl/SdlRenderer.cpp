#include "engine/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/sdl/ShapeRaster.h"

namespace engine::sdl {

namespace {

// Past this many textures the least recently used ones go; a window resize makes new sizes.
constexpr size_t kMaxCachedTextures = 768;

SDL_Color ToSdl(Color c) {
    return {static_cast<Uint8>(Color::ToByte(c.r)), static_cast<Uint8>(Color::ToByte(c.g)),
            static_cast<Uint8>(Color::ToByte(c.b)), 255};
}

// The width over height of an SVG picture, from its viewBox (or width and height).
float SvgAspect(const std::string& path) {
    std::ifstream in(path);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    size_t vb = head.find("viewBox=\"");
    if (vb != std::string::npos) {
        float x, y, w, h;
        if (std::sscanf(head.c_str() + vb + 9, "%f %f %f %f", &x, &y, &w, &h) == 4 && h > 0) {
            return w / h;
        }
    }
    return 1;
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
    float aspect = 0;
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

size_t SdlRenderer::KeyHash::operator()(const Key& k) const noexcept {
    size_t h = std::hash<const void*>()(k.sprite);
    h ^= (static_cast<size_t>(k.width) * 73856093u) ^ (static_cast<size_t>(k.height) * 19349663u);
    h ^= static_cast<size_t>(k.argb) * 83492791u;
    return h;
}

SdlRenderer::SdlRenderer(Log& log, const Resources& resources)
    : log_(log), resources_(resources), fonts_(log) {}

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
    SDL_SetRenderDrawColor(renderer_.get(), static_cast<Uint8>(Color::ToByte(clear.r)),
                           static_cast<Uint8>(Color::ToByte(clear.g)),
                           static_cast<Uint8>(Color::ToByte(clear.b)), 255);
    SDL_RenderClear(renderer_.get());
}

void SdlRenderer::End() {
    if (window_) {
        SDL_RenderPresent(renderer_.get());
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

SurfacePtr SdlRenderer::Rasterise(const Sprite& sprite, int width, int height, uint32_t argb) {
    if (sprite.kind != Sprite::Kind::Svg) {
        return RasterShape(sprite.kind, width, height, sprite.param, argb);
    }
    std::string path = resources_.Resolve(sprite.path);
    if (path.empty()) {
        log_.WarnOnce("svg" + sprite.path, "merrow: missing picture " + sprite.path +
                                               " (looked for it in the assets folders)");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        return nullptr;
    }
    SurfacePtr loaded(IMG_LoadSizedSVG_RW(rw, width, height));
    SDL_RWclose(rw);
    if (!loaded) {
        log_.WarnOnce("svgload" + sprite.path, "merrow: cannot read the picture " + path);
        return nullptr;
    }
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (rgba) {
        TintSurface(*rgba, argb);
        SDL_SetSurfaceBlendMode(rgba.get(), SDL_BLENDMODE_BLEND);
    }
    return rgba;
}

std::shared_ptr<SdlRenderer::CachedTexture> SdlRenderer::Texture(const Sprite& sprite, int width,
                                                                 int height, uint32_t argb) {
    Key key{&sprite, width, height, argb};
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second->lastUsed = frame_;
        return it->second;
    }
    SurfacePtr surface = Rasterise(sprite, width, height, argb);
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
                       float angle, float alpha) {
    SDL_SetTextureAlphaMod(texture,
                           static_cast<Uint8>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f));
    int tw = 1, th = 1;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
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

void SdlRenderer::DrawImage(const Image& image, const Quad& quad) {
    if (!image.sprite) {
        return;
    }
    const Sprite& sprite = *image.sprite;
    // The image's own colour is baked into its texture; its opacity, like the fading of the
    // objects above it, is applied when drawing, so a fade (a dot's wave) reuses one texture
    // instead of making one for every step of the fade.
    uint32_t rgb = 0xFF000000u | image.color.Rgb24();
    float alpha = quad.alpha * image.color.a;
    // The nominal size: what the element measures without the scaling of animations.
    float sx = quad.scale.x > 1e-4f ? quad.scale.x : 1;
    float sy = quad.scale.y > 1e-4f ? quad.scale.y : 1;
    Vec2 nominal{quad.size.x / sx, quad.size.y / sy};
    Vec2 drawSize = quad.size;
    auto* cache = static_cast<ImageCache*>(image.renderCache.get());
    if (!cache) {
        image.renderCache = std::make_unique<ImageCache>();
        cache = static_cast<ImageCache*>(image.renderCache.get());
    }
    if (sprite.kind == Sprite::Kind::Svg && image.preserveAspect) {
        if (cache->sprite != &sprite || cache->aspect <= 0) {
            std::string path = resources_.Resolve(sprite.path);
            cache->aspect = path.empty() ? 1 : SvgAspect(path);
        }
        float boxAspect = nominal.x / std::max(1.0f, nominal.y);
        float fit = cache->aspect / boxAspect;
        if (fit > 1) {
            nominal.y /= fit;
            drawSize.y /= fit;
        } else {
            nominal.x *= fit;
            drawSize.x *= fit;
        }
    }
    int w = std::max(1, static_cast<int>(std::lround(nominal.x)));
    int h = std::max(1, static_cast<int>(std::lround(nominal.y)));
    if (w > 4096 || h > 4096) {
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
        if (tex->opaque) {
            SDL_SetTextureBlendMode(tex->texture.get(),
                                    alpha < 0.999f ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        }
        // A round shape drawn square looks the same at any angle: drawn unturned it is a plain
        // copy, which matters when every dot of the board wobbles (the remove help).
        bool round = sprite.kind == Sprite::Kind::Disc || sprite.kind == Sprite::Kind::Ring;
        float angle = round && std::fabs(drawSize.x - drawSize.y) < 0.5f ? 0.0f : quad.angle;
        Blit(tex->texture.get(), nullptr, quad.center, drawSize, angle, alpha);
    }
}

void SdlRenderer::DrawLabel(const Label& label, const Quad& quad, float pixelsPerUnit) {
    float sx = quad.scale.x > 1e-4f ? quad.scale.x : 1;
    float sy = quad.scale.y > 1e-4f ? quad.scale.y : 1;
    int boxW = std::max(1, static_cast<int>(std::lround(quad.size.x / sx)));
    int boxH = std::max(1, static_cast<int>(std::lround(quad.size.y / sy)));
    int pixels = std::max(1, static_cast<int>(std::lround(label.fontSize * pixelsPerUnit)));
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
        const std::string& text = label.Text();
        int minPixels =
            std::max(1, static_cast<int>(std::lround(label.minFontSize * pixelsPerUnit)));
        int size = pixels;
        bool multiline = label.wrap || text.find('\n') != std::string::npos;
        SurfacePtr surface;
        // Best fit: shrink until the text fits its box, but not below the smallest size.
        for (int attempt = 0; attempt < 24; ++attempt) {
            TTF_Font* font = fonts_.Get(text, size, label.bold);
            if (!font) {
                break;
            }
            int align = label.horizontal == Label::Align::Start ? TTF_WRAPPED_ALIGN_LEFT
                        : label.horizontal == Label::Align::End ? TTF_WRAPPED_ALIGN_RIGHT
                                                                : TTF_WRAPPED_ALIGN_CENTER;
            TTF_SetFontWrappedAlign(font, align);
            if (multiline) {
                surface.reset(
                    TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), ToSdl(label.color),
                                                   label.wrap ? static_cast<Uint32>(boxW) : 0));
            } else {
                surface.reset(TTF_RenderUTF8_Blended(font, text.c_str(), ToSdl(label.color)));
            }
            if (!surface) {
                break;
            }
            bool fits = surface->w <= boxW + 1 && surface->h <= boxH + std::max(2, size / 4);
            if (fits || size <= minPixels) {
                break;
            }
            size = std::max(minPixels, static_cast<int>(size * 0.9f));
        }
        if (surface) {
            cache->texture = RendererTexture(
                SDL_CreateTextureFromSurface(renderer_.get(), surface.get()), life_);
            cache->width = surface->w;
            cache->height = surface->h;
            if (cache->texture) {
                SDL_SetTextureBlendMode(cache->texture.get(), SDL_BLENDMODE_BLEND);
            }
        }
    }
    if (!cache->texture) {
        return;
    }
    // Place the text in its box by the alignment, then turn that offset with the element.
    float tw = static_cast<float>(cache->width);
    float th = static_cast<float>(cache->height);
    float ox = 0, oy = 0;
    if (label.horizontal == Label::Align::Start) {
        ox = (tw - boxW) * 0.5f;
    } else if (label.horizontal == Label::Align::End) {
        ox = (boxW - tw) * 0.5f;
    }
    if (label.vertical == Label::Align::Start) {
        oy = (th - boxH) * 0.5f;
    } else if (label.vertical == Label::Align::End) {
        oy = (boxH - th) * 0.5f;
    }
    ox *= sx;
    oy *= sy;
    float rad = quad.angle * 0.017453292f;
    Vec2 center{quad.center.x + ox * std::cos(rad) - oy * std::sin(rad),
                quad.center.y + ox * std::sin(rad) + oy * std::cos(rad)};
    Blit(cache->texture.get(), nullptr, center, {tw * sx, th * sy}, quad.angle,
         label.color.a * quad.alpha);
}

bool SdlRenderer::SavePng(const std::string& path) {
    if (target_) {
        return IMG_SavePNG(target_.get(), path.c_str()) == 0;
    }
    int w = 0, h = 0;
    OutputSize(w, h);
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!shot || SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGBA32,
                                      shot->pixels, shot->pitch) != 0) {
        return false;
    }
    return IMG_SavePNG(shot.get(), path.c_str()) == 0;
}

}  // namespace engine::sdl
