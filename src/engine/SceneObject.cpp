/*
 * Maintains a tree in which each parent owns its children, and works out every object's place from
 * its anchors. Two flags hold activity: activeSelf_ is what the object asks for,
 * activeInHierarchy_ whether it and its ancestors all allow it. Changes of the second go through
 * PropagateActive, which runs the shown or hidden steps once the scene is loaded and marks the
 * scene's frame list stale. Destroy only marks a subtree and queues it with the scene. Sizes and
 * positions are computed up the parent chain on each call, so resizing a parent needs no update
 * below it.
 */
#include "engine/SceneObject.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Scene.h"

namespace engine {

// A component with no owner counts as inactive; Attach sets the owner.
bool Component::IsActive() const {
    return owner_ && owner_->ActiveInHierarchy();
}

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)) {
    ++scene_.objectCount_;
}

SceneObject::~SceneObject() {
    // Children first, then own components, so no component outlives what it may refer to below.
    children_.clear();
    components_.clear();
    --scene_.objectCount_;
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) {
            return c.get();
        }
    }
    return nullptr;
}

// Checks a child and then its whole subtree before the next sibling, so a deep match under the
// first child wins over a second child of the same name.
SceneObject* SceneObject::FindDescendant(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) {
            return c.get();
        }
        if (SceneObject* found = c->FindDescendant(name)) {
            return found;
        }
    }
    return nullptr;
}

bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const {
    for (const SceneObject* p = parent_; p; p = p->parent_) {
        if (p == ancestor) {
            return true;
        }
    }
    return false;
}

SceneObject& SceneObject::CreateChild(std::string name) {
    auto child = std::make_unique<SceneObject>(scene_, std::move(name));
    SceneObject& ref = *child;
    ref.parent_ = this;
    children_.push_back(std::move(child));
    scene_.TreeChanged();
    // A new child is active by itself; it becomes active in the tree with its parent.
    if (activeInHierarchy_) {
        // The child has no components yet, so no shown step runs here; those added later go
        // through Attach.
        ref.PropagateActive(true);
    }
    return ref;
}

// Needs a parent. Ownership passes to `out`, and the caller must keep it or the subtree is
// deleted.
void SceneObject::DetachFromParent(std::unique_ptr<SceneObject>& out) {
    auto& siblings = parent_->children_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(),
                     [this](const std::unique_ptr<SceneObject>& p) { return p.get() == this; });
    out = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    scene_.TreeChanged();
}

// Moving an object under itself or its own descendant would make a cycle that owns itself, so that
// is ignored, as is null. This also stops the root, since every other object of its tree is its
// descendant.
void SceneObject::SetParent(SceneObject* newParent) {
    if (newParent == parent_ || newParent == nullptr || newParent == this ||
        newParent->IsDescendantOf(this)) {
        return;
    }
    bool wasActive = activeInHierarchy_;
    std::unique_ptr<SceneObject> self;
    DetachFromParent(self);
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
    bool nowActive = activeSelf_ && newParent->activeInHierarchy_;
    // A move between two active parents, or two inactive ones, runs no steps.
    if (wasActive != nowActive) {
        PropagateActive(nowActive);
    }
}

int SceneObject::SiblingIndex() const {
    if (!parent_) {
        return 0;
    }
    const auto& siblings = parent_->children_;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void SceneObject::SetSiblingIndex(int index) {
    if (!parent_) {
        return;
    }
    auto& siblings = parent_->children_;
    int from = SiblingIndex();
    // Out-of-range indexes go to the nearest end: among four siblings, -1 becomes 0 and 9 becomes
    // 3.
    int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (from == to) {
        return;
    }
    scene_.TreeChanged();
    // Rotating keeps the relative order of the others.
    if (from < to) {
        // With A B C D, moving index 0 to 2 gives B C A D.
        std::rotate(siblings.begin() + from, siblings.begin() + from + 1,
                    siblings.begin() + to + 1);
    } else {
        // With A B C D, moving index 3 to 1 gives A D B C.
        std::rotate(siblings.begin() + to, siblings.begin() + from, siblings.begin() + from + 1);
    }
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    // The root has no parent to ask and counts as if under an active one.
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : (this == &scene_.Root());
    bool nowActive = active && parentActive;
    // Under an inactive parent only activeSelf_ changes; it takes effect when the parent is shown
    // and the walk reaches this object.
    if (nowActive != activeInHierarchy_) {
        PropagateActive(nowActive);
    }
}

void SceneObject::PropagateActive(bool nowActive) {
    if (activeInHierarchy_ == nowActive || (nowActive && !activeSelf_)) {
        return;
    }
    // The whole subtree changes state first, then the steps run in tree order, so a shown step
    // sees its children already active (a panel translates the labels below it). The list is
    // the scene's, used as a stack so nested changes from inside a step reuse its storage.
    std::vector<SceneObject*>& list = scene_.activationScratch_;
    // Nested passes push above this mark and cut back to it. They may also move the list's
    // storage, so entries are read by index.
    size_t begin = list.size();
    struct Mark {
        static void Down(SceneObject& o, bool on, std::vector<SceneObject*>& out) {
            o.activeInHierarchy_ = on;
            out.push_back(&o);
            for (const auto& c : o.children_) {
                // A child that is switched off itself is skipped with its subtree: it is already
                // inactive and stays so.
                if (c->activeSelf_ && c->activeInHierarchy_ != on) {
                    Down(*c, on, out);
                }
            }
        }
    };
    Mark::Down(*this, nowActive, list);
    scene_.TreeChanged();
    size_t end = list.size();
    for (size_t i = begin; i < end; ++i) {
        SceneObject* o = list[i];
        // A step earlier in this pass may have changed this object again.
        if (o->activeInHierarchy_ != nowActive) {
            continue;
        }
        if (nowActive) {
            o->RunShown();
        } else {
            o->RunHidden();
        }
    }
    list.resize(begin);
}

void SceneObject::RunShown() {
    if (!scene_.IsLoaded()) {
        return;
    }
    // Set before the steps run, so that a step which hides this object again still gets the hidden
    // steps.
    shownRun_ = true;
    scene_.ObjectShown(*this);
    // Walks by index because a step may add a component to this object, which can move the
    // vector's storage.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // A step earlier in this walk may have hidden the object again.
        if (!activeInHierarchy_) {
            return;
        }
        if (c->created_) {
            c->Shown();
        }
    }
}

void SceneObject::RunHidden() {
    if (!scene_.IsLoaded()) {
        return;
    }
    // Timed sequences belong to their object and stop when it is hidden.
    scene_.GetEngine().scheduler.StopSequencesOf(*this);
    // Only what was shown is hidden.
    if (!shownRun_) {
        return;
    }
    // Cleared before the steps, so hiding again from inside one does not run them twice.
    shownRun_ = false;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->created_) {
            c->Hidden();
        }
    }
}

void SceneObject::SetRaycastTarget(bool on) {
    if (on == raycastTarget_) {
        return;
    }
    raycastTarget_ = on;
    scene_.GetEngine().events.SetTarget(*this, on);
}

void SceneObject::Destroy() {
    if (destroyPending_) {
        return;
    }
    // The whole subtree is on its way out: none of it takes another frame step.
    struct Mark {
        static void Down(SceneObject& o) {
            o.destroyPending_ = true;
            for (auto& c : o.children_) {
                Mark::Down(*c);
            }
        }
    };
    // Descendants are marked too, so a later Destroy on one of them returns early and only the top
    // of the subtree is queued.
    Mark::Down(*this);
    scene_.QueueDestroy(*this);
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    // The owner is set before the scene hears of the component, so whatever runs from there can
    // already reach its object.
    c->owner_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    scene_.TreeChanged();
    scene_.ComponentAttached(ref);
}

bool SceneObject::SendMessage(std::string_view method, std::string_view text) {
    bool handled = false;
    for (size_t i = 0; i < components_.size(); ++i) {
        // The call stands left of the `||` so that it is made even after an earlier component
        // handled the message.
        handled = components_[i]->ReceiveMessage(method, text) || handled;
    }
    return handled;
}

Vec2 SceneObject::Size() const {
    if (!parent_ || anchorMin == anchorMax) {
        return sizeDelta;
    }
    // With a parent 800 wide, anchors from 0.25 to 0.75 and a sizeDelta of -20, the width is 800 *
    // 0.5 - 20 = 380.
    return parent_->Size() * (anchorMax - anchorMin) + sizeDelta;
}

void SceneObject::SetSize(Vec2 size) {
    if (!parent_ || anchorMin == anchorMax) {
        sizeDelta = size;
        return;
    }
    // Solves Size for sizeDelta with the parent's present size; if the parent is resized later, a
    // stretched object changes with it.
    sizeDelta = size - parent_->Size() * (anchorMax - anchorMin);
}

Vec2 SceneObject::AnchorReference() const {
    if (!parent_) {
        return {0, 0};
    }
    Vec2 parentSize = parent_->Size();
    // The parent's lower left corner as seen from its pivot: 800 by 600 with a centred pivot gives
    // (-400, -300), and a point anchor at (1, 1) then lands on (400, 300).
    Vec2 parentMin = parentSize * parent_->pivot * -1.0f;
    // Between spread anchors the reference point lies at this object's own pivot fraction of the
    // span.
    Vec2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
    return parentMin + parentSize * anchor;
}

Vec2 SceneObject::LocalPosition() const {
    return AnchorReference() + anchoredPosition;
}

void SceneObject::SetLocalPosition(Vec2 p) {
    anchoredPosition = p - AnchorReference();
}

Affine2 SceneObject::LocalToCanvas() const {
    Affine2 local = Affine2::Trs(LocalPosition(), localRotation, localScale);
    if (!parent_) {
        // The root's own position, rotation and scale are left out, because its space is the
        // canvas space.
        return Affine2{};
    }
    if (!parent_->parent_) {
        return local;
    }
    return parent_->LocalToCanvas() * local;
}

void SceneObject::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // Margins of 10 left and 30 right in a parent 800 wide give a width of 760 and a centre at
    // -10, so the rectangle runs from -390 to 370 about the parent's centre.
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

}  // namespace engine
