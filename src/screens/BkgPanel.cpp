/*
 * Applies a theme by index to the linked images and labels, and tests the clock's local date
 * against two year-end ranges.
 */
#include "screens/BkgPanel.h"

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "screens/Themes.h"

void BkgPanel::SelectTheme(int index) {
    // An index outside the table or either list changes nothing, so no theme is half applied.
    if (index < 0 || index >= kThemeCount || index >= static_cast<int>(themeSprite.size()) ||
        index >= static_cast<int>(themeColor.size())) {
        return;
    }
    for (engine::Image* img : bkgImgs) {
        img->sprite = themeSprite[index];
        img->color = themeColor[index];
    }
    engine::Color c = kThemes[index].dark ? lightDark[1] : lightDark[0];
    for (engine::Image* img : lightImgs) {
        // Each image keeps its own transparency.
        img->color = c.WithAlpha(img->color.a);
    }
    for (engine::Label* lab : lightLabs) {
        lab->color = c.WithAlpha(lab->color.a);
    }
}

bool BkgPanel::InHolidayWindow(int month, int day) {
    // The window crosses the year's end, hence two halves: 2 January passes the second, 4 January
    // neither.
    return (month == 12 && day >= 22) || (month == 1 && day <= 3);
}

bool BkgPanel::IsSeasonalDay(int month, int day) {
    return month == 12 && day >= 22 && day <= 25;
}

bool BkgPanel::TodayInHolidayWindow() {
    engine::CivilTime t = engine::Engine::Current().clock.LocalNow();
    return InHolidayWindow(t.month, t.day);
}

bool BkgPanel::TodayIsSeasonalDay() {
    engine::CivilTime t = engine::Engine::Current().clock.LocalNow();
    return IsSeasonalDay(t.month, t.day);
}
