#pragma once
// The drawable elements of the user interface: images and labels. Each sits on a scene object
// and fills that object's rectangle.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/RenderCache.h"
#include "engine/Sprite.h"

namespace engine {

class Graphic : public Component {
public:
    Color color = Color::White();

    mutable std::unique_ptr<RenderCache> renderCache;
};

class Image : public Graphic {
public:
    SpritePtr sprite;
    // Keep the picture's aspect (SVG pictures), fitting it inside the rectangle.
    bool preserveAspect = false;

    void SetSprite(SpritePtr s) { sprite = std::move(s); }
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

    const std::string& Text() const { return text_; }
    void SetText(std::string text) {
        if (text != text_) {
            text_ = std::move(text);
            ++version_;
        }
    }
    // Bumped whenever the text changes, so the back end renders it again only then.
    uint32_t Version() const { return version_; }

private:
    std::string text_;
    uint32_t version_ = 1;
};

}  // namespace engine
