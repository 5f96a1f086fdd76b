/*
 * Gathers pointer and finger events as they arrive and turns them into the state of one frame. The
 * pointer and finger calls only queue; the state changes when BeginFrame works through the queue
 * in order of arrival. Id 0 is the primary pointer, which drives the mouse flags, the pointer
 * events and touch 0 together, while other ids reach only the touch list. Flags and events last
 * until the next BeginFrame.
 */
#include "engine/Input.h"

#include <algorithm>

namespace engine {

Input::Input() {
    pending_.reserve(32);
    events_.reserve(32);
    touches_.reserve(10);
}

void Input::Queue(Pending::Type type, int id, Vec2 px) {
    pending_.push_back({type, id, px});
}

void Input::PointerDown(Vec2 px) {
    Queue(Pending::Type::Down, 0, px);
}
void Input::PointerMove(Vec2 px) {
    Queue(Pending::Type::Move, 0, px);
}
void Input::PointerUp(Vec2 px) {
    Queue(Pending::Type::Up, 0, px);
}
void Input::PointerCancel() {
    // A cancel brings no position, so it takes the one known since the last BeginFrame.
    Queue(Pending::Type::Cancel, 0, mouse_);
}
void Input::FingerDown(int id, Vec2 px) {
    Queue(Pending::Type::Down, id, px);
}
void Input::FingerMove(int id, Vec2 px) {
    Queue(Pending::Type::Move, id, px);
}
void Input::FingerUp(int id, Vec2 px) {
    Queue(Pending::Type::Up, id, px);
}

void Input::BeginFrame() {
    mouseDown_ = false;
    mouseUp_ = false;
    events_.clear();
    // Ended touches have been shown for a frame and go now, before the loop below overwrites the
    // phase that marks them.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
    }
    auto findTouch = [this](int id) -> Touch* {
        for (Touch& t : touches_) {
            if (t.fingerId == id) {
                return &t;
            }
        }
        return nullptr;
    };
    // A press released in the frame it began is seen held for that frame and released in the
    // next, so every press shows a began and an end.
    if (releaseNextFrame_) {
        // Down and Up queued before frame 5 give frame 5 both pointer events with the button held;
        // the up flag and the ended touch come in frame 6.
        releaseNextFrame_ = false;
        mouseHeld_ = false;
        mouseUp_ = true;
        if (Touch* t = findTouch(0)) {
            t->phase = TouchPhase::Ended;
        }
    }
    for (const Pending& p : pending_) {
        if (p.id != 0) {
            if (!multiTouchEnabled) {
                continue;
            }
            Touch* t = findTouch(p.id);
            if (p.type == Pending::Type::Down && !t) {
                touches_.push_back({p.id, p.position, TouchPhase::Began});
            } else if (t && p.type == Pending::Type::Move) {
                t->position = p.position;
                // Began outlasts a move in the same frame, so the start of the touch is not lost.
                if (t->phase != TouchPhase::Began) {
                    t->phase = TouchPhase::Moved;
                }
            } else if (t && p.type == Pending::Type::Up) {
                t->position = p.position;
                t->phase = TouchPhase::Ended;
            }
            continue;
        }
        mouse_ = p.position;
        Touch* t = findTouch(0);
        switch (p.type) {
            case Pending::Type::Down:
                // A second Down while held is ignored, unless a release is waiting: Down, Up, Down
                // in one frame cancels that release and stays held.
                if (mouseHeld_ && !releaseNextFrame_) {
                    break;
                }
                releaseNextFrame_ = false;
                mouseHeld_ = true;
                mouseDown_ = true;
                events_.push_back({PointerEvent::Type::Down, p.position});
                // Touch 0 may still be listed from the press before; reusing it keeps the id
                // unique.
                if (t) {
                    t->position = p.position;
                    t->phase = TouchPhase::Began;
                } else {
                    // The primary finger is listed first, as the platform lists the oldest.
                    touches_.insert(touches_.begin(), Touch{0, p.position, TouchPhase::Began});
                }
                break;
            case Pending::Type::Move:
                // With nothing held, a move updates the position but sends no event.
                if (mouseHeld_) {
                    events_.push_back({PointerEvent::Type::Move, p.position});
                }
                if (t) {
                    t->position = p.position;
                    if (t->phase == TouchPhase::Stationary) {
                        t->phase = TouchPhase::Moved;
                    }
                }
                break;
            case Pending::Type::Up:
            case Pending::Type::Cancel:
                if (!mouseHeld_) {
                    break;
                }
                // A cancel is sent as Up too; only the touch phase set below can tell them apart.
                events_.push_back({PointerEvent::Type::Up, p.position});
                if (mouseDown_) {
                    releaseNextFrame_ = true;
                    if (t) {
                        t->position = p.position;
                    }
                } else {
                    mouseHeld_ = false;
                    mouseUp_ = true;
                    if (t) {
                        t->position = p.position;
                        t->phase =
                            p.type == Pending::Type::Up ? TouchPhase::Ended : TouchPhase::Canceled;
                    }
                }
                break;
        }
    }
    pending_.clear();
    // A waiting back press shows for one frame only.
    backDown_ = backPending_;
    backPending_ = false;
}

}  // namespace engine
