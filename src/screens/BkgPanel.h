#pragma once
// The background: applies a theme's picture and tint to the background images and one of two
// readability colours to the images and labels that sit on it.

#include <vector>

#include "engine/Math.h"
#include "engine/Sprite.h"
#include "screens/BasePanel.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

class BkgPanel : public BasePanel {
public:
    std::vector<engine::Image*> bkgImgs;
    int themeCount = 0;
    std::vector<engine::SpritePtr> themeSprite;
    std::vector<engine::Color> themeColor;
    engine::Color lightDark[2];
    std::vector<engine::Image*> lightImgs;
    std::vector<engine::Label*> lightLabs;

    void SelectTheme(int index);
    // The holiday window (local dates 22 December to 3 January) and the seasonal days (22 to 25
    // December).
    static bool InHolidayWindow(int month, int day);
    static bool IsSeasonalDay(int month, int day);
    static bool TodayInHolidayWindow();
    static bool TodayIsSeasonalDay();
};
