/*
 * Puts the canvas on the scene's root, registers the piece templates, then creates the background,
 * a group of service objects and the panels as parts of that root. The background comes first
 * because the menu, pass and setting builders take a reference to it. UIManager is the meeting
 * point: it ends up with a pointer to every panel built here.
 */
#include "app/SceneSetup.h"

#include "app/Layouts.h"
#include "app/UiKit.h"
#include "bridge/TarnAdsInstance.h"
#include "bridge/TarnNativeInstance.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "input/KeyBoardListener.h"
#include "pieces/PieceTemplates.h"
#include "screens/BkgPanel.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/PassPanel.h"
#include "screens/PausePanel.h"
#include "screens/RatePanel.h"
#include "screens/RevivePanel.h"
#include "screens/SettingPanel.h"
#include "screens/TopPanel.h"
#include "screens/UIManager.h"

namespace app {

void BuildScene(engine::Engine& engine, const Options& options) {
    (void)options;
    engine::SceneObject& root = engine.scene.Root();
    auto& canvas = root.AddComponent<engine::Canvas>();
    engine.scene.SetCanvas(&canvas);
    engine.clearColor = engine::Color::FromHex(0x1B1E2B);
    RegisterPieceTemplates(engine.resources);

    // Drawing order: the background, the full screens, the overlays, then the top bar.
    BkgPanel& bkg = BuildBkgPanel(root);

    engine::SceneObject& services = root.CreateChild("Services");
    services.sizeDelta = {0, 0};
    services.CreateChild("KeyBoardListener").AddComponent<KeyBoardListener>();
    // The host calls back these two objects by name.
    services.CreateChild("TarnAds").AddComponent<com::tarn::TarnAdsInstance>();
    // The script command `callback` posts to "TarnNative" and "TarnAds" by these same strings, so
    // a renamed object needs the same change in ScriptRunner::RunCallback.
    services.CreateChild("TarnNative").AddComponent<com::tarn::TarnNativeInstance>();
    auto& ui = services.CreateChild("UIManager").AddComponent<UIManager>();

    // The builders run in the order of these assignments, which makes it the drawing order too;
    // sorting the lines by name would change which panel covers which.
    ui.bkgPanel = &bkg;
    ui.menuPanel = &BuildMenuPanel(root, bkg);
    ui.gamePanel = &BuildGamePanel(root);
    ui.passPanel = &BuildPassPanel(root, bkg);
    ui.settingPanel = &BuildSettingPanel(root, bkg);
    ui.pausePanel = &BuildPausePanel(root);
    ui.revivePanel = &BuildRevivePanel(root);
    ui.ratePanel = &BuildRatePanel(root);
    ui.topPanel = &BuildTopPanel(root);
}

}  // namespace app
