#include "app/Layouts.h"
#include "app/PanelAnimations.h"
#include "app/UiKit.h"
#include "screens/TopPanel.h"

namespace app {

using namespace ui;

TopPanel& BuildTopPanel(engine::SceneObject& root) {
    engine::SceneObject& o = Fill(root, "TopPanel");
    auto& top = o.AddComponent<TopPanel>();
    // The theme button sits at the bottom right; the game screen lifts it beside its help bar.
    engine::SceneObject& holder = Place(o, "themeBtnParent", {1, 0}, {-74, 82}, {100, 100});
    top.themeParentAnim = &AddThemeButtonAnimator(holder);
    engine::SceneObject& btn = Place(holder, "themeBtn", {0.5f, 0.5f}, {0, 0}, {100, 100});
    AddImage(btn, DiscSprite(), palette::kPink);
    AddButton(btn, "TopPanel.OnTheme", [&top] { top.OnTheme(); });
    engine::SceneObject& icon = Place(btn, "themeIcon", {0.5f, 0.5f}, {0, 0}, {58, 58});
    AddImage(icon, Icon("palette"), engine::Color::White());
    top.themeIcon = &icon;
    return top;
}

}  // namespace app
