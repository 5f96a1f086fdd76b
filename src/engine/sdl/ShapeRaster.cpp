/*
 * Each pixel centre's signed distance to the outline becomes edge coverage, which RasterShape
 * multiplies by the opacity and stores as alpha. The colour channels are not premultiplied, as
 * SDL's blend mode expects. Tinting and the opacity test work on finished ARGB8888 surfaces:
 * another format is left untinted and reported as not opaque. Rows are reached through the pitch,
 * since SDL may pad them beyond four bytes a pixel.
 */
#include "engine/sdl/ShapeRaster.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

namespace {

// The edge fades over one pixel: a centre on the outline gives 0.5, half a pixel inside gives 1,
// half a pixel outside 0.
float Coverage(float signedDistance) {
    return std::clamp(signedDistance + 0.5f, 0.0f, 1.0f);
}

// Signed distance (positive inside) of pixel centre (px, py) to the shape.
float Distance(Sprite::Kind kind, float px, float py, float w, float h, float param) {
    float cx = w * 0.5f;
    float cy = h * 0.5f;
    switch (kind) {
        case Sprite::Kind::Disc: {
            float r = std::min(w, h) * 0.5f;
            return r - std::hypot(px - cx, py - cy);
        }
        case Sprite::Kind::Ring: {
            float r = std::min(w, h) * 0.5f;
            // Never thinner than one pixel, so a small ring stays visible: 0.1 of 40 pixels is 4,
            // but of 5 pixels it is 1, not 0.5.
            float t = std::max(1.0f, param * std::min(w, h));
            float d = std::hypot(px - cx, py - cy);
            return std::min(r - d, d - (r - t));
        }
        case Sprite::Kind::RoundedRect: {
            float rad = std::clamp(param * std::min(w, h), 0.0f, std::min(w, h) * 0.5f);
            // Offsets from the corner circle's centre, folded into one quadrant. With w 20 and rad
            // 4, px 18.5 gives qx 2.5; beside a straight side qy is negative, so the result is 4 -
            // 2.5 = 1.5, the distance to the right edge.
            float qx = std::fabs(px - cx) - (cx - rad);
            float qy = std::fabs(py - cy) - (cy - rad);
            float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            float inside = std::min(std::max(qx, qy), 0.0f);
            return rad - (outside + inside);
        }
        case Sprite::Kind::Rect:
        case Sprite::Kind::Svg:
            break;
    }
    return 1;
}

}  // namespace

SurfacePtr RasterShape(Sprite::Kind kind, int width, int height, float param, uint32_t argb) {
    // ARGB8888 is the format SDL's software blitters have their fast blending paths for.
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                SDL_PIXELFORMAT_ARGB8888));
    if (!s) {
        return s;
    }
    SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_BLEND);
    float w = static_cast<float>(s->w);
    float h = static_cast<float>(s->h);
    float opacity = static_cast<float>(argb >> 24) / 255.0f;
    uint32_t rgb = argb & 0xFFFFFF;
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            float a = kind == Sprite::Kind::Rect
                          ? 1.0f
                          : Coverage(Distance(kind, x + 0.5f, y + 0.5f, w, h, param));
            // Adding 0.5 rounds to the nearest step: half coverage at full opacity gives 128.
            uint32_t alpha = static_cast<uint32_t>(a * opacity * 255.0f + 0.5f);
            row[x] = (alpha << 24) | (rgb & 0xFFFFFF);
        }
    }
    return s;
}

void TintSurface(SDL_Surface& surface, uint32_t argb) {
    if (argb == 0xFFFFFFFFu || surface.format->format != SDL_PIXELFORMAT_ARGB8888) {
        return;
    }
    uint32_t a = argb >> 24;
    uint32_t r = (argb >> 16) & 0xFF;
    uint32_t g = (argb >> 8) & 0xFF;
    uint32_t b = argb & 0xFF;
    for (int y = 0; y < surface.h; ++y) {
        auto* row =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface.pixels) + y * surface.pitch);
        for (int x = 0; x < surface.w; ++x) {
            uint32_t p = row[x];
            // Dividing by 255 keeps full channels exact: 255 * r / 255 is r, so white takes the
            // tint unchanged; other products round down.
            uint32_t pr = ((p >> 16) & 0xFF) * r / 255;
            uint32_t pg = ((p >> 8) & 0xFF) * g / 255;
            uint32_t pb = (p & 0xFF) * b / 255;
            uint32_t pa = (p >> 24) * a / 255;
            row[x] = (pa << 24) | (pr << 16) | (pg << 8) | pb;
        }
    }
}

bool IsOpaque(const SDL_Surface& surface) {
    if (surface.format->format != SDL_PIXELFORMAT_ARGB8888) {
        return false;
    }
    for (int y = 0; y < surface.h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(surface.pixels) + y * surface.pitch);
        for (int x = 0; x < surface.w; ++x) {
            if ((row[x] >> 24) != 0xFF) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace engine::sdl
