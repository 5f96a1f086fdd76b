#pragma once
// A node of the scene tree: a named rectangle on the canvas with components and children.
// Sibling order is drawing order. Showing and hiding run the shown/hidden steps of every
// component that changes state, at once; destruction is deferred to the end of the frame so
// that objects stay valid while a frame runs.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Scene;

class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    // Identity and tree.
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Scene& GetScene() const { return scene_; }
    SceneObject* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }
    size_t ChildCount() const { return children_.size(); }
    SceneObject* Child(size_t i) const { return children_[i].get(); }
    SceneObject* FindChild(std::string_view name) const;
    // Depth-first search below this object (not including it) by name.
    SceneObject* FindDescendant(std::string_view name) const;
    bool IsDescendantOf(const SceneObject* ancestor) const;
    // Creates a child at the end of the sibling list.
    SceneObject& CreateChild(std::string name);
    // Moves this object (with its subtree) under `newParent`, at the end of its children.
    void SetParent(SceneObject* newParent);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() {
        SetSiblingIndex(static_cast<int>(parent_ ? parent_->ChildCount() : 1) - 1);
    }

    // Activity.
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    // Deferred to the end of the frame; the object and its subtree are hidden then destroyed.
    void Destroy();
    bool IsDestroyPending() const { return destroyPending_; }

    // Components.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    // This object first, then its subtree depth-first; inactive objects are searched too.
    template <typename T>
    T* GetComponentInChildren() const {
        if (T* t = GetComponent<T>()) {
            return t;
        }
        for (const auto& child : children_) {
            if (T* t = child->GetComponentInChildren<T>()) {
                return t;
            }
        }
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) {
            return;
        }
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
        for (const auto& child : children_) {
            child->GetComponentsInChildren(out, includeInactive);
        }
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    // Delivers a named message to every component of this object; true when one handled it.
    bool SendMessage(std::string_view method, std::string_view text);

    // Rectangle: anchors and pivot as fractions of the parent's rectangle, position of the pivot
    // relative to the anchors, size added to the anchored span; y points up.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Vec2 localScale{1, 1};
    float localRotation = 0;  // degrees about the screen axis, counter-clockwise
    float depth = 0;          // kept for callers that set a depth; drawing ignores it
    // Opacity multiplied into this object's subtree when drawn.
    float alpha = 1;

    // A raycast target takes part in "is the pointer over a control" and stops presses from
    // reaching what lies below it; controls are targets.
    bool IsRaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on);

    // The rectangle's size in its own units.
    Vec2 Size() const;
    void SetSize(Vec2 size);
    // Position of the pivot in the parent's space (whose origin is the parent's pivot).
    Vec2 LocalPosition() const;
    void SetLocalPosition(Vec2 p);
    // Transform from this object's space to the canvas (root) space.
    Affine2 LocalToCanvas() const;
    // Anchors and pivot in one call: all at `anchor` (a point anchor).
    void SetAnchors(Vec2 anchor) { anchorMin = anchorMax = anchor; }
    // Stretch over the whole parent with margins (left, bottom, right, top).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

private:
    friend class Scene;

    void Attach(std::unique_ptr<Component> c);
    void PropagateActive(bool nowActive);
    void RunShown();
    void RunHidden();
    Vec2 AnchorReference() const;
    void DetachFromParent(std::unique_ptr<SceneObject>& out);

    Scene& scene_;
    std::string name_;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    bool raycastTarget_ = false;
    bool shownRun_ = false;
};

}  // namespace engine
