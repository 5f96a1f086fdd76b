/*
 * Builds the background panel under the given root, filling its images, theme lists and colours
 * before it selects theme 0.
 */
#include "app/Layouts.h"
#include "app/UiKit.h"
#include "screens/BkgPanel.h"
#include "screens/Themes.h"

namespace app {

using namespace ui;

BkgPanel& BuildBkgPanel(engine::SceneObject& root) {
    engine::SceneObject& o = Fill(root, "BkgPanel");
    auto& bkg = o.AddComponent<BkgPanel>();
    for (engine::Image* img : Backdrop(o, "bkgImage")) {
        bkg.bkgImgs.push_back(img);
    }
    bkg.themeCount = kThemeCount;
    // Both lists grow together in kThemes order, so one index gives a theme's picture and its
    // tint.
    for (const Theme& theme : kThemes) {
        bkg.themeSprite.push_back(engine::Sprite::Svg(theme.picture));
        bkg.themeColor.push_back(theme.tint);
    }
    bkg.lightDark[0] = palette::kInk;
    bkg.lightDark[1] = palette::kLight;
    bkg.SelectTheme(0);
    return bkg;
}

}  // namespace app
