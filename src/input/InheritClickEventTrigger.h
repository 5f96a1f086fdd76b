#pragma once
// Separate actions for pressing, releasing and clicking a control, bound in the scene. The
// trigger sits on the control's object, after the control, and adds its lists to what the
// control already does.

#include <functional>
#include <vector>

#include "engine/Component.h"

class InheritClickEventTrigger : public engine::Component {
public:
    using ActionList = std::vector<std::function<void()>>;
    ActionList onPointDown;
    ActionList onPointUp;
    ActionList onClick;

    // The platform's pointer notifications for the element.
    void PointerDown() { Run(onPointDown); }
    void PointerUp() { Run(onPointUp); }
    void Click() { Run(onClick); }

protected:
    // Hooks itself to the control on the same object.
    void Created() override;

private:
    // An action may bind further actions; those run from the next notification on.
    static void Run(const ActionList& list) {
        size_t count = list.size();
        for (size_t i = 0; i < count && i < list.size(); ++i) {
            if (list[i]) {
                auto action = list[i];
                action();
            }
        }
    }
};
