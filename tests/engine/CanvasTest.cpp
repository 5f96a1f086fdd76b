// The canvas and screen points in a rectangle's local space, at two window sizes.

#include <gtest/gtest.h>

#include "engine/Canvas.h"
#include "engine/Engine.h"

namespace {

struct Case {
    int w, h;
    float canvasH;
    float scale;
    float offsetX;
};

TEST(Canvas, ScreenPointsMapIntoNestedRectanglesAtAnySize) {
    for (const Case& c : {Case{540, 960, 1280, 0.75f, 0}, Case{720, 1560, 1560, 1, 0},
                          Case{1280, 720, 1280, 0.5625f, 437.5f}}) {
        engine::Engine e;
        auto& canvas = e.scene.Root().AddComponent<engine::Canvas>();
        e.scene.SetCanvas(&canvas);
        canvas.SetScreenSize(c.w, c.h);
        EXPECT_FLOAT_EQ(canvas.CanvasSize().x, 720);
        // A landscape window keeps a portrait canvas, shown with bars at the sides.
        EXPECT_FLOAT_EQ(canvas.CanvasSize().y, c.canvasH);
        EXPECT_FLOAT_EQ(canvas.Scale(), c.scale);
        EXPECT_FLOAT_EQ(canvas.Offset().x, c.offsetX);

        engine::SceneObject& panel = e.scene.Root().CreateChild("panel");
        panel.Stretch();
        engine::SceneObject& board = panel.CreateChild("board");
        board.sizeDelta = {606, 650};
        board.anchoredPosition = {10, -20};
        engine::SceneObject& turned = board.CreateChild("turned");
        turned.anchoredPosition = {100, 0};
        turned.localRotation = 90;
        turned.localScale = {2, 2};

        // The board's centre is the canvas centre moved by (10, -20), y up.
        engine::Vec2 px = canvas.LocalToScreen(board, {0, 0});
        EXPECT_NEAR(px.x, c.offsetX + (360 + 10) * c.scale, 0.01f);
        EXPECT_NEAR(px.y, (c.canvasH / 2 + 20) * c.scale, 0.01f);
        engine::Vec2 local;
        ASSERT_TRUE(
            canvas.ScreenPointToLocal(board, px + engine::Vec2{c.scale * 50, c.scale * 30}, local));
        EXPECT_NEAR(local.x, 50, 0.01f);
        EXPECT_NEAR(local.y, -30, 0.01f);
        // Through a turned and scaled child: its local x axis points up the screen.
        ASSERT_TRUE(canvas.ScreenPointToLocal(turned, canvas.LocalToScreen(turned, {5, 0}), local));
        EXPECT_NEAR(local.x, 5, 0.01f);
        engine::Vec2 up =
            canvas.LocalToScreen(turned, {5, 0}) - canvas.LocalToScreen(turned, {0, 0});
        EXPECT_NEAR(up.x, 0, 0.01f);
        EXPECT_NEAR(up.y, -10 * c.scale, 0.01f);
    }
}

}  // namespace
