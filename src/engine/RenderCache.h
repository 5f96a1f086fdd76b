#pragma once
// Opaque per-element storage of the drawing back end (a label's rendered text, for example), so
// that the element owns its cache without the engine knowing the back end's types.

namespace engine {

struct RenderCache {
    virtual ~RenderCache() = default;
};

}  // namespace engine
