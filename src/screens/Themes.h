#pragma once
// The background themes, one row each: the picture, the tint it is drawn with, the name the
// theme button reports, and whether the readable things on it turn light. The table's size is
// the number of themes everywhere; adding a theme is its picture under assets/themes/ and a row.

#include <iterator>

#include "engine/Math.h"

struct Theme {
    const char* picture;
    engine::Color tint;
    const char* name;
    bool dark;
};

inline constexpr Theme kThemes[] = {
    {"themes/theme0.svg", engine::Color::White(), "theme0", false},
    {"themes/theme1.svg", engine::Color::White(), "theme1", true},
    {"themes/theme2.svg", engine::Color::FromHex(0xF4FBFF), "theme2", false},
    {"themes/theme3.svg", engine::Color::White(), "theme3", false},
    {"themes/theme4.svg", engine::Color::FromHex(0xFFF8F4), "theme4", false},
    {"themes/theme5.svg", engine::Color::White(), "theme5", false},
};
inline constexpr int kThemeCount = static_cast<int>(std::size(kThemes));
// The seasonal theme, worn on the seasonal days.
inline constexpr int kSeasonalTheme = 3;
// A returning player who never chose a theme gets one drawn from here to the last.
inline constexpr int kFirstDrawnTheme = 2;
static_assert(kSeasonalTheme < kThemeCount && kFirstDrawnTheme < kThemeCount);
