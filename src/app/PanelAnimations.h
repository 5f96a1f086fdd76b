#pragma once
// The animator states behind the values of screens/AnimStates.h: a panel's in, out, return and
// away, the rating overlay's thank-you, the theme button's show and hide and the result title's
// entrance.

#include <functional>

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine

namespace app {

struct PanelEvents {
    std::function<void()> inPlayed;   // after state 0
    std::function<void()> in2Played;  // after state 2
};

engine::Animator& AddPanelAnimator(engine::SceneObject& panel, PanelEvents events = {});
// The rating overlay: its state 2 is a short thank-you pulse of `card`, then `thanked`.
engine::Animator& AddRateAnimator(engine::SceneObject& panel, engine::SceneObject& card,
                                  std::function<void()> thanked);
engine::Animator& AddThemeButtonAnimator(engine::SceneObject& button);
engine::Animator& AddTitleAnimator(engine::SceneObject& title);

}  // namespace app
