#include "app/UiKit.h"

#include <algorithm>
#include <cmath>

namespace app::ui {

using engine::Sprite;

const engine::SpritePtr& RectSprite() {
    static const engine::SpritePtr s = Sprite::Shape(Sprite::Kind::Rect);
    return s;
}
const engine::SpritePtr& DiscSprite() {
    static const engine::SpritePtr s = Sprite::Shape(Sprite::Kind::Disc);
    return s;
}
const engine::SpritePtr& RingSprite() {
    static const engine::SpritePtr s = Sprite::Shape(Sprite::Kind::Ring, 0.08f);
    return s;
}
const engine::SpritePtr& PillSprite() {
    static const engine::SpritePtr s = Sprite::Shape(Sprite::Kind::RoundedRect, 0.5f);
    return s;
}
const engine::SpritePtr& CardSprite() {
    static const engine::SpritePtr s = Sprite::Shape(Sprite::Kind::RoundedRect, 0.08f);
    return s;
}
const engine::SpritePtr& TileSprite() {
    static const engine::SpritePtr s = Sprite::Shape(Sprite::Kind::RoundedRect, 0.28f);
    return s;
}

engine::SpritePtr Icon(const std::string& name) {
    return Sprite::Svg("icons/" + name + ".svg");
}

engine::SceneObject& Place(engine::SceneObject& parent, const std::string& name,
                           engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size) {
    engine::SceneObject& o = parent.CreateChild(name);
    o.anchorMin = o.anchorMax = anchor;
    o.pivot = {0.5f, 0.5f};
    o.anchoredPosition = pos;
    o.sizeDelta = size;
    return o;
}

engine::SceneObject& Fill(engine::SceneObject& parent, const std::string& name, float margin) {
    engine::SceneObject& o = parent.CreateChild(name);
    o.Stretch(margin, margin, margin, margin);
    return o;
}

std::vector<engine::Image*> Backdrop(engine::SceneObject& parent, const std::string& name) {
    engine::SceneObject& middle = Fill(parent, name);
    std::vector<engine::Image*> pictures{&AddImage(middle, nullptr, engine::Color::White())};
    // Two canvas widths on each side cover any window up to about 32:9.
    for (int side : {-2, -1, 1, 2}) {
        engine::SceneObject& copy = middle.CreateChild(name + std::to_string(side));
        copy.anchorMin = {static_cast<float>(side), 0};
        copy.anchorMax = {static_cast<float>(side) + 1, 1};
        copy.pivot = {0.5f, 0.5f};
        // Moved a little towards the middle, so neighbours overlap and no seam shows between
        // them after rounding to whole pixels. The copies keep the middle's size: they draw
        // with its texture rather than rasterising the picture again at a size of their own.
        copy.sizeDelta = {0, 0};
        copy.anchoredPosition = {static_cast<float>(-2 * side), 0};
        // Every other copy is mirrored, so each meets its neighbour in a reflection of the
        // same edge and nothing of the picture (a sun, a cloud, a hex line) is cut there.
        engine::Image& picture = AddImage(copy, nullptr, engine::Color::White());
        picture.mirrored = side % 2 != 0;
        pictures.push_back(&picture);
    }
    for (engine::Image* img : pictures) {
        // The picture covers its rectangle, whatever the canvas's height.
        img->preserveAspect = false;
    }
    return pictures;
}

engine::Image& AddImage(engine::SceneObject& o, const engine::SpritePtr& sprite,
                        engine::Color color) {
    auto& img = o.AddComponent<engine::Image>();
    img.sprite = sprite;
    img.color = color;
    img.preserveAspect = sprite && sprite->kind == Sprite::Kind::Svg;
    return img;
}

engine::Label& AddLabel(engine::SceneObject& o, const std::string& text, float size,
                        engine::Color color, bool bold) {
    auto& lab = o.AddComponent<engine::Label>();
    lab.SetText(text);
    lab.fontSize = size;
    // Below this share of its size, or below the smallest readable size, a text takes more
    // lines instead of shrinking.
    lab.minFontSize = std::max(size * 0.7f, std::min(size, kMinTextSize));
    lab.color = color;
    lab.bold = bold;
    return lab;
}

engine::Button& AddButton(engine::SceneObject& o, const std::string& action,
                          std::function<void()> onClick) {
    auto& b = o.AddComponent<engine::Button>();
    b.action = action;
    b.onClick = std::move(onClick);
    return b;
}

engine::SceneObject& IconButton(engine::SceneObject& parent, const std::string& name,
                                engine::Vec2 anchor, engine::Vec2 pos, float size,
                                const engine::SpritePtr& plate, engine::Color plateColor,
                                const std::string& icon, const std::string& action,
                                std::function<void()> onClick) {
    engine::SceneObject& o = Place(parent, name, anchor, pos, {size, size});
    AddImage(o, plate, plateColor);
    AddButton(o, action, std::move(onClick));
    engine::SceneObject& glyph =
        Place(o, name + "Icon", {0.5f, 0.5f}, {0, 0}, {size * 0.56f, size * 0.56f});
    AddImage(glyph, Icon(icon), engine::Color::White());
    return o;
}

engine::SceneObject& TextButton(engine::SceneObject& parent, const std::string& name,
                                engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                                engine::Color plateColor, const std::string& key,
                                const std::string& english, const std::string& icon,
                                const std::string& action, std::function<void()> onClick) {
    engine::SceneObject& o = Place(parent, name, anchor, pos, size);
    AddImage(o, PillSprite(), plateColor);
    AddButton(o, action, std::move(onClick));
    // The caption runs from just after the icon to the rounded end, so a long translation
    // shrinks before it reaches the icon.
    float left = -size.x * 0.5f + size.y * 0.35f;
    float right = size.x * 0.5f - size.y * 0.35f;
    if (!icon.empty()) {
        float s = size.y * 0.5f;
        float iconX = -size.x * 0.5f + size.y * 0.55f;
        engine::SceneObject& glyph = Place(o, name + "Icon", {0.5f, 0.5f}, {iconX, 0}, {s, s});
        AddImage(glyph, Icon(icon), engine::Color::White());
        left = iconX + s * 0.5f + size.y * 0.12f;
        right = size.x * 0.5f - size.y * 0.45f;
    }
    engine::SceneObject& cap =
        Place(o, key, {0.5f, 0.5f}, {(left + right) * 0.5f, 0}, {right - left, size.y * 0.8f});
    AddLabel(cap, english, size.y * 0.38f, TextOn(plateColor), true);
    return o;
}

engine::Color TextOn(engine::Color plate) {
    auto lum = [](engine::Color c) {
        auto f = [](float v) {
            return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
        };
        return 0.2126f * f(c.r) + 0.7152f * f(c.g) + 0.0722f * f(c.b);
    };
    float p = lum(plate);
    float onWhite = 1.05f / (p + 0.05f);
    float onInk = (p + 0.05f) / (lum(palette::kInk) + 0.05f);
    return onWhite >= 3.0f || onWhite >= onInk ? engine::Color::White() : palette::kInk;
}

engine::Label& Caption(engine::SceneObject& parent, const std::string& key,
                       const std::string& english, engine::Vec2 pos, float width, float size,
                       engine::Color color, int lines) {
    float height = size * (0.2f + 1.2f * static_cast<float>(lines));
    engine::SceneObject& o = Place(parent, key, {0.5f, 0.5f},
                                   {pos.x, pos.y + size * 0.8f - height * 0.5f}, {width, height});
    engine::Label& lab = AddLabel(o, english, size, color, false);
    lab.vertical = engine::Label::Align::Start;
    return lab;
}

}  // namespace app::ui
