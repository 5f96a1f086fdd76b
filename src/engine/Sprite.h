#pragma once
// What an image shows: a procedural shape (drawn anti-aliased by the back end from textures made
// once) or an SVG picture from the assets, rasterised at the size it is drawn.

#include <memory>
#include <string>

namespace engine {

struct Sprite {
    enum class Kind { Rect, RoundedRect, Disc, Ring, Svg };

    Kind kind = Kind::Rect;
    // RoundedRect: corner radius, and Ring: line thickness, as fractions of the shorter side
    // (a radius of 0.5 gives a pill).
    float param = 0;
    // Svg: the asset path, relative to the assets folder (e.g. "icons/pause.svg").
    std::string path;

    static std::shared_ptr<const Sprite> Shape(Kind kind, float param = 0) {
        auto s = std::make_shared<Sprite>();
        s->kind = kind;
        s->param = param;
        return s;
    }
    static std::shared_ptr<const Sprite> Svg(std::string path) {
        auto s = std::make_shared<Sprite>();
        s->kind = Kind::Svg;
        s->path = std::move(path);
        return s;
    }
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace engine
