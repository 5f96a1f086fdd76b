/*
 * Plays short pointer scripts against a TouchBase and checks what it reports as a touch begins,
 * moves and ends. Each script gets its own Tracker with an engine, one control and the board; Run
 * feeds in one action, runs a frame, polls once and returns the events as text for RunScript to
 * compare. On a phone a resting finger is silent and controls make no difference, while on the
 * desktop a held button reports every frame and controls hold events back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "input/TouchBase.h"

namespace {

// A pointer script: one frame per step, and the events the tracker reports in that frame.
enum class Act { None, Down, Move, Up, Cancel, SecondDown, SecondMove };
struct Step {
    Act act;
    engine::Vec2 px;
    std::string events;  // "B", "M", "F" with the point's x, e.g. "B10 "
};

// The screen's top-left quarter (pixels 0 to 360 across and down) is a control.
constexpr engine::Vec2 kOnControl{100, 100};
constexpr engine::Vec2 kBoard{500, 900};
constexpr engine::Vec2 kBoard2{520, 910};

// The touch handler keeps a pointer to this object, so a Tracker must stay where it was built. The
// tracker member points into the engine's scene and does not own what it points to.
class Tracker {
public:
    explicit Tracker(engine::PlatformKind platform) {
        engine.platform.kind = platform;
        auto& canvas = engine.scene.Root().AddComponent<engine::Canvas>();
        canvas.SetScreenSize(720, 1280);
        engine.scene.SetCanvas(&canvas);
        engine::SceneObject& control = engine.scene.Root().CreateChild("control");
        // Anchor and pivot are both the top-left corner, with y counted upwards here, while the
        // script's pixels count it downwards: 360 by 360 from there covers kOnControl at 100, 100
        // but not kBoard.
        control.SetAnchors({0, 1});
        control.pivot = {0, 1};
        control.sizeDelta = {360, 360};
        control.SetRaycastTarget(true);
        tracker = &engine.scene.Root().CreateChild("board").AddComponent<TouchBase>();
        engine.scene.Load();
        tracker->RegistTouchFunc([this](int index, TouchBaseType type, engine::Vec3 p) {
            EXPECT_EQ(index, 0);
            const char* names = "BMF";
            // The type's number picks the letter, so the letters must stand in the order of the
            // enum's values; x is cut to a whole number, as in B500.
            events += names[static_cast<int>(type)] + std::to_string(static_cast<int>(p.x)) + " ";
        });
    }

    std::string Run(const Step& s) {
        engine::Input& in = engine.input;
        switch (s.act) {
            case Act::Down:
                in.PointerDown(s.px);
                break;
            case Act::Move:
                in.PointerMove(s.px);
                break;
            case Act::Up:
                in.PointerUp(s.px);
                break;
            case Act::Cancel:
                in.PointerCancel();
                break;
            case Act::SecondDown:
                in.FingerDown(1, s.px);
                break;
            case Act::SecondMove:
                in.FingerMove(1, s.px);
                break;
            case Act::None:
                break;
        }
        // The frame takes in the action first; anything reported up to then is dropped, so the
        // result is that of the single poll below.
        engine.Frame(1 / 60.0f, nullptr);
        events.clear();
        // The board polls the tracker once in its frame step.
        tracker->InvokeUpdate(1 / 60.0f);
        return events;
    }

    engine::Engine engine;
    TouchBase* tracker = nullptr;
    std::string events;
};

void RunScript(engine::PlatformKind platform, const char* what, const std::vector<Step>& script) {
    SCOPED_TRACE(what);
    Tracker t(platform);
    for (size_t i = 0; i < script.size(); ++i) {
        EXPECT_EQ(t.Run(script[i]), script[i].events) << "step " << i;
    }
}

}  // namespace

TEST(TouchBase, TouchModeFollowsTheFirstTouch) {
    using enum Act;
    const engine::PlatformKind phone = engine::PlatformKind::Android;
    RunScript(phone, "a resting finger",
              {{Down, kBoard, "B500 "},
               {None, {}, ""},
               {None, {}, ""},
               {Up, kBoard, "F500 "},
               {None, {}, ""}});
    RunScript(phone, "a moving finger",
              {{Down, kBoard, "B500 "},
               {Move, kBoard2, "M520 "},
               {None, {}, ""},
               {Up, kBoard2, "F520 "}});
    // Cancel brings no position, so F500 is the finger's last known place.
    RunScript(phone, "a cancelled touch ends like a lift",
              {{Down, kBoard, "B500 "}, {Cancel, {}, "F500 "}, {None, {}, ""}});
    RunScript(phone, "only the first of two fingers counts",
              {{Down, kBoard, "B500 "},
               {SecondDown, kBoard2, ""},
               {SecondMove, {600, 600}, ""},
               {Up, kBoard, "F500 "}});
    // Touches are read even over a control; the screens sort those out themselves.
    RunScript(phone, "over a control", {{Down, kOnControl, "B100 "}, {Up, kOnControl, "F100 "}});
    RunScript(engine::PlatformKind::IOS, "the other phone", {{Down, kBoard, "B500 "}});
}

TEST(TouchBase, PointerModeReportsTheHeldButton) {
    using enum Act;
    const engine::PlatformKind desk = engine::PlatformKind::Desktop;
    // Unlike the resting finger, a still pointer gives M500 each frame until the button is up.
    RunScript(desk, "a held button moves every frame",
              {{Down, kBoard, "B500 "},
               {None, {}, "M500 "},
               {None, {}, "M500 "},
               {Move, kBoard2, "M520 "},
               {Up, kBoard2, "F520 "},
               {None, {}, ""}});
    RunScript(desk, "a press on a control is not the board's",
              {{Down, kOnControl, ""}, {None, {}, ""}, {Up, kOnControl, ""}, {None, {}, ""}});
    // Over the control neither the move nor the release is reported; the end comes at 500, where
    // the pointer is once it has left the control, not at 100 where the button went up.
    RunScript(desk, "a release over a control waits until the pointer leaves it",
              {{Down, kBoard, "B500 "},
               {Move, kOnControl, ""},
               {Up, kOnControl, ""},
               {None, {}, ""},
               {Move, kBoard, "F500 "},
               {None, {}, ""}});
}

TEST(TouchBase, HandlersAreReplacedOrAbsent) {
    Tracker t(engine::PlatformKind::Desktop);
    int first = 0, second = 0;
    // Both take the place of the Tracker's own handler, so Run returns no text in this test and
    // the counters are checked instead.
    t.tracker->RegistTouchFunc([&](int, TouchBaseType, engine::Vec3) { ++first; });
    t.tracker->RegistTouchFunc([&](int, TouchBaseType, engine::Vec3) { ++second; });
    t.Run({Act::Down, kBoard, ""});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // Without a handler the state still follows the button.
    t.tracker->onTouched = nullptr;
    t.Run({Act::None, {}, ""});
    EXPECT_TRUE(t.tracker->touchStarted);
    t.Run({Act::Up, kBoard, ""});
    EXPECT_FALSE(t.tracker->touchStarted);
}
