// A frame that would show what the last presented one shows is not drawn again; any change that
// shows (placement, opacity, colour, text, picture, the frame's size), a capture or an
// invalidation draws it. After a frame that drew, the engine tells whether the scene still shows
// that frame, so that a still screen sleeps at once.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Renderer.h"

namespace {

using engine::Engine;
using engine::SceneObject;

// Counts the frames it is handed and what it is asked to draw.
class CountingRenderer : public engine::Renderer {
public:
    int frames = 0;
    int settledAfter = 0;  // Settled() reports false for this many more frames
    int width = 720;

    void OutputSize(int& w, int& h) const override {
        w = width;
        h = 1280;
    }
    void Begin(engine::Color) override { ++frames; }
    void DrawImage(const engine::Image&, const engine::Quad&) override {}
    void DrawLabel(const engine::Label&, const engine::Quad&, float) override {}
    void End() override {
        if (settledAfter > 0) {
            --settledAfter;
        }
    }
    bool SavePng(const std::string&) override { return true; }
    bool Settled() const override { return settledAfter == 0; }
};

struct StillScene {
    Engine e;
    SceneObject* box = nullptr;
    engine::Image* image = nullptr;
    engine::Label* label = nullptr;

    StillScene() {
        SceneObject& root = e.scene.Root();
        auto& canvas = root.AddComponent<engine::Canvas>();
        e.scene.SetCanvas(&canvas);
        canvas.SetScreenSize(720, 1280);
        box = &root.CreateChild("box");
        box->sizeDelta = {100, 100};
        image = &box->AddComponent<engine::Image>();
        image->sprite = engine::Sprite::Shape(engine::Sprite::Kind::Disc);
        SceneObject& text = box->CreateChild("text");
        text.sizeDelta = {100, 40};
        label = &text.AddComponent<engine::Label>();
        label->SetText("12");
        e.scene.Load();
    }

    // Steps one frame and reports whether it was drawn.
    bool Frame(CountingRenderer& r) {
        e.Step(1 / 60.0f);
        bool drawn = e.DrawIfChanged(r);
        e.EndFrame();
        return drawn;
    }
};

TEST(FrameSignature, StillFramesAreNotDrawnAndEveryVisibleChangeIs) {
    struct Case {
        const char* what;
        std::function<void(StillScene&, CountingRenderer&)> change;
    };
    const Case cases[] = {
        {"moved", [](StillScene& s, CountingRenderer&) { s.box->anchoredPosition.x += 1; }},
        {"faded", [](StillScene& s, CountingRenderer&) { s.box->alpha = 0.5f; }},
        {"scaled",
         [](StillScene& s, CountingRenderer&) {
             s.box->localScale = {1.1f, 1.1f};
         }},
        {"turned", [](StillScene& s, CountingRenderer&) { s.box->localRotation = 5; }},
        {"recoloured", [](StillScene& s, CountingRenderer&) { s.image->color.g = 0.5f; }},
        {"new picture",
         [](StillScene& s, CountingRenderer&) {
             s.image->sprite = engine::Sprite::Shape(engine::Sprite::Kind::Ring, 0.1f);
         }},
        {"new text", [](StillScene& s, CountingRenderer&) { s.label->SetText("13"); }},
        {"bolder", [](StillScene& s, CountingRenderer&) { s.label->bold = true; }},
        {"hidden", [](StillScene& s, CountingRenderer&) { s.box->SetActive(false); }},
        {"resized window", [](StillScene&, CountingRenderer& r) { r.width = 540; }},
        {"capture", [](StillScene& s, CountingRenderer&) { s.e.RequestCapture("x.png"); }},
        {"invalidated", [](StillScene& s, CountingRenderer&) { s.e.InvalidateFrame(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StillScene s;
        CountingRenderer r;
        EXPECT_TRUE(s.Frame(r));
        for (int i = 0; i < 5; ++i) {
            EXPECT_FALSE(s.Frame(r));
        }
        c.change(s, r);
        EXPECT_TRUE(s.Frame(r));
        EXPECT_FALSE(s.Frame(r));
        EXPECT_EQ(r.frames, 2);
    }
}

TEST(FrameSignature, AFrameDrawnInPassingIsDrawnAgain) {
    // A picture stretched while its size settles is drawn again once it has settled.
    StillScene s;
    CountingRenderer r;
    r.settledAfter = 3;
    int drawn = 0;
    for (int i = 0; i < 10; ++i) {
        drawn += s.Frame(r) ? 1 : 0;
    }
    EXPECT_EQ(drawn, 3);
    EXPECT_TRUE(r.Settled());
}

TEST(FrameSignature, AFrameThatDrewTellsWhetherTheSceneStillShowsIt) {
    // What changes between the draw and the next frame (a destroy applied at the frame's end, a
    // change made from outside the frame, a capture asked for) keeps the screen from sleeping.
    struct Case {
        const char* what;
        std::function<void(StillScene&, CountingRenderer&)> duringFrame;
        std::function<void(StillScene&, CountingRenderer&)> afterFrame;
        bool shows;
    };
    auto none = [](StillScene&, CountingRenderer&) {};
    const Case cases[] = {
        {"nothing more", none, none, true},
        {"destroyed in the frame", [](StillScene& s, CountingRenderer&) { s.box->Destroy(); }, none,
         false},
        {"moved after it", none,
         [](StillScene& s, CountingRenderer&) { s.box->anchoredPosition.x += 1; }, false},
        {"resized window", none, [](StillScene&, CountingRenderer& r) { r.width = 540; }, false},
        {"capture", none, [](StillScene& s, CountingRenderer&) { s.e.RequestCapture("x.png"); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StillScene s;
        CountingRenderer r;
        EXPECT_FALSE(s.e.ShowsLastDrawn(r)) << "nothing drawn yet";
        s.e.Step(1 / 60.0f);
        c.duringFrame(s, r);
        EXPECT_TRUE(s.e.DrawIfChanged(r));
        s.e.EndFrame();
        c.afterFrame(s, r);
        EXPECT_EQ(s.e.ShowsLastDrawn(r), c.shows);
        // The next frame draws exactly when the answer said the scene had changed.
        EXPECT_EQ(s.Frame(r), !c.shows);
    }
}

}  // namespace
