#pragma once
// One function per panel that builds its tree of rectangles, pictures, texts and buttons and
// sets the panel's scene references. Objects that carry a translated text are named by their
// text key; buttons carry the name of the operation they call ("MenuPanel.OnStart").

namespace engine {
class SceneObject;
}
class BkgPanel;
class MenuPanel;
class GamePanel;
class PassPanel;
class SettingPanel;
class PausePanel;
class RevivePanel;
class RatePanel;
class TopPanel;

namespace app {

BkgPanel& BuildBkgPanel(engine::SceneObject& root);
MenuPanel& BuildMenuPanel(engine::SceneObject& root, BkgPanel& bkg);
GamePanel& BuildGamePanel(engine::SceneObject& root);
PassPanel& BuildPassPanel(engine::SceneObject& root, BkgPanel& bkg);
SettingPanel& BuildSettingPanel(engine::SceneObject& root, BkgPanel& bkg);
PausePanel& BuildPausePanel(engine::SceneObject& root);
RevivePanel& BuildRevivePanel(engine::SceneObject& root);
RatePanel& BuildRatePanel(engine::SceneObject& root);
TopPanel& BuildTopPanel(engine::SceneObject& root);

}  // namespace app
