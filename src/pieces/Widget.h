#pragma once
// The base of the two board pieces, the numbered dot and the link: the piece's cell and the two
// operations the board calls on any piece.

#include "engine/Component.h"
#include "engine/Math.h"

class Widget : public engine::Component {
public:
    // Cell of the piece: column x, row y, whole numbers stored as floats.
    engine::Vec2 mPos{0, 0};

    // Takes the piece off the board: true destroys it, false returns it to its pool.
    virtual void Clear(bool isRemove) { (void)isRemove; }
    // Advances the piece by one frame of `tim` seconds.
    virtual void InvokeUpdate(float tim) { (void)tim; }
};
