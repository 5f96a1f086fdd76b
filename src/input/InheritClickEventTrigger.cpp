#include "input/InheritClickEventTrigger.h"

#include "engine/Controls.h"
#include "engine/SceneObject.h"

void InheritClickEventTrigger::Created() {
    auto* control = Object().GetComponent<engine::Control>();
    if (!control) {
        return;
    }
    control->onPointerDown = [this] { PointerDown(); };
    control->onPointerUp = [this] { PointerUp(); };
    if (auto* button = dynamic_cast<engine::Button*>(control)) {
        auto previous = button->onClick;
        button->onClick = [this, previous] {
            if (previous) {
                previous();
            }
            Click();
        };
    }
}
