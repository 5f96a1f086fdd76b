/*
 * Wraps the callbacks of the control on the same object so that they also run the trigger's lists.
 * The wrapping happens once, in Created, and copies whatever callback is set at that moment; one
 * assigned to the control later replaces the wrapper.
 */
#include "input/InheritClickEventTrigger.h"

#include "engine/Controls.h"
#include "engine/SceneObject.h"

namespace {

// Runs what the control already did, then `then`, so the trigger adds to the control's own
// actions instead of replacing them.
std::function<void()> Chain(std::function<void()> previous, std::function<void()> then) {
    return [previous = std::move(previous), then = std::move(then)] {
        if (previous) {
            previous();
        }
        then();
    };
}

}  // namespace

void InheritClickEventTrigger::Created() {
    auto* control = Object().GetComponent<engine::Control>();
    if (!control) {
        return;
    }
    control->onPointerDown = Chain(control->onPointerDown, [this] { PointerDown(); });
    control->onPointerUp = Chain(control->onPointerUp, [this] { PointerUp(); });
    // Other kinds of control get only the press and release hooks.
    if (auto* button = dynamic_cast<engine::Button*>(control)) {
        button->onClick = Chain(button->onClick, [this] { Click(); });
    } else if (auto* toggle = dynamic_cast<engine::Toggle*>(control)) {
        auto previous = toggle->onValueChanged;
        // Chain takes only callbacks without arguments, so the toggle is wrapped by hand to pass
        // its new state on. Click runs for both switching on and switching off.
        toggle->onValueChanged = [this, previous](bool on) {
            if (previous) {
                previous(on);
            }
            Click();
        };
    }
}
