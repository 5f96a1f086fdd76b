/*
 * Builds the menu as one full-size object that carries the MenuPanel component, and gives that
 * component pointers to its animator and its two logos. The buttons and the animator call back
 * into the same component.
 */
#include "app/Layouts.h"
#include "app/PanelAnimations.h"
#include "app/UiKit.h"
#include "screens/BkgPanel.h"
#include "screens/MenuPanel.h"
#include "services/TextKeys.h"

namespace app {

using namespace ui;

MenuPanel& BuildMenuPanel(engine::SceneObject& root, BkgPanel& bkg) {
    engine::SceneObject& o = Fill(root, "MenuPanel");
    auto& menu = o.AddComponent<MenuPanel>();
    // OnAnimInAfter runs after the in state only; the return state has no callback.
    menu.switchAnim = &AddPanelAnimator(o, {[&menu] { menu.OnAnimInAfter(); }, {}});

    // The logo: the usual one, or the winter one while the seasonal theme is on.
    engine::SceneObject& common = Place(o, "commonLogo", {0.5f, 0.5f}, {0, 330}, {520, 260});
    AddImage(common, Icon("logo"), engine::Color::White());
    engine::SceneObject& winter = Place(o, "spTheme1", {0.5f, 0.5f}, {0, 330}, {520, 260});
    AddImage(winter, Icon("logo_winter"), engine::Color::White());
    // Both logos have the same place and size, so one has to be inactive or they would overlap.
    winter.SetActive(false);
    menu.commonLogo = &common;
    menu.spTheme1 = &winter;

    engine::SceneObject& title = Place(o, TextKey::txtTitle, {0.5f, 0.5f}, {0, 140}, {620, 150});
    engine::Label& titleLab = AddLabel(title, "Merrow", 124, palette::kInk, true);
    // Puts the title among the labels that the background panel keeps, next to those already
    // there.
    bkg.lightLabs.push_back(&titleLab);

    TextButton(o, "startBtn", {0.5f, 0.5f}, {0, -80}, {440, 128}, palette::kPrimary,
               TextKey::txtPlay, "Play", "play", "MenuPanel.OnStart", [&menu] { menu.OnStart(); });
    TextButton(o, "settingBtn", {0.5f, 0.5f}, {0, -240}, {440, 108}, palette::kSlate,
               TextKey::txtSettings, "Settings", "settings", "MenuPanel.OnSetting",
               [&menu] { menu.OnSetting(); });
    return menu;
}

}  // namespace app
