#pragma once
// Pressable controls: a button with press, release and click actions, and a toggle that flips on
// click. `action` names the operation the control calls ("MenuPanel.OnStart"), so scripted runs
// and tests can press a control by what it does.

#include <functional>
#include <string>

#include "engine/Component.h"

namespace engine {

class Control : public Component {
public:
    bool interactable = true;
    std::string action;
    std::function<void()> onPointerDown;
    std::function<void()> onPointerUp;

    bool IsPressed() const { return pressed_; }

    // Called by the event system.
    virtual void Press();
    virtual void Release(bool inside);

protected:
    virtual void Click() = 0;
    void Created() override;
    void Hidden() override;

private:
    bool pressed_ = false;
    float restScale_ = 1;
};

class Button : public Control {
public:
    std::function<void()> onClick;

protected:
    void Click() override {
        if (onClick) {
            auto f = onClick;
            f();
        }
    }
};

class Toggle : public Control {
public:
    bool isOn = false;
    std::function<void(bool)> onValueChanged;

protected:
    void Click() override {
        isOn = !isOn;
        if (onValueChanged) {
            auto f = onValueChanged;
            f(isOn);
        }
    }
};

}  // namespace engine
