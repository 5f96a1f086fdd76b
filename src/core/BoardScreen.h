#pragma once
// What the board tells the screen it sits in: the score a move earns, the end of a game, the
// guide hand, the pause before an advert, the end of a removal, and that the board was touched.
// The game screen implements it; the board finds it above itself when it is created.

#include <cstdint>

#include "engine/Math.h"

class AdData;

class BoardScreen {
public:
    virtual void AddScore(int64_t addNum) = 0;
    virtual void GameFinish() = 0;
    virtual void UpdateGuideHand(bool isShow, engine::Vec2 newPos) = 0;
    virtual void DelayNgs(float delayTim) = 0;
    virtual void FinishRemove() = 0;
    // The board was touched: the screen's idle time starts again.
    virtual void ResetEmptyTouchTime() = 0;
    // The tunable parameters the host sent.
    virtual const AdData& Ads() const = 0;

protected:
    ~BoardScreen() = default;
};
