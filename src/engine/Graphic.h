#pragma once
// The drawable elements of the user interface: images and labels. Each sits on a scene object
// and fills that object's rectangle.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/RenderCache.h"
#include "engine/Sprite.h"

namespace engine {

class Graphic : public Component {
public:
    Color color = Color::White();

    const Graphic* AsGraphic() const final { return this; }
    virtual bool IsLabel() const = 0;

    mutable std::unique_ptr<RenderCache> renderCache;
};

class Image : public Graphic {
public:
    SpritePtr sprite;
    // Other pictures this image may be given later, made ready with its own.
    std::vector<SpritePtr> variants;
    // Keep the picture's aspect (SVG pictures), fitting it inside the rectangle.
    bool preserveAspect = false;
    // Drawn flipped left to right.
    bool mirrored = false;

    void SetSprite(SpritePtr s) { sprite = std::move(s); }
    bool IsLabel() const override { return false; }
};

class Label : public Graphic {
public:
    enum class Align { Start, Center, End };

    float fontSize = 32;  // canvas units
    // Best fit: the text shrinks down to this size to fit its rectangle.
    float minFontSize = 12;
    bool bold = false;
    bool wrap = false;
    Align horizontal = Align::Center;
    Align vertical = Align::Center;

    bool IsLabel() const override { return true; }
    const std::string& Text() const { return text_; }
    void SetText(std::string text) {
        if (text != text_) {
            text_ = std::move(text);
            ++version_;
        }
    }
    // What the back end drew last: the font size after fitting (canvas units) and the number
    // of lines, for layout checks.
    mutable float drawnFontSize = 0;
    mutable int drawnLines = 0;
    mutable int drawnWidth = 0;  // pixels of the text as drawn
    mutable int drawnHeight = 0;
    mutable bool drawnSplitWord = false;  // a word wider than the box was cut

    // Bumped whenever the text changes, so the back end renders it again only then.
    uint32_t Version() const { return version_; }

private:
    std::string text_;
    uint32_t version_ = 1;
};

}  // namespace engine
