#pragma once
// What a frame would draw, recorded from the scene walk without drawing it: every image and
// label with its placement, colour and look. Two equal records draw the same pixels, so a frame
// equal to the one last presented need not be drawn or presented again. Recording costs a few
// microseconds; the storage is kept from frame to frame, so a warm record allocates nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Renderer.h"

namespace engine {

class FrameSignature : public Renderer {
public:
    // Records what DrawScene would hand a renderer of this size for the scene as it is now.
    void Record(Scene& scene, Color clear, int width, int height);
    bool operator==(const FrameSignature& other) const;
    // Where this frame differs from `last`, a record of the same scene: where its changed
    // elements were drawn (`lastBounds`, one an element of `last`) and where `renderer` will
    // draw them now. False when the two frames draw different elements, or in another order,
    // or on another background, which only a whole frame shows.
    bool ChangedArea(const FrameSignature& last, const std::vector<PixelRect>& lastBounds,
                     Renderer& renderer, PixelRect& area) const;
    size_t Elements() const { return elements_.size(); }

    void OutputSize(int& width, int& height) const override {
        width = width_;
        height = height_;
    }
    void Begin(Color clear) override;
    void DrawImage(const Image& image, const Quad& quad) override;
    void DrawLabel(const Label& label, const Quad& quad, float pixelsPerUnit) override;
    void End() override {}
    bool SavePng(const std::string&) override { return false; }

private:
    struct Element {
        const void* graphic = nullptr;
        // The element itself, one of the two.
        const Image* image = nullptr;
        const Label* label = nullptr;
        // An image's sprite, or a label's text hash (a label made again at the same address
        // starts its version count afresh, so the version alone would not tell).
        const void* sprite = nullptr;
        uint64_t textHash = 0;
        uint32_t version = 0;
        uint32_t flags = 0;
        Color color;
        Quad quad;
        float fontSize = 0;
        float minFontSize = 0;
        float pixelsPerUnit = 0;
    };

    static bool SameElement(const Element& a, const Element& b);

    std::vector<Element> elements_;
    Color clear_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
