#include "app/Layouts.h"
#include "app/UiKit.h"
#include "screens/BkgPanel.h"

namespace app {

using namespace ui;

BkgPanel& BuildBkgPanel(engine::SceneObject& root) {
    engine::SceneObject& o = Fill(root, "BkgPanel");
    auto& bkg = o.AddComponent<BkgPanel>();
    for (engine::Image* img : Backdrop(o, "bkgImage")) {
        bkg.bkgImgs.push_back(img);
    }
    bkg.themeCount = kThemeCount;
    // Theme 3 is the seasonal one; theme 1 is dark, so readable things on it turn light.
    for (int i = 0; i < kThemeCount; ++i) {
        bkg.themeSprite.push_back(engine::Sprite::Svg("themes/theme" + std::to_string(i) + ".svg"));
    }
    bkg.themeColor = {engine::Color::White(),           engine::Color::White(),
                      engine::Color::FromHex(0xF4FBFF), engine::Color::White(),
                      engine::Color::FromHex(0xFFF8F4), engine::Color::White()};
    bkg.lightDark[0] = palette::kInk;
    bkg.lightDark[1] = palette::kLight;
    bkg.SelectTheme(0);
    return bkg;
}

}  // namespace app
