#pragma once
// The one scene of the game: the root of the tree, the frame steps of its components, and the
// structural changes (destruction) that wait for the end of the frame.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/SceneObject.h"

namespace engine {

class Canvas;
class Engine;

class Scene {
public:
    // The engine the scene belongs to: its objects reach the scheduler and the event system
    // through it.
    explicit Scene(Engine& engine);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    SceneObject& Root() { return *root_; }
    Engine& GetEngine() const { return engine_; }
    // The canvas component on the root, once the app has added it.
    Canvas* GetCanvas() const { return canvas_; }
    void SetCanvas(Canvas* canvas) { canvas_ = canvas; }

    // Runs the created step of every component already in the tree, then the shown step of the
    // active ones. Components added after this run their created step when they are added.
    void Load();
    bool IsLoaded() const { return loaded_; }

    // Frame steps, called by the engine in this order.
    void RunFirstRuns();
    void RunUpdates(float dt);
    // The least of the shown frame-stepped components' StillFor, or 0 while structural work
    // waits (first runs, destruction); kStillForever when none has a frame step.
    double StillFor();
    void ApplicationPaused(bool paused);
    void ApplyDestroys();
    // Destroys the whole tree now (end of the scene): hidden and destroyed steps run.
    void Unload();

    // Searches, in tree order; inactive objects are found too.
    SceneObject* FindByName(std::string_view name) const;
    template <typename T>
    T* FindComponent() const {
        return root_->GetComponentInChildren<T>();
    }

    // Number of live objects, for tests and benchmarks.
    int ObjectCount() const { return objectCount_; }

private:
    friend class SceneObject;

    void ComponentAttached(Component& c);
    void ObjectShown(SceneObject& o);
    void QueueDestroy(SceneObject& o);
    void CollectUpdates(SceneObject& o);
    const std::vector<Component*>& FrameList();
    void TreeChanged() { frameListStale_ = true; }

    Engine& engine_;
    std::unique_ptr<SceneObject> root_;
    Canvas* canvas_ = nullptr;
    bool loaded_ = false;
    bool unloading_ = false;
    int objectCount_ = 0;
    std::vector<SceneObject*> pendingDestroy_;
    // The components with a frame step, in tree order, kept until the tree changes (an
    // object added, moved, removed, shown or hidden, a component added or run first), so a
    // frame does not walk the whole tree to find them.
    std::vector<Component*> frameList_;
    bool frameListStale_ = true;
    std::vector<Component*> startList_;
    std::vector<SceneObject*> activationScratch_;
    bool needsFirstRun_ = true;
};

}  // namespace engine
