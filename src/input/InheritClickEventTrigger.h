#pragma once
// Separate actions for pressing, releasing and clicking a control, bound in the scene.

#include <functional>
#include <vector>

#include "engine/Component.h"

class InheritClickEventTrigger : public engine::Component {
public:
    using ActionList = std::vector<std::function<void()>>;
    ActionList onPointDown;
    ActionList onPointUp;
    ActionList onClick;

    void PointerDown() { Run(onPointDown); }
    void PointerUp() { Run(onPointUp); }
    void Click() { Run(onClick); }

protected:
    // Hooks itself to the control on the same object.
    void Created() override;

private:
    static void Run(const ActionList& list) {
        for (const auto& a : list) {
            if (a) {
                a();
            }
        }
    }
};
