#include "engine/sdl/ShapeRaster.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

namespace {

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
            float t = std::max(1.0f, param * std::min(w, h));
            float d = std::hypot(px - cx, py - cy);
            return std::min(r - d, d - (r - t));
        }
        case Sprite::Kind::RoundedRect: {
            float rad = std::clamp(param * std::min(w, h), 0.0f, std::min(w, h) * 0.5f);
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

SurfacePtr RasterShape(Sprite::Kind kind, int width, int height, float param, uint32_t rgb) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                SDL_PIXELFORMAT_RGBA32));
    if (!s) {
        return s;
    }
    SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_BLEND);
    uint8_t r = (rgb >> 16) & 0xFF;
    uint8_t g = (rgb >> 8) & 0xFF;
    uint8_t b = rgb & 0xFF;
    float w = static_cast<float>(s->w);
    float h = static_cast<float>(s->h);
    for (int y = 0; y < s->h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            float a = kind == Sprite::Kind::Rect
                          ? 1.0f
                          : Coverage(Distance(kind, x + 0.5f, y + 0.5f, w, h, param));
            uint8_t* p = row + x * 4;
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
        }
    }
    return s;
}

void TintSurface(SDL_Surface& surface, uint32_t rgb) {
    if (rgb == 0xFFFFFF || surface.format->format != SDL_PIXELFORMAT_RGBA32) {
        return;
    }
    uint32_t r = (rgb >> 16) & 0xFF;
    uint32_t g = (rgb >> 8) & 0xFF;
    uint32_t b = rgb & 0xFF;
    for (int y = 0; y < surface.h; ++y) {
        auto* row = static_cast<uint8_t*>(surface.pixels) + y * surface.pitch;
        for (int x = 0; x < surface.w; ++x) {
            uint8_t* p = row + x * 4;
            p[0] = static_cast<uint8_t>(p[0] * r / 255);
            p[1] = static_cast<uint8_t>(p[1] * g / 255);
            p[2] = static_cast<uint8_t>(p[2] * b / 255);
        }
    }
}

}  // namespace engine::sdl
