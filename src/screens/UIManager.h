#pragma once
// The screen manager: holds the panels and the scene's service components, runs the one-time
// start-up when it is created, re-seeds the random generator every five seconds of play and
// ends the start-up grace of the interstitial hook.

#include <cstdint>

#include "engine/Component.h"

namespace engine {
class Canvas;
}
namespace com::tarn {
class TarnAdsInstance;
class TarnNativeInstance;
}  // namespace com::tarn

class BasePanel;
class MenuPanel;
class GamePanel;
class PausePanel;
class RevivePanel;
class SettingPanel;
class PassPanel;
class RatePanel;
class BkgPanel;
class TopPanel;
class KeyBoardListener;

class UIManager : public engine::Component {
public:
    static constinit inline thread_local UIManager* selfInstance = nullptr;

    engine::Canvas* canvas = nullptr;
    MenuPanel* menuPanel = nullptr;
    GamePanel* gamePanel = nullptr;
    PausePanel* pausePanel = nullptr;
    RevivePanel* revivePanel = nullptr;
    SettingPanel* settingPanel = nullptr;
    PassPanel* passPanel = nullptr;
    RatePanel* ratePanel = nullptr;
    BkgPanel* bkgPanel = nullptr;
    TopPanel* topPanel = nullptr;
    KeyBoardListener* kbl = nullptr;
    com::tarn::TarnNativeInstance* TNinstance = nullptr;
    com::tarn::TarnAdsInstance* TAinstance = nullptr;
    BasePanel* curMainPanel = nullptr;
    BasePanel* prePanel = nullptr;
    float resetRandomTim = 0;
    float firstNgsTime = 10;

    // Sets a control's enabled state, colouring its images and labels white or grey.
    static void ButtonVisible(engine::Component& btn, bool visible);
    // Re-seeds the global random generator; -1 makes a fresh seed.
    static void UpdateRandomState(int seed);
    static void ResetState() { selfInstance = nullptr; }

protected:
    void Created() override;
    void Update(float dt) override;
    bool WantsUpdate() const override { return true; }
    // Neither the random state's renewal nor the advert's first wait shows: the next frame that
    // runs for something else renews it, with the time slept counted, and none runs for it.
    double StillFor() const override { return kStillForever; }
    void ApplicationPaused(bool paused) override;
    void Destroyed() override;
};
