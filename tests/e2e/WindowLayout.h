#pragma once
// Where the screens show themselves in the game's default 540 x 960 frame (a window, or a
// headless screenshot of the same size): the canvas is 720 units wide, so a unit is 0.75 px,
// with the origin at the frame's centre and y up.

#include <cmath>

#include "Shot.h"

namespace e2e {

inline constexpr int kWindowW = 540;
inline constexpr int kWindowH = 960;

struct Px {
    int x, y;
};

inline Px Canvas(double ux, double uy) {
    return {static_cast<int>(std::lround(kWindowW / 2.0 + 0.75 * ux)),
            static_cast<int>(std::lround(kWindowH / 2.0 - 0.75 * uy))};
}

inline Region Patch(double ux, double uy, int half = 6) {
    Px p = Canvas(ux, uy);
    return Region::Around(p.x, p.y, half);
}

// A bare part of the menu's Play button, in the primary colour.
inline const Region kPlayButton = Patch(170, -80);
inline const Rgb kPrimary = Rgb::FromHex(0x237DAA);

inline bool Near(const Rgb& c, const Rgb& want) {
    return c.Distance(want) < 40;
}

}  // namespace e2e
