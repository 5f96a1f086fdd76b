/*
 * Carries a panel through its entry and its two exits, to another panel or to a callback. Each
 * exit sets isEnd, which drops further requests, and stores its goal in a member. With an
 * animator, a scheduled coroutine then waits, plays the out animation and acts on that goal;
 * without one, the exit completes inside the call.
 */
#include "screens/BasePanel.h"
#include "screens/AnimStates.h"

#include <vector>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "pieces/Res.h"
#include "screens/UIManager.h"
#include "services/AudioSystem.h"
#include "services/Localization.h"

void BasePanel::Shown() {
    BeforePanelShown();
    isEnd = false;
    PlaySwitchAnim(PANEL_IN);
    LocalizationLabel();
    OnPanelShown();
}

void BasePanel::Hidden() {
    isEnd = false;
    OnPanelHidden();
}

void BasePanel::PlayButtonSound() {
    AudioSystem::PlayOneShotEffect(Res::SFX_BTN);
}

void BasePanel::PlaySwitchAnim(int value) {
    if (switchAnim) {
        switchAnim->SetInteger(AnimState::kParameter, value);
    }
}

void BasePanel::LocalizationLabel() {
    std::vector<engine::Label*> labels;
    // Labels on inactive objects are passed over, so a panel that reveals some later has to call
    // this again.
    Object().GetComponentsInChildren(labels, false);
    const Localization& loc = Localization::getInstance();
    for (engine::Label* label : labels) {
        label->SetText(loc.ShownText(label->Object().Name(), label->Text()));
    }
}

void BasePanel::NextPanel(engine::SceneObject* target) {
    if (isEnd || !target) {
        return;
    }
    nextGO = target;
    isEnd = true;
    engine::Engine& e = engine::Engine::Current();
    if (UIManager* manager = e.scene.FindComponent<UIManager>()) {
        manager->prePanel = this;
    }
    if (!switchAnim) {
        Object().SetActive(false);
        nextGO->SetActive(true);
        return;
    }
    // Replaces a pending exit left from before isEnd was last cleared.
    e.scheduler.StopSequence(*this, "OnNextPanel");
    e.scheduler.StartSequence(*this, "OnNextPanel", OnNextPanel());
}

engine::Coroutine BasePanel::OnNextPanel() {
    co_await engine::WaitSeconds{outBtnWaitTime};
    PlaySwitchAnim(PANEL_OUT);
    // The frame has to end first so the animator can enter the out state; read sooner, the length
    // could be the previous state's.
    co_await engine::WaitEndOfFrame{};
    co_await engine::WaitSeconds{switchAnim ? switchAnim->CurrentStateLength() : 0.0f};
    engine::SceneObject* target = nextGO;
    Object().SetActive(false);
    target->SetActive(true);
    if (UIManager* manager = engine::Engine::Current().scene.FindComponent<UIManager>()) {
        manager->curMainPanel = target->GetComponentInChildren<BasePanel>();
    }
}

void BasePanel::NextFunction(Function callback) {
    if (isEnd) {
        return;
    }
    nextFunction = std::move(callback);
    isEnd = true;
    if (!switchAnim) {
        Function f = std::move(nextFunction);
        nextFunction = nullptr;
        if (f) {
            f();
        }
        return;
    }
    engine::Engine& e = engine::Engine::Current();
    e.scheduler.StopSequence(*this, "OnNextFunction");
    e.scheduler.StartSequence(*this, "OnNextFunction", OnNextFunction());
}

engine::Coroutine BasePanel::OnNextFunction() {
    co_await engine::WaitSeconds{outBtnWaitTime};
    PlaySwitchAnim(PANEL_OUT);
    co_await engine::WaitEndOfFrame{};
    co_await engine::WaitSeconds{switchAnim ? switchAnim->CurrentStateLength() : 0.0f};
    // Emptied before the call, so a callback that requests another exit cannot overwrite the
    // function still running. isEnd stays set until the callback, or a show or hide, clears it.
    Function f = std::move(nextFunction);
    nextFunction = nullptr;
    if (f) {
        f();
    }
}
