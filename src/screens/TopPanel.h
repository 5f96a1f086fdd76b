#pragma once
// The top bar: the theme button on every screen, whose icon spins now and then until the player
// has pressed it once; each press moves to the next background theme.

#include "screens/BasePanel.h"

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine

class TopPanel : public BasePanel {
public:
    // The theme button's height above the bottom of the screen, in its corner.
    static constexpr float kHomeY = 82;
    engine::Animator* themeParentAnim = nullptr;  // "AnimState" 0 shows the button, 1 hides it
    engine::SceneObject* themeIcon = nullptr;

    void OnTheme();
    void SwitchThemeBtn(bool isShow);
    void UpdateThemeBtn(float y);
    void DelayNgs(float delayTim);

    float WaitRotTime() const { return waiRotTim; }
    float RotTime() const { return rotTim; }

protected:
    void OnPanelShown() override;
    void Update(float dt) override;
    bool WantsUpdate() const override { return true; }
    // The theme icon turns every frame of its turn, and waits for the next one.
    double StillFor() const override {
        return rotTim > 0 ? 0 : waiRotTim > 0 ? waiRotTim : kStillForever;
    }

private:
    void InvokeAds();
    float waiRotTim = -1;
    float rotTim = -1;
};
