/*
 * Sends back key presses to a KeyBoardListener and checks which subscribers run, how often and in
 * what order. Press hands the key to the input and then runs one frame, in which the subscribers
 * are called; each adds its name to calls. A subscription is known by owner and number together,
 * so Tag turns a panel's name into the number that Subscribe and Unsubscribe both use.
 */
#include <string>
#include <vector>

#include "engine/SceneObject.h"
#include "input/KeyBoardListener.h"
#include "support/ServiceFixture.h"

namespace {

class KeyBoardListenerTest : public ServiceFixture {
protected:
    KeyBoardListenerTest() {
        kbl = &E().scene.Root().CreateChild("kbl").AddComponent<KeyBoardListener>();
        E().scene.Load();
        Frame();
    }
    void Frame() { E().Frame(1.0f / 60.0f, nullptr); }
    void Press() {
        E().input.BackKey();
        Frame();
    }
    // A panel's handler under its own key, as the panels subscribe.
    void Subscribe(const std::string& name) {
        kbl->onBackKeyEvent.Add(this, Tag(name), [this, name] { calls.push_back(name); });
    }
    void Unsubscribe(const std::string& name) { kbl->onBackKeyEvent.Remove(this, Tag(name)); }
    static int Tag(const std::string& name) {
        // Only the low 31 bits are kept, so the number fits an int and is not negative.
        return static_cast<int>(std::hash<std::string>{}(name)&0x7FFFFFFF);
    }

    KeyBoardListener* kbl = nullptr;
    std::vector<std::string> calls;
};

TEST_F(KeyBoardListenerTest, APressWithNobodySubscribedDoesNothing) {
    Press();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(KeyBoardListenerTest, OnePressCallsEverySubscriberOnceInOrder) {
    Subscribe("game");
    Subscribe("pause");
    Press();
    EXPECT_EQ(calls, (std::vector<std::string>{"game", "pause"}));
    // Holding the key is not another press.
    Frame();
    Frame();
    EXPECT_EQ(calls.size(), 2u);
    Press();
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(KeyBoardListenerTest, ChangesDuringAPressCountFromTheNextOne) {
    Subscribe("menu");
    // The pause panel hides itself and shows the menu panel on the key.
    kbl->onBackKeyEvent.Add(this, 99, [this] {
        calls.push_back("pause");
        // The handler removes itself while it runs, so the listener must cope with its list
        // changing under it; settings, added here, waits for the second press.
        kbl->onBackKeyEvent.Remove(this, 99);
        Unsubscribe("menu");
        Subscribe("settings");
    });
    Press();
    EXPECT_EQ(calls, (std::vector<std::string>{"menu", "pause"}));
    calls.clear();
    Press();
    EXPECT_EQ(calls, (std::vector<std::string>{"settings"}));
}

TEST_F(KeyBoardListenerTest, ShowHideShowLeavesOneSubscription) {
    Subscribe("game");
    Unsubscribe("game");
    Subscribe("game");
    EXPECT_EQ(kbl->onBackKeyEvent.Count(this, Tag("game")), 1);
    Press();
    EXPECT_EQ(calls, (std::vector<std::string>{"game"}));
}

}  // namespace
