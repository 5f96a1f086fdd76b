#pragma once
// The base of the two board pieces, the numbered dot and the link: the piece's cell and the two
// operations the board calls on any piece.

#include <cmath>

#include "engine/Component.h"
#include "engine/Math.h"

class PieceOwner;

class Widget : public engine::Component {
public:
    // Cell of the piece: column x, row y, whole numbers stored as floats.
    engine::Vec2 mPos{0, 0};
    // The board that made the piece; set by the board before it shows the piece.
    PieceOwner* owner = nullptr;

    // The column and row of the piece's cell.
    int CellX() const { return static_cast<int>(std::lround(mPos.x)); }
    int CellY() const { return static_cast<int>(std::lround(mPos.y)); }

    // Takes the piece off the board: true destroys it, false returns it to its pool.
    virtual void Clear(bool isRemove) { (void)isRemove; }
    // Advances the piece by one frame of `tim` seconds.
    virtual void InvokeUpdate(float tim) { (void)tim; }
};
