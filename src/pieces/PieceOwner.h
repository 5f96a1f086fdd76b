#pragma once
// What a piece needs of the board that made it: where a cell is, the pools a piece goes back
// to, the cell size, and the frame notification pieces move on. The board implements it and
// hands itself to each dot and link it makes; a piece without an owner stays where it is.

#include "engine/CallbackList.h"
#include "engine/Math.h"

class Dot;
class Line;

class PieceOwner {
public:
    virtual engine::Vec2 CellCenter(int x, int y) const = 0;
    virtual void RecycleDot(Dot* dot) = 0;
    virtual void RecycleLine(Line* line) = 0;
    virtual float PieceCellWidth() const = 0;
    virtual engine::CallbackList<float>& PieceUpdates() = 0;
    // Beside each frame notification a piece takes, a handler that clears the flag while the
    // piece is on its way, so the board can tell when all of them are at rest.
    virtual engine::CallbackList<bool&>& PieceRestChecks() = 0;

protected:
    ~PieceOwner() = default;
};
