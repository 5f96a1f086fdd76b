#pragma once
// The base of everything that lives on a scene object. The scene runs a component's steps:
// created (when it is added to a loaded scene, or when the scene loads), first run (once, before
// its first frame step, and only once its object is shown), shown and hidden (when its object
// becomes active or inactive in the tree), every frame, application paused/resumed, and
// destroyed.

#include <string_view>

namespace engine {

class SceneObject;
class Scene;
class Graphic;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    SceneObject& Object() const { return *owner_; }
    // True while the owning object is active in the tree.
    bool IsActive() const;
    bool HasRunFirst() const { return started_; }
    // The drawable part of the component, if it is one: the frame's walk asks every component,
    // so this is a plain virtual call rather than a cast.
    virtual const Graphic* AsGraphic() const { return nullptr; }

protected:
    friend class SceneObject;
    friend class Scene;

    virtual void Created() {}
    virtual void FirstRun() {}
    virtual void Shown() {}
    virtual void Hidden() {}
    virtual void Update(float /*dt*/) {}
    virtual void ApplicationPaused(bool /*paused*/) {}
    virtual void Destroyed() {}
    // A named message with one text, as the host sends them; returns whether it was handled.
    virtual bool ReceiveMessage(std::string_view /*method*/, std::string_view /*text*/) {
        return false;
    }
    // Whether the scene calls Update every frame; components without a frame step say no, so
    // the frame walks only the components that need it.
    virtual bool WantsUpdate() const { return false; }
    // For how many seconds of frame time from now the frame step will change nothing that shows,
    // and nothing that one longer step would do otherwise than many short ones: 0 while it
    // moves something every frame, kStillForever while only input or a call from elsewhere can
    // change it. Asked of shown components with a frame step when the engine is asked how long
    // the scene stays still; a step that does not say is never still.
    virtual double StillFor() const { return 0; }

public:
    static constexpr double kStillForever = 1e30;

protected:
private:
    SceneObject* owner_ = nullptr;
    bool created_ = false;
    bool started_ = false;
};

}  // namespace engine
