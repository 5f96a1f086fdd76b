#pragma once
// The base of every screen: a panel is shown and hidden by activating its scene object. It may
// have a switch animator driven by "AnimState", translates its labels when shown, guards against
// double actions with isEnd, and leaves either to another panel or through a callback, after
// its out animation.

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "screens/AnimStates.h"

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine

class BasePanel : public engine::Component {
public:
    using Function = std::function<void()>;

    static constexpr float outBtnWaitTime = 0.16f;

    // True from a leave request until the panel is next shown or hidden; buttons do nothing then.
    bool isEnd = false;
    engine::Animator* switchAnim = nullptr;  // optional, set in the scene
    engine::SceneObject* nextGO = nullptr;
    Function nextFunction;

    void PlaySwitchAnim(int value);
    void LocalizationLabel();
    // Leaves this panel and shows the panel object `nextGO`.
    void NextPanel(engine::SceneObject* nextGO);
    // Leaves this panel (after its out animation) and runs the callback.
    void NextFunction(Function nextFunction);

    // Every panel's value of PANEL_IN / PANEL_OUT, readable for tests and the trace.
    int PanelIn() const { return PANEL_IN; }
    int PanelOut() const { return PANEL_OUT; }

protected:
    int PANEL_IN = AnimState::kPanelIn;
    int PANEL_OUT = AnimState::kPanelOut;

    // The common steps of being shown (isEnd cleared, in animation, labels translated), then
    // OnPanelShown; hiding clears isEnd, then OnPanelHidden.
    void Shown() final;
    void Hidden() final;
    // Steps a panel takes before the common steps (the game screen shows labels first).
    virtual void BeforePanelShown() {}
    virtual void OnPanelShown() {}
    virtual void OnPanelHidden() {}
    // Plays the button sound "btn".
    static void PlayButtonSound();

private:
    engine::Coroutine OnNextPanel();
    engine::Coroutine OnNextFunction();
};
