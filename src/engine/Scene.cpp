/*
 * Drives the life of a tree of objects: created, shown, first run, updates, then hidden and
 * destroyed. Load starts the tree, and ComponentAttached brings in components added afterwards.
 * Components wait in startList_ until RunFirstRuns, and only started ones enter the cached list
 * that RunUpdates and StillFor share. Destruction is queued and carried out by ApplyDestroys, so
 * objects stay valid until that call.
 */
#include "engine/Scene.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

Scene::Scene(Engine& engine)
    : engine_(engine), root_(std::make_unique<SceneObject>(*this, "Root")) {
    // The root has no parent to take its active state from.
    root_->activeInHierarchy_ = true;
}

Scene::~Scene() {
    Unload();
}

void Scene::Unload() {
    if (!root_ || unloading_) {
        return;
    }
    // Guards against a destroyed step that calls Unload again. The root itself stays.
    unloading_ = true;
    // Everything below the root goes, with its hidden and destroyed steps.
    for (size_t i = 0; i < root_->children_.size(); ++i) {
        root_->children_[i]->Destroy();
    }
    ApplyDestroys();
    pendingDestroy_.clear();
    unloading_ = false;
}

void Scene::Load() {
    if (loaded_) {
        return;
    }
    // Created steps first for the whole tree, so a component may find any other one in its
    // created step; then the shown steps of what is active.
    std::vector<Component*> all;
    root_->GetComponentsInChildren(all, true);
    for (Component* c : all) {
        if (!c->created_) {
            c->created_ = true;
            c->Created();
        }
    }
    // Set before the shown steps, so a component attached during one gets its created step from
    // ComponentAttached.
    loaded_ = true;
    struct Walker {
        static void Show(SceneObject& o) {
            if (!o.activeInHierarchy_) {
                return;
            }
            // Lists the components for their first run before any shown step can hide the object.
            o.GetScene().ObjectShown(o);
            o.shownRun_ = true;
            for (size_t i = 0; i < o.components_.size(); ++i) {
                // An earlier component's shown step may have hidden the object; the rest of it and
                // its children are then skipped.
                if (!o.activeInHierarchy_) {
                    return;
                }
                o.components_[i]->Shown();
            }
            for (size_t i = 0; i < o.children_.size(); ++i) {
                Show(*o.children_[i]);
            }
        }
    };
    Walker::Show(*root_);
}

void Scene::ComponentAttached(Component& c) {
    if (!loaded_) {
        return;
    }
    c.created_ = true;
    c.Created();
    if (c.IsActive()) {
        startList_.push_back(&c);
        c.Shown();
    }
}

void Scene::ObjectShown(SceneObject& o) {
    for (const auto& c : o.components_) {
        if (!c->started_) {
            startList_.push_back(c.get());
        }
    }
}

void Scene::RunFirstRuns() {
    // A first run may show more objects; those get theirs in the same pass.
    for (size_t i = 0; i < startList_.size(); ++i) {
        Component* c = startList_[i];
        // A component can be listed twice, by being hidden and shown again before this pass;
        // started_ lets it run once.
        if (c->started_ || !c->IsActive() || c->owner_->destroyPending_) {
            continue;
        }
        c->started_ = true;
        // CollectUpdates takes only started components, so a frame list gathered earlier would
        // lack this one.
        TreeChanged();
        c->FirstRun();
    }
    // Components hidden before their first run are listed again when they are shown.
    startList_.clear();
}

void Scene::CollectUpdates(SceneObject& o) {
    for (const auto& c : o.components_) {
        if (c->started_ && c->WantsUpdate()) {
            frameList_.push_back(c.get());
        }
    }
    for (const auto& child : o.children_) {
        if (child->activeInHierarchy_) {
            CollectUpdates(*child);
        }
    }
}

const std::vector<Component*>& Scene::FrameList() {
    if (frameListStale_) {
        frameList_.clear();
        CollectUpdates(*root_);
        frameListStale_ = false;
    }
    return frameList_;
}

void Scene::RunUpdates(float dt) {
    for (Component* c : FrameList()) {
        // Tested again here because an earlier update in the same pass may have hidden or
        // destroyed this one's object.
        if (c->IsActive() && !c->owner_->destroyPending_) {
            c->Update(dt);
        }
    }
}

// The shortest stillness among the active components: 5 and 0.3 give 0.3. Waiting first runs or
// removals make it 0, and with no updating component it is kStillForever.
double Scene::StillFor() {
    if (!startList_.empty() || !pendingDestroy_.empty()) {
        return 0;
    }
    double still = Component::kStillForever;
    for (const Component* c : FrameList()) {
        if (c->IsActive() && !c->owner_->destroyPending_) {
            still = std::min(still, c->StillFor());
            if (still <= 0) {
                return 0;
            }
        }
    }
    return still;
}

void Scene::ApplicationPaused(bool paused) {
    std::vector<Component*> all;
    root_->GetComponentsInChildren(all, true);
    for (Component* c : all) {
        if (c->created_) {
            c->ApplicationPaused(paused);
        }
    }
}

void Scene::QueueDestroy(SceneObject& o) {
    pendingDestroy_.push_back(&o);
}

void Scene::ApplyDestroys() {
    // Hidden and destroyed steps may queue further objects; these form the next batch, and the
    // loop ends when none are left.
    while (!pendingDestroy_.empty()) {
        std::vector<SceneObject*> batch;
        batch.swap(pendingDestroy_);
        // Only the topmost pending objects are removed; their subtrees go with them.
        std::vector<SceneObject*> roots;
        for (SceneObject* o : batch) {
            bool ancestorPending = false;
            for (SceneObject* p = o->parent_; p; p = p->parent_) {
                if (p->destroyPending_) {
                    ancestorPending = true;
                    break;
                }
            }
            // An object queued twice is removed once; a second removal would touch freed memory.
            if (!ancestorPending && std::find(roots.begin(), roots.end(), o) == roots.end()) {
                roots.push_back(o);
            }
        }
        for (SceneObject* o : roots) {
            // Hiding comes first, so components get their hidden step before the destroyed one.
            if (o->activeInHierarchy_) {
                o->PropagateActive(false);
            }
            std::vector<Component*> comps;
            o->GetComponentsInChildren(comps, true);
            for (Component* c : comps) {
                if (c->created_) {
                    c->Destroyed();
                }
            }
            // The waiting list holds plain pointers, so those into this subtree must go before it
            // is freed.
            std::erase_if(startList_, [&](Component* c) {
                return std::find(comps.begin(), comps.end(), c) != comps.end();
            });
            // The engine is told while the object and its components still exist.
            engine_.ObjectDestroyed(*o, comps);
            if (o->parent_) {
                // Takes ownership from the parent, so the subtree is freed at the end of this
                // block.
                std::unique_ptr<SceneObject> owned;
                o->DetachFromParent(owned);
            }
        }
    }
}

SceneObject* Scene::FindByName(std::string_view name) const {
    if (root_->Name() == name) {
        return root_.get();
    }
    return root_->FindDescendant(name);
}

}  // namespace engine
