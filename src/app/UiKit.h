#pragma once
// The building blocks of the scene's layouts: placing rectangles, adding pictures, texts and
// buttons, the shared sprites and the palette, so that each panel's layout reads as a list of
// what sits where.

#include <functional>
#include <string>
#include <vector>

#include "engine/Controls.h"
#include "engine/Graphic.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Sprite.h"

namespace app::ui {

// Colours of the look.
namespace palette {
inline constexpr engine::Color kInk = engine::Color::FromHex(0x33364D);      // dark text
inline constexpr engine::Color kInkSoft = engine::Color::FromHex(0x6B6F8A);  // captions
inline constexpr engine::Color kPaper = engine::Color::FromHex(0xFFFDF7);    // cards
inline constexpr engine::Color kLight = engine::Color::FromHex(0xF6F3FF);    // text on dark
// Plates that carry white text keep at least 3:1 against it (large bold text).
// Smaller white text, as a 360-pixel-wide phone draws it, keeps 4.5:1 on the main buttons.
inline constexpr engine::Color kPrimary = engine::Color::FromHex(0x237DAA);  // main buttons
inline constexpr engine::Color kAccent = engine::Color::FromHex(0xF5B037);   // highlights
inline constexpr engine::Color kGold = engine::Color::FromHex(0xB86E00);     // accent text on paper
inline constexpr engine::Color kPink = engine::Color::FromHex(0xD95577);     // the help button
inline constexpr engine::Color kSlate = engine::Color::FromHex(0x5C6BC0);    // on any theme
inline constexpr engine::Color kGreen = engine::Color::FromHex(0x4A8228);
inline constexpr engine::Color kRed = engine::Color::FromHex(0xC8464E);
inline constexpr engine::Color kGrey = engine::Color::FromHex(0xB9BBC9);
inline constexpr engine::Color kDim = engine::Color(0.08f, 0.09f, 0.16f, 0.62f);
}  // namespace palette

// On the smallest phone a canvas unit is half a CSS pixel: no text is drawn below 11 of them.
inline constexpr float kMinTextSize = 22;

// Shared sprites, made once.
const engine::SpritePtr& RectSprite();
const engine::SpritePtr& DiscSprite();
const engine::SpritePtr& RingSprite();
const engine::SpritePtr& PillSprite();
const engine::SpritePtr& CardSprite();            // rounded corners for cards
const engine::SpritePtr& TileSprite();            // rounded corners for square buttons
engine::SpritePtr Icon(const std::string& name);  // "pause" -> icons/pause.svg

// A child rectangle centred on `anchor` of its parent (0..1), at `pos` from it, of `size`.
engine::SceneObject& Place(engine::SceneObject& parent, const std::string& name,
                           engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size);
// A child stretched over its parent with margins.
engine::SceneObject& Fill(engine::SceneObject& parent, const std::string& name, float margin = 0);

// A theme picture over the whole of `parent` and, beside it, copies that carry it across the
// bars of a window wider than the canvas, mirrored in turn so that they meet without a cut.
// Returns every picture, for the theme to tint.
std::vector<engine::Image*> Backdrop(engine::SceneObject& parent, const std::string& name);

engine::Image& AddImage(engine::SceneObject& o, const engine::SpritePtr& sprite,
                        engine::Color color);
engine::Label& AddLabel(engine::SceneObject& o, const std::string& text, float size,
                        engine::Color color, bool bold = false);
engine::Button& AddButton(engine::SceneObject& o, const std::string& action,
                          std::function<void()> onClick);

// A button with a coloured plate and a white icon; returns the button's object.
engine::SceneObject& IconButton(engine::SceneObject& parent, const std::string& name,
                                engine::Vec2 anchor, engine::Vec2 pos, float size,
                                const engine::SpritePtr& plate, engine::Color plateColor,
                                const std::string& icon, const std::string& action,
                                std::function<void()> onClick);
// A wide pill button with a translated caption (the caption object is named by its key).
engine::SceneObject& TextButton(engine::SceneObject& parent, const std::string& name,
                                engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                                engine::Color plateColor, const std::string& key,
                                const std::string& english, const std::string& icon,
                                const std::string& action, std::function<void()> onClick);
// White or ink, whichever reads better on `plate`.
engine::Color TextOn(engine::Color plate);
// A caption under a control, named by its text key; its first line sits at `pos` and a long
// translation takes up to `lines` lines below it before it shrinks.
engine::Label& Caption(engine::SceneObject& parent, const std::string& key,
                       const std::string& english, engine::Vec2 pos, float width, float size,
                       engine::Color color, int lines = 2);

}  // namespace app::ui
