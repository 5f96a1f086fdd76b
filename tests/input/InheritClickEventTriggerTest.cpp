/*
 * Presses and releases a button and a toggle that carry an InheritClickEventTrigger on the same
 * object, and checks the order in which the control's handlers and the trigger's run. Each handler
 * adds a word to a list and the whole list is compared, so a missing, doubled or misplaced call
 * fails. The scene is loaded once the handlers are in place, and only then is the control pressed.
 */
#include <string>
#include <vector>

#include "engine/Controls.h"
#include "engine/SceneObject.h"
#include "input/InheritClickEventTrigger.h"
#include "support/ServiceFixture.h"

namespace {

class InheritClickEventTriggerTest : public ServiceFixture {};

TEST_F(InheritClickEventTriggerTest, PressAndReleaseRunDownUpThenClick) {
    std::vector<std::string> order;
    engine::SceneObject& go = E().scene.Root().CreateChild("button");
    auto& button = go.AddComponent<engine::Button>();
    button.onClick = [&] { order.push_back("button"); };
    auto& trigger = go.AddComponent<InheritClickEventTrigger>();
    trigger.onPointDown.push_back([&] { order.push_back("down"); });
    trigger.onPointUp.push_back([&] { order.push_back("up"); });
    trigger.onClick.push_back([&] { order.push_back("click"); });
    trigger.onClick.push_back([&] { order.push_back("click2"); });
    E().scene.Load();

    button.Press();
    // The trigger's up comes before the button's own onClick, and its two click handlers after it
    // in the order added.
    button.Release(true);
    EXPECT_EQ(order, (std::vector<std::string>{"down", "up", "button", "click", "click2"}));

    // A release outside the control is no click.
    order.clear();
    button.Press();
    button.Release(false);
    EXPECT_EQ(order, (std::vector<std::string>{"down", "up"}));
}

TEST_F(InheritClickEventTriggerTest, KeepsTheControlsOwnPressActions) {
    std::vector<std::string> order;
    engine::SceneObject& go = E().scene.Root().CreateChild("toggle");
    auto& toggle = go.AddComponent<engine::Toggle>();
    // This is a single slot, filled before the trigger is added: the trigger must run its handlers
    // after this one, not replace it.
    toggle.onPointerDown = [&] { order.push_back("own down"); };
    toggle.onValueChanged = [&](bool on) { order.push_back(on ? "on" : "off"); };
    auto& trigger = go.AddComponent<InheritClickEventTrigger>();
    trigger.onPointDown.push_back([&] { order.push_back("down"); });
    trigger.onClick.push_back([&] { order.push_back("click"); });
    E().scene.Load();

    toggle.Press();
    toggle.Release(true);
    EXPECT_EQ(order, (std::vector<std::string>{"own down", "down", "on", "click"}));
}

}  // namespace
