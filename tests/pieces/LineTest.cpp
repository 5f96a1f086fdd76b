/*
 * Checks how a Line lays out its bar: from its own dot to the point in targetPos, or to a second
 * dot once one is in linkDots. Link takes two dots and a line from the game on a settled board and
 * gives them back at the end; the tests move the ends, update the line and read the bar's length
 * and angle. The last test follows a cleared line through the pool and back.
 */
#include <gtest/gtest.h>

#include "engine/Graphic.h"
#include "pieces/Res.h"
#include "support/CheckedBoard.h"

namespace {

struct Link {
    CheckedBoard w;
    Dot* a = nullptr;
    Dot* b = nullptr;
    Line* line = nullptr;
    Link() {
        w.Settle();
        a = w.game->NewDot(0, 3, 2, {0, 0});
        b = w.game->NewDot(0, 4, 2, {50, 0});
        // Both stand still where they were put.
        a->targetPos = {0, 0};
        b->targetPos = {50, 0};
        line = w.game->NewLine(a);
    }
    // The extra pieces go back to their pools, so the board's check at the end holds.
    ~Link() {
        for (Dot* d : {a, b}) {
            if (!w.game->cacheDots.contains(d)) {
                d->Clear(false);
            }
        }
        if (!w.game->cacheLines.contains(line)) {
            line->Clear(false);
        }
    }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    float Width() const { return line->baseLineTran->Size().x; }
    float Angle() const { return line->baseLineTran->localRotation; }
};

}  // namespace

TEST(Line, BarRunsFromTheDotToTheFinger) {
    struct Case {
        engine::Vec2 target;
        float width;
        float angle;
    };
    // Width is the distance and angle the direction in degrees, counter-clockwise from the right:
    // 10, -10 gives the root of 200, 14.1421, at -45. With no distance both are 0.
    const Case cases[] = {
        {{0, 0}, 0, 0}, {{0, 10}, 10, 90}, {{-10, 0}, 10, 180}, {{10, -10}, 14.1421f, -45}};
    Link l;
    // The bar's thickness is the template's and stays as it is.
    const float thickness = l.line->baseLineTran->Size().y;
    for (const Case& c : cases) {
        l.line->targetPos = c.target;
        l.line->InvokeUpdate(0);
        EXPECT_EQ(l.line->Object().LocalPosition(), (engine::Vec2{0, 0}));
        EXPECT_NEAR(l.Width(), c.width, 1e-3f);
        EXPECT_NEAR(l.Angle(), c.angle, 1e-3f);
        EXPECT_EQ(l.line->baseLineTran->Size().y, thickness);
    }
}

TEST(Line, LinkedBarFollowsBothDots) {
    Link l;
    // Far off on purpose: the bar must still come out 50 long, so this point no longer counts once
    // a dot is linked.
    l.line->targetPos = {-300, -300};
    l.line->linkDots.push_back(&l.b->Object());
    // The frame update lays it out.
    l.w.Frames();
    EXPECT_NEAR(l.Width(), 50, 1e-3f);
    EXPECT_NEAR(l.Angle(), 0, 1e-3f);
    l.a->Object().SetLocalPosition({10, 10});
    l.b->Object().SetLocalPosition({10, 60});
    // The dots' own targets move too, or the frame would start them back towards 0, 0 and 50, 0.
    l.a->targetPos = {10, 10};
    l.b->targetPos = {10, 60};
    l.w.Frames();
    EXPECT_EQ(l.line->Object().LocalPosition(), (engine::Vec2{10, 10}));
    EXPECT_NEAR(l.Width(), 50, 1e-3f);
    EXPECT_NEAR(l.Angle(), 90, 1e-3f);
}

TEST(Line, ClearedLineComesBackEmptyAndColoured) {
    Link l;
    Game& g = *l.w.game;
    l.line->linkDots.push_back(&l.b->Object());
    l.line->Clear(false);
    EXPECT_TRUE(l.line->linkDots.empty());
    EXPECT_FALSE(l.line->Object().ActiveSelf());
    // Colours repeat every 15 levels, so level 15 is shown in LevelColor[0] while numberLevel
    // stays 15.
    l.b->UpdateNumLevel(15);
    // The pool is first in, first out: take lines until this one comes back.
    Line* again = nullptr;
    std::vector<Line*> taken;
    while (again != l.line) {
        again = g.NewLine(l.b);
        taken.push_back(again);
    }
    // NewLine itself enters the dot it is given, so a new line has one entry, and the dot a test
    // links is the second.
    EXPECT_EQ(again->linkDots.size(), 1u);
    EXPECT_EQ(again->linkDots[0], &l.b->Object());
    EXPECT_EQ(again->numberLevel, 15);
    EXPECT_EQ(again->baseLineImg->color, Res::LevelColor[0]);
    for (Line* t : taken) {
        t->Clear(false);
    }
}
