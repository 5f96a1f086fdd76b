#pragma once
// Routes the primary pointer to the user-interface controls: a press goes to the topmost
// control under the pointer, its release clicks it when the pointer is still over it. Also
// answers whether the pointer is over a control, which the board asks every frame; only the
// raycast targets are tested, so a scene full of pieces costs nothing here.

#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Scene;
class SceneObject;
class Control;
class Input;

class EventSystem {
public:
    explicit EventSystem(Scene& scene) : scene_(scene) { targets_.reserve(64); }

    // Called by the engine once per frame, before the components' frame steps.
    void Process(const Input& input);
    bool IsPointerOverControl(const Input& input, int64_t frame);
    // The topmost shown raycast target at a screen point, or null.
    SceneObject* HitTest(Vec2 screenPx) const;
    void SetTarget(SceneObject& object, bool on);
    void Forget(const SceneObject& object);
    Control* PressedControl() const { return pressed_; }

private:
    Scene& scene_;
    std::vector<SceneObject*> targets_;
    Control* pressed_ = nullptr;
    int64_t cachedFrame_ = -1;
    Vec2 cachedPos_;
    bool cachedOver_ = false;
};

}  // namespace engine
