#pragma once
// One link of the chain being drawn: a bar in the colour of the dot it starts at, running to
// the finger or to the next dot of the chain.

#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "pieces/Widget.h"

namespace engine {
class Image;
class SceneObject;
}  // namespace engine

class Line : public Widget {
public:
    engine::SceneObject* baseLineTran = nullptr;  // the bar: its width is the link's length
    engine::Image* baseLineImg = nullptr;
    // The dots' rectangles this link joins: the start dot, then the next dot once linked.
    std::vector<engine::SceneObject*> linkDots;
    engine::Vec2 targetPos{0, 0};
    int32_t numberLevel = 0;

    void UpdateNumLevel(int newNumLevel);
    void Clear(bool isRemove) override;
    void InvokeUpdate(float tim) override;

protected:
    void Shown() override;
    void Hidden() override;

private:
    // Whether InvokeUpdate is on the board's frame notification, so it is never there twice.
    bool subscribed_ = false;
};
