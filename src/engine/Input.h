#pragma once
// The input of one frame: the mouse, the touches with their phases, and the back key. The SDL
// back end or a scripted source feeds it between frames; the game reads it during the frame.
// Positions are window pixels with the origin at the top left.

#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Began;
};

struct PointerEvent {
    enum class Type { Down, Move, Up };
    Type type;
    Vec2 position;
};

class Input {
public:
    Input();

    // Read by the game.
    bool GetMouseButton() const { return mouseHeld_; }
    bool GetMouseButtonDown() const { return mouseDown_; }
    bool GetMouseButtonUp() const { return mouseUp_; }
    Vec3 MousePosition() const { return {mouse_.x, mouse_.y, 0}; }
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_[i]; }
    bool GetBackKeyDown() const { return backDown_; }
    // The primary pointer's events of this frame, in order, for the user-interface controls.
    const std::vector<PointerEvent>& PointerEvents() const { return events_; }
    bool multiTouchEnabled = true;
    // Nothing held, pressed, released or waiting for the next frame: without new input the
    // next frames see none.
    bool Idle() const {
        return pending_.empty() && touches_.empty() && !mouseHeld_ && !mouseDown_ && !mouseUp_ &&
               !releaseNextFrame_ && !backPending_ && !backDown_;
    }

    // Fed by the back end or a script, between frames. The primary pointer drives the mouse
    // state and touch 0 alike (a touch screen's finger moves the mouse, and a mouse acts as a
    // finger on the phone builds).
    void PointerDown(Vec2 px);
    void PointerMove(Vec2 px);
    void PointerUp(Vec2 px);
    void PointerCancel();
    // Further fingers; ignored while multi-touch is off.
    void FingerDown(int id, Vec2 px);
    void FingerMove(int id, Vec2 px);
    void FingerUp(int id, Vec2 px);
    void BackKey() { backPending_ = true; }

    // Called by the engine at the start of a frame: the events fed since the last frame become
    // this frame's state.
    void BeginFrame();

private:
    struct Pending {
        enum class Type { Down, Move, Up, Cancel };
        Type type;
        int id;
        Vec2 position;
    };
    void Queue(Pending::Type type, int id, Vec2 px);

    std::vector<Pending> pending_;
    std::vector<PointerEvent> events_;
    std::vector<Touch> touches_;
    Vec2 mouse_;
    bool mouseHeld_ = false;
    bool mouseDown_ = false;
    bool mouseUp_ = false;
    bool releaseNextFrame_ = false;
    bool backPending_ = false;
    bool backDown_ = false;
};

}  // namespace engine
