/*
 * Prepares what the screens share and keeps two timers. Created runs the start-up, looks up the
 * service components and publishes this object in selfInstance, through which the panels reach one
 * another. Update then counts down firstNgsTime and renews the random state, and ApplicationPaused
 * consults that countdown when the game resumes.
 */
#include "screens/UIManager.h"

#include <initializer_list>

#include "bridge/TarnAdsInstance.h"
#include "bridge/TarnNativeInstance.h"
#include "engine/Canvas.h"
#include "engine/Controls.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "input/KeyBoardListener.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/PassPanel.h"
#include "screens/PausePanel.h"
#include "screens/RatePanel.h"
#include "screens/RevivePanel.h"
#include "screens/SettingPanel.h"
#include "services/InitScript.h"
#include "services/utils.h"

void UIManager::Created() {
    InitScript::InitAll();
    engine::Engine& e = engine::Engine::Current();
    TNinstance = e.scene.FindComponent<com::tarn::TarnNativeInstance>();
    TAinstance = e.scene.FindComponent<com::tarn::TarnAdsInstance>();
    kbl = e.scene.FindComponent<KeyBoardListener>();
    canvas = e.scene.GetCanvas();
    selfInstance = this;
    // Every panel's texts in the player's language from the start, as showing it would set
    // them, so that the first showing of a panel finds its texts already rendered.
    for (BasePanel* panel : std::initializer_list<BasePanel*>{
             menuPanel, gamePanel, pausePanel, revivePanel, settingPanel, passPanel, ratePanel}) {
        if (panel) {
            panel->LocalizationLabel();
        }
    }
}

void UIManager::Destroyed() {
    // A newer manager may already have taken the pointer, and it must not be cleared by an older
    // one going away.
    if (selfInstance == this) {
        selfInstance = nullptr;
    }
}

void UIManager::Update(float dt) {
    firstNgsTime -= dt;
    if (firstNgsTime <= 0) {
        // Held at exactly 0, because ApplicationPaused compares with 0 and a negative remainder
        // would never match.
        firstNgsTime = 0;
    }
    resetRandomTim += dt;
    if (resetRandomTim >= 5.0f) {
        // Set to 0 rather than reduced by 5, so one long frame of 12 seconds renews the state
        // once, not twice.
        resetRandomTim = 0;
        UpdateRandomState(-1);
    }
}

void UIManager::ApplicationPaused(bool paused) {
    if (paused) {
        return;
    }
    if (TAinstance && TAinstance->adData.busyAd && firstNgsTime == 0) {
        TAinstance->ShowNGS(false);
    }
    // The first return ends the grace even if it came early: one after 4 seconds shows nothing,
    // but the next may.
    firstNgsTime = 0;
}

void UIManager::ButtonVisible(engine::Component& btn, bool visible) {
    // A component that is not a control is only recoloured.
    if (auto* control = dynamic_cast<engine::Control*>(&btn)) {
        control->interactable = visible;
    }
    engine::Color c = visible ? engine::Color::White() : engine::Color(0.5f, 0.5f, 0.5f, 1);
    std::vector<engine::Graphic*> graphics;
    btn.Object().GetComponentsInChildren(graphics, true);
    for (engine::Graphic* g : graphics) {
        g->color = c;
    }
}

void UIManager::UpdateRandomState(int seed) {
    utils::UpdateRandomState(seed);
}
