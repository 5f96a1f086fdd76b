#include "pieces/Line.h"

#include <cmath>

#include "engine/Graphic.h"
#include "engine/SceneObject.h"
#include "pieces/PieceOwner.h"
#include "pieces/Res.h"

namespace {

// The tag under which a line subscribes to the board's frame notification.
constexpr int kUpdateTag = 1;

}  // namespace

void Line::UpdateNumLevel(int newNumLevel) {
    numberLevel = newNumLevel;
    if (baseLineImg) {
        baseLineImg->color = Res::ColorOf(newNumLevel);
    }
}

void Line::Clear(bool isRemove) {
    linkDots.clear();
    Object().SetActive(false);
    if (isRemove) {
        Object().Destroy();
    } else if (owner) {
        owner->RecycleLine(this);
    }
}

void Line::InvokeUpdate(float /*tim*/) {
    if (linkDots.empty() || !IsActive()) {
        return;
    }
    if (linkDots.size() == 2) {
        targetPos = linkDots[1]->LocalPosition();
    }
    // The lines' container shares the dots' space, so a dot's position is the line's origin.
    engine::Vec2 start = linkDots[0]->LocalPosition();
    Object().SetLocalPosition(start);
    if (!baseLineTran) {
        return;
    }
    engine::Vec2 d = targetPos - start;
    baseLineTran->SetSize({d.Magnitude(), baseLineTran->Size().y});
    baseLineTran->localRotation = std::atan2(d.y, d.x) * 57.29578f;
}

void Line::Shown() {
    if (owner && !subscribed_) {
        owner->PieceUpdates().Add(this, kUpdateTag, [this](float tim) { InvokeUpdate(tim); });
        // A link only follows its dots (and the pointer, which is input): at rest with them.
        owner->PieceRestChecks().Add(this, kUpdateTag, [](bool&) {});
        subscribed_ = true;
    }
}

void Line::Hidden() {
    if (owner && subscribed_) {
        owner->PieceUpdates().Remove(this, kUpdateTag);
        owner->PieceRestChecks().Remove(this, kUpdateTag);
    }
    subscribed_ = false;
}
