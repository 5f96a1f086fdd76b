// The scene's component steps, activation and deferred destruction.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"

namespace {

using engine::Component;
using engine::Engine;
using engine::SceneObject;

// Records every step it is given, with its name, into a shared log.
class Probe : public Component {
public:
    Probe(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}

protected:
    void Created() override { log_.push_back(name_ + ".created"); }
    void FirstRun() override { log_.push_back(name_ + ".first"); }
    void Shown() override { log_.push_back(name_ + ".shown"); }
    void Hidden() override { log_.push_back(name_ + ".hidden"); }
    void Update(float) override { log_.push_back(name_ + ".update"); }
    void Destroyed() override { log_.push_back(name_ + ".destroyed"); }
    bool WantsUpdate() const override { return true; }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST(Scene, StepsRunInOrderAndOnlyOnActiveObjects) {
    // The log outlives the engine: unloading the scene still reports hidden steps.
    std::vector<std::string> log;
    Engine e;
    SceneObject& a = e.scene.Root().CreateChild("a");
    a.AddComponent<Probe>(log, "a");
    SceneObject& b = a.CreateChild("b");
    b.AddComponent<Probe>(log, "b");
    SceneObject& hidden = e.scene.Root().CreateChild("hidden");
    hidden.SetActive(false);
    hidden.AddComponent<Probe>(log, "h");
    e.scene.Load();
    // Every creation step comes before any shown step; inactive objects are created too.
    EXPECT_EQ(log, (std::vector<std::string>{"a.created", "b.created", "h.created", "a.shown",
                                             "b.shown"}));
    log.clear();
    e.Frame(1 / 60.f, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a.first", "b.first", "a.update", "b.update"}));

    log.clear();
    a.SetActive(false);
    e.Frame(1 / 60.f, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a.hidden", "b.hidden"}));

    log.clear();
    hidden.SetActive(true);
    e.Frame(1 / 60.f, nullptr);
    // The first run comes once the object is shown, before its first frame step.
    EXPECT_EQ(log, (std::vector<std::string>{"h.shown", "h.first", "h.update"}));

    log.clear();
    a.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a.shown", "b.shown"}));
}

TEST(Scene, ChildOfHiddenParentStaysHiddenUntilParentShows) {
    // The log outlives the engine: unloading the scene still reports hidden steps.
    std::vector<std::string> log;
    Engine e;
    SceneObject& parent = e.scene.Root().CreateChild("p");
    SceneObject& child = parent.CreateChild("c");
    child.AddComponent<Probe>(log, "c");
    parent.SetActive(false);
    e.scene.Load();
    child.SetActive(false);
    child.SetActive(true);
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_EQ(log, (std::vector<std::string>{"c.created"}));
    parent.SetActive(true);
    EXPECT_TRUE(child.ActiveInHierarchy());
    EXPECT_EQ(log.back(), "c.shown");
}

TEST(Scene, DestroyWaitsForTheEndOfTheFrame) {
    // The log outlives the engine: unloading the scene still reports hidden steps.
    std::vector<std::string> log;
    Engine e;
    SceneObject& a = e.scene.Root().CreateChild("a");
    a.AddComponent<Probe>(log, "a");
    a.CreateChild("child").AddComponent<Probe>(log, "child");
    e.scene.Load();
    e.Frame(1 / 60.f, nullptr);
    int before = e.scene.ObjectCount();
    log.clear();
    a.Destroy();
    a.Destroy();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(e.scene.FindByName("a"), &a);
    e.Frame(1 / 60.f, nullptr);
    // Nothing on its way out takes a frame step; it goes at the end of the frame, hidden first.
    EXPECT_EQ(log, (std::vector<std::string>{"a.hidden", "child.hidden", "a.destroyed",
                                             "child.destroyed"}));
    EXPECT_EQ(e.scene.FindByName("a"), nullptr);
    EXPECT_EQ(e.scene.ObjectCount(), before - 2);
}

TEST(Scene, SiblingOrderMovesWithoutDisturbingOthers) {
    Engine e;
    SceneObject& root = e.scene.Root();
    for (const char* n : {"a", "b", "c", "d"}) {
        root.CreateChild(n);
    }
    root.FindChild("c")->SetAsFirstSibling();
    root.FindChild("b")->SetAsLastSibling();
    std::string order;
    for (const auto& c : root.Children()) {
        order += c->Name();
    }
    EXPECT_EQ(order, "cadb");
    EXPECT_EQ(root.FindChild("d")->SiblingIndex(), 2);
}

}  // namespace
