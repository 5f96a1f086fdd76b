#pragma once
// Measurable faults of a drawn screen: controls that overlap each other or a card they do not
// belong to, controls too small for a finger, texts that run into each other or out of their card
// or the screen, labels fitted below the readable size, shown labels whose text is not their
// key's translation, and text without enough contrast against what is drawn behind it.

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/UiKit.h"
#include "engine/Canvas.h"
#include "engine/Controls.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Renderer.h"
#include "engine/sdl/SdlRenderer.h"
#include "screens/BasePanel.h"
#include "services/Localization.h"
#include "support/GameWorld.h"

namespace test {

// Nothing is drawn below this share of its design size.
inline constexpr float kReadableShare = 0.7f;
// On the smallest phone the canvas's 720 units span 360 CSS pixels: a finger needs 44 of them
// and a text 11.
inline constexpr float kMinControlUnits = 88;
inline constexpr float kMinTextUnits = 22;
// A text keeps this far from the edges of its card.
inline constexpr float kCardMargin = 8;

struct Rect {
    float x0, y0, x1, y1;
    bool Overlaps(const Rect& o, float slack = 0.5f) const {
        return std::min(x1, o.x1) - std::max(x0, o.x0) > slack &&
               std::min(y1, o.y1) - std::max(y0, o.y0) > slack;
    }
};

inline Rect RectOf(const engine::Quad& q) {
    return {q.center.x - q.size.x / 2, q.center.y - q.size.y / 2, q.center.x + q.size.x / 2,
            q.center.y + q.size.y / 2};
}

// The rectangle of the text itself inside a label's box, placed as the renderer places it.
inline Rect TextRectOf(const engine::Label& lab, const engine::Quad& q) {
    float tw = static_cast<float>(lab.drawnWidth) * q.scale.x;
    float th = static_cast<float>(lab.drawnHeight) * q.scale.y;
    float cx = q.center.x;
    float cy = q.center.y;
    if (lab.horizontal == engine::Label::Align::Start) {
        cx += (tw - q.size.x) / 2;
    } else if (lab.horizontal == engine::Label::Align::End) {
        cx += (q.size.x - tw) / 2;
    }
    // Pixels run downwards: a text aligned to the start of its box sits at its top.
    if (lab.vertical == engine::Label::Align::Start) {
        cy += (th - q.size.y) / 2;
    } else if (lab.vertical == engine::Label::Align::End) {
        cy += (q.size.y - th) / 2;
    }
    return {cx - tw / 2, cy - th / 2, cx + tw / 2, cy + th / 2};
}

inline bool Contains(const Rect& outer, const Rect& inner, float slack = 1.0f) {
    return inner.x0 >= outer.x0 - slack && inner.y0 >= outer.y0 - slack &&
           inner.x1 <= outer.x1 + slack && inner.y1 <= outer.y1 + slack;
}

inline std::string Units(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// WCAG relative luminance and contrast ratio.
inline double Luminance(uint32_t argb) {
    auto channel = [](uint32_t v) {
        double c = static_cast<double>(v & 0xFF) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(argb >> 16) + 0.7152 * channel(argb >> 8) + 0.0722 * channel(argb);
}
inline double Contrast(double la, double lb) {
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// CIE L*a*b* of a colour, for colour differences (CIE76) that count hue as well as lightness.
struct Lab {
    double l, a, b;
};
inline Lab ToLab(uint32_t rgb) {
    auto lin = [](uint32_t v) {
        double c = static_cast<double>(v & 0xFF) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    double r = lin(rgb >> 16), g = lin(rgb >> 8), b = lin(rgb);
    double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double v) { return v > 0.008856 ? std::cbrt(v) : 7.787 * v + 16.0 / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}
inline double DeltaE(const Lab& p, const Lab& q) {
    return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) +
                     (p.b - q.b) * (p.b - q.b));
}

inline bool IsUnder(const engine::SceneObject* o, const engine::SceneObject* ancestor) {
    for (; o; o = o->Parent()) {
        if (o == ancestor) {
            return true;
        }
    }
    return false;
}

// Draws the screen as it stands and appends what is wrong with it to `faults`, each line
// starting with `where`.
inline void CheckScreen(GameWorld& w, const std::string& where, std::vector<std::string>& faults) {
    engine::Engine& e = w.Engine();
    w.Game().DrawNow();
    const engine::Canvas* canvas = e.scene.GetCanvas();
    const float scale = canvas ? canvas->Scale() : 1;

    struct Drawn {
        const engine::SceneObject* object;
        const engine::Label* label;
        engine::Quad quad;
        int order;
    };
    std::vector<Drawn> labels;
    std::vector<Drawn> cards;
    std::vector<Drawn> controls;
    std::set<const engine::SceneObject*> seen;
    int order = 0;
    // What a dim or a full-screen picture that takes the touches covers is out of play.
    int covered = 0;
    const engine::Vec2 canvasPx = canvas ? canvas->CanvasSize() * scale : engine::Vec2{0, 0};
    engine::VisitDrawn(e.scene, [&](const engine::SceneObject& o, const engine::Graphic& g,
                                    const engine::Quad& q) {
        ++order;
        if (const auto* lab = dynamic_cast<const engine::Label*>(&g)) {
            labels.push_back({&o, lab, q, order});
        } else if (const auto* img = dynamic_cast<const engine::Image*>(&g)) {
            if (o.IsRaycastTarget() && q.size.x >= canvasPx.x - 2 && q.size.y >= canvasPx.y - 2) {
                covered = order;
            }
            if (img->sprite == app::ui::CardSprite() && q.alpha > 0.5f) {
                cards.push_back({&o, nullptr, q, order});
            }
        }
        // A control is the button's rectangle, whether it draws a plate of its own or only
        // its caption.
        for (const engine::SceneObject* p = &o; p && canvas; p = p->Parent()) {
            const auto* c = p->GetComponent<engine::Button>();
            if (!c || !c->interactable || q.alpha <= 0.5f || !seen.insert(p).second) {
                continue;
            }
            engine::Quad pq = q;
            if (p != &o) {
                engine::Vec2 size = p->Size();
                engine::Vec2 lo =
                    canvas->LocalToScreen(*p, {-p->pivot.x * size.x, -p->pivot.y * size.y});
                engine::Vec2 hi = canvas->LocalToScreen(
                    *p, {(1 - p->pivot.x) * size.x, (1 - p->pivot.y) * size.y});
                pq.center = (lo + hi) * 0.5f;
                pq.size = {std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)};
            }
            // Only what a finger can reach: a control under a dimmed overlay is not one.
            engine::SceneObject* hit = e.events.HitTest(pq.center);
            if (hit && IsUnder(hit, p)) {
                controls.push_back({p, nullptr, pq, order});
            }
        }
    });

    for (size_t i = 0; i < controls.size(); ++i) {
        for (size_t j = i + 1; j < controls.size(); ++j) {
            if (IsUnder(controls[i].object, controls[j].object) ||
                IsUnder(controls[j].object, controls[i].object)) {
                continue;
            }
            if (RectOf(controls[i].quad).Overlaps(RectOf(controls[j].quad))) {
                faults.push_back(where + ": controls " + controls[i].object->Name() + " and " +
                                 controls[j].object->Name() + " overlap");
            }
        }
        for (const Drawn& card : cards) {
            if (card.order > covered && card.order < controls[i].order &&
                !IsUnder(controls[i].object, card.object) &&
                RectOf(controls[i].quad).Overlaps(RectOf(card.quad))) {
                faults.push_back(where + ": control " + controls[i].object->Name() +
                                 " lies over the card " + card.object->Parent()->Name() + "/" +
                                 card.object->Name());
            }
        }
    }

    for (const Drawn& c : controls) {
        float side = std::min(c.quad.size.x, c.quad.size.y) / scale;
        if (c.order > covered && side < kMinControlUnits - 0.5f) {
            faults.push_back(where + ": control " + c.object->Name() + " is " + Units(side) +
                             " units across (needs " + Units(kMinControlUnits) + ")");
        }
    }

    // Texts against each other, their card and the screen, by the text each one drew. The
    // dots' numbers belong to the board's own drawing, and what a dim covers is checked on its
    // own screen.
    auto onBoard = [](const engine::SceneObject* o) {
        for (; o; o = o->Parent()) {
            if (o->Name() == "gameGo") {
                return true;
            }
        }
        return false;
    };
    std::vector<const Drawn*> texts;
    for (const Drawn& d : labels) {
        if (d.order > covered && d.quad.alpha >= 0.5f && d.label->color.a >= 0.5f &&
            d.label->drawnWidth > 0 && !d.label->Text().empty() && !onBoard(d.object)) {
            texts.push_back(&d);
        }
    }
    const Rect screen{0, 0, canvasPx.x + 2 * (canvas ? canvas->Offset().x : 0),
                      canvasPx.y + 2 * (canvas ? canvas->Offset().y : 0)};
    for (size_t i = 0; i < texts.size(); ++i) {
        const Drawn& a = *texts[i];
        Rect ra = TextRectOf(*a.label, a.quad);
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const Drawn& b = *texts[j];
            if (ra.Overlaps(TextRectOf(*b.label, b.quad), 1.0f)) {
                faults.push_back(where + ": labels " + a.object->Name() + " \"" + a.label->Text() +
                                 "\" and " + b.object->Name() + " \"" + b.label->Text() +
                                 "\" run into each other");
            }
        }
        // A caption stays off the controls it does not belong to.
        for (const Drawn& c : controls) {
            if (c.order > covered && !IsUnder(a.object, c.object) &&
                ra.Overlaps(RectOf(c.quad), 1.0f)) {
                faults.push_back(where + ": label " + a.object->Name() + " \"" + a.label->Text() +
                                 "\" runs onto the control " + c.object->Name());
            }
        }
        const Drawn* home = nullptr;
        for (const Drawn& card : cards) {
            if (card.order < a.order && IsUnder(a.object, card.object)) {
                home = &card;
            }
        }
        if (home && !Contains(RectOf(home->quad), ra, -kCardMargin * scale)) {
            faults.push_back(where + ": label " + a.object->Name() + " \"" + a.label->Text() +
                             "\" leaves its card " + home->object->Name() + " or reaches its edge");
        } else if (!home && !Contains(screen, ra)) {
            faults.push_back(where + ": label " + a.object->Name() + " \"" + a.label->Text() +
                             "\" leaves the screen");
        }
        // Font sizes are whole pixels.
        if (a.label->drawnFontSize < kMinTextUnits - 0.5f / scale) {
            faults.push_back(where + ": label " + a.object->Name() + " \"" + a.label->Text() +
                             "\" drawn at " + Units(a.label->drawnFontSize) + " units (needs " +
                             Units(kMinTextUnits) + ")");
        }
    }

    const Localization& loc = Localization::getInstance();
    for (const Drawn& d : labels) {
        const engine::Label& lab = *d.label;
        if (d.quad.alpha < 0.5f) {
            continue;
        }
        if (lab.drawnFontSize * scale < kReadableShare * lab.fontSize * scale - 1.0f) {
            faults.push_back(where + ": label " + d.object->Name() + " \"" + lab.Text() +
                             "\" drawn at " + std::to_string(lab.drawnFontSize) + " of " +
                             std::to_string(lab.fontSize));
        }
        if (lab.drawnSplitWord) {
            faults.push_back(where + ": label " + d.object->Name() + " \"" + lab.Text() +
                             "\" cuts a word in two");
        }
        if (loc.langData.count(d.object->Name()) != 0) {
            std::string expected = loc.ShownText(d.object->Name(), "");
            if (lab.Text() != expected) {
                faults.push_back(where + ": label " + d.object->Name() + " reads \"" + lab.Text() +
                                 "\", not \"" + expected + "\"");
            }
        }
    }

    // Contrast: the same frame without its texts, to see what lies behind each one.
    std::vector<std::pair<const engine::Label*, float>> hidden;
    for (const Drawn& d : labels) {
        hidden.push_back({d.label, d.label->color.a});
        const_cast<engine::Label*>(d.label)->color.a = 0;
    }
    auto& renderer = w.Game().Renderer();
    e.Draw(renderer);
    std::vector<uint32_t> px;
    int width = 0, height = 0;
    bool read = renderer.ReadPixels(px, width, height);
    for (auto& [lab, a] : hidden) {
        const_cast<engine::Label*>(lab)->color.a = a;
    }
    if (!read) {
        faults.push_back(where + ": cannot read the frame");
        return;
    }
    // A control that stands on the theme's picture (not on a card) must stand out from it:
    // its plate differs from the band around it by a colour difference of at least 30 (a navy
    // plate on the navy night sky differs by about 19, a pink one on blue water by 75).
    for (const Drawn& c : controls) {
        const auto* plate = c.object->GetComponent<engine::Image>();
        if (!plate || plate->color.a < 0.9f || c.order < covered) {
            continue;
        }
        bool onCard = false;
        for (const Drawn& card : cards) {
            onCard = onCard || (card.order > covered && card.order < c.order &&
                                RectOf(card.quad).Overlaps(RectOf(c.quad)));
        }
        if (onCard) {
            continue;
        }
        Rect r = RectOf(c.quad);
        Lab plateLab = ToLab(plate->color.Rgb24());
        std::vector<double> around;
        for (int y = static_cast<int>(r.y0) - 10; y < static_cast<int>(r.y1) + 10; ++y) {
            for (int x = static_cast<int>(r.x0) - 10; x < static_cast<int>(r.x1) + 10; ++x) {
                bool inside = x >= r.x0 - 4 && x < r.x1 + 4 && y >= r.y0 - 4 && y < r.y1 + 4;
                if (!inside && x >= 0 && y >= 0 && x < width && y < height) {
                    around.push_back(
                        DeltaE(plateLab, ToLab(px[static_cast<size_t>(y) * width + x])));
                }
            }
        }
        if (around.empty()) {
            continue;
        }
        std::nth_element(around.begin(), around.begin() + static_cast<long>(around.size() / 2),
                         around.end());
        double difference = around[around.size() / 2];
        if (difference < 30) {
            faults.push_back(where + ": control " + c.object->Name() +
                             " differs from the background by " +
                             std::to_string(static_cast<int>(difference)) + " (needs 30)");
        }
    }

    for (const Drawn& d : labels) {
        const engine::Label& lab = *d.label;
        if (d.order < covered || d.quad.alpha < 0.9f || lab.color.a < 0.9f || lab.drawnWidth <= 0) {
            continue;
        }
        // The dots' numbers sit on the level colours of the board, which are the game's own.
        if (onBoard(d.object)) {
            continue;
        }
        Rect text = TextRectOf(lab, d.quad);
        int x0 = std::max(0, static_cast<int>(text.x0));
        int x1 = std::min(width, static_cast<int>(text.x1));
        int y0 = std::max(0, static_cast<int>(text.y0));
        int y1 = std::min(height, static_cast<int>(text.y1));
        std::vector<double> ratios;
        double textLum = Luminance(lab.color.Rgb24());
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                ratios.push_back(
                    Contrast(textLum, Luminance(px[static_cast<size_t>(y) * width + x])));
            }
        }
        if (ratios.empty()) {
            continue;
        }
        // The worst tenth of the background decides, so a picture running through the text
        // counts even where the rest of it is plain.
        size_t k = ratios.size() / 10;
        std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(k), ratios.end());
        double ratio = ratios[k];
        float pixels = lab.drawnFontSize * scale;
        bool large = pixels >= 24.0f || (lab.bold && pixels >= 18.5f);
        double needed = large ? 3.0 : 4.5;
        if (ratio < needed) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.2f", ratio);
            faults.push_back(where + ": label " + d.object->Name() + " \"" + lab.Text() +
                             "\" has contrast " + buf + " (needs " +
                             (large ? std::string("3") : std::string("4.5")) + ")");
        }
    }
}

}  // namespace test
