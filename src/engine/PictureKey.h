#pragma once
// The key a renderer keeps a made picture under: the sprite, the size in pixels and the colour
// baked in (packed as the back end packs it).

#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine {

struct PictureKey {
    const void* sprite;
    int width;
    int height;
    uint32_t color;
    bool operator==(const PictureKey&) const = default;
};

struct PictureKeyHash {
    size_t operator()(const PictureKey& k) const noexcept {
        size_t h = std::hash<const void*>()(k.sprite);
        h ^= (static_cast<size_t>(k.width) * 73856093u) ^
             (static_cast<size_t>(k.height) * 19349663u);
        h ^= static_cast<size_t>(k.color) * 83492791u;
        return h;
    }
};

}  // namespace engine
