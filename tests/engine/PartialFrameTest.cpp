// A frame that changes in a small part is drawn over the last one within that part only, and
// the picture is the very one a whole frame draws: a label's new text, a moved, turned, faded or
// recoloured element, one that leaves or enters the screen.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlSystem.h"

namespace {

using engine::SceneObject;
using engine::Sprite;
using engine::sdl::SdlRenderer;

constexpr int kWidth = 360;
constexpr int kHeight = 640;

// The pointers refer to objects made inside the engine's scene; nothing here frees them, and they
// hold only as long as this Scene does.
struct Scene {
    engine::Engine e;
    SceneObject* card = nullptr;
    SceneObject* dot = nullptr;
    SceneObject* text = nullptr;
    SceneObject* away = nullptr;
    engine::Image* dotImage = nullptr;
    engine::Label* label = nullptr;

    // The position is relative to the parent, so the text, a child of the card at {0, 0}, goes
    // where the card goes.
    SceneObject& Child(SceneObject& parent, const char* name, engine::Vec2 at, engine::Vec2 size) {
        SceneObject& o = parent.CreateChild(name);
        o.anchoredPosition = at;
        o.sizeDelta = size;
        return o;
    }
    engine::Image& Picture(SceneObject& o, Sprite::Kind kind, uint32_t rgb, float param = 0) {
        auto& image = o.AddComponent<engine::Image>();
        image.sprite = Sprite::Shape(kind, param);
        image.color = engine::Color::FromHex(rgb);
        return image;
    }

    Scene() {
        SceneObject& root = e.scene.Root();
        auto& canvas = root.AddComponent<engine::Canvas>();
        e.scene.SetCanvas(&canvas);
        canvas.SetScreenSize(kWidth, kHeight);
        e.clearColor = engine::Color::FromHex(0x1B1E2B);
        Picture(Child(root, "back", {0, 0}, {720, 1280}), Sprite::Kind::Rect, 0x2A3045);
        card = &Child(root, "card", {0, 200}, {500, 300});
        Picture(*card, Sprite::Kind::RoundedRect, 0xF2E8D5, 0.08f);
        dot = &Child(root, "dot", {-150, -200}, {120, 120});
        dotImage = &Picture(*dot, Sprite::Kind::Disc, 0xE05A47);
        text = &Child(*card, "text", {0, 0}, {300, 80});
        label = &text->AddComponent<engine::Label>();
        label->SetText("00:07");
        label->color = engine::Color::FromHex(0x202020);
        // A square turned a little, and a picture beyond the right edge (a panel slid away).
        SceneObject& turned = Child(root, "turned", {150, -350}, {90, 90});
        turned.localRotation = 20;
        Picture(turned, Sprite::Kind::Rect, 0x7FD1B9);
        // As wide as the backdrop but set 800 aside, it begins 80 beyond the backdrop's right
        // edge. EnteringTheScreen moves it to 700, which brings its first 20 into view.
        away = &Child(root, "away", {800, 0}, {720, 1280});
        Picture(*away, Sprite::Kind::RoundedRect, 0x4455AA, 0.05f);
        e.scene.Load();
    }
};

struct Case {
    // It becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores only.
    const char* name;
    std::function<void(Scene&)> change;
};

class PartialFrame : public testing::TestWithParam<Case> {};

// One renderer gets the frames one after another through DrawIfChanged, the other a single full
// Draw of the final state. Their pixels must then be equal, so anything stale left outside the
// redrawn part shows up.
TEST_P(PartialFrame, DrawsWhatAWholeFrameDraws) {
    engine::sdl::SdlSystem sdl(false);
    ASSERT_TRUE(sdl.Ok());
    engine::Log log;
    engine::Resources resources;
    Scene s;
    // Both have the same size, so their pixels can be compared index by index.
    auto kept = SdlRenderer::Offscreen(kWidth, kHeight, log, resources);
    auto whole = SdlRenderer::Offscreen(kWidth, kHeight, log, resources);
    ASSERT_TRUE(kept && whole);
    // Two frames, the second still, so that the picture kept has settled.
    for (int i = 0; i < 2; ++i) {
        s.e.Step(1 / 60.0f);
        s.e.DrawIfChanged(*kept);
        s.e.EndFrame();
    }

    GetParam().change(s);
    s.e.Step(1 / 60.0f);
    // Read before the draw, so that a rise of exactly one proves this frame was drawn by area.
    // Without it a renderer that redrew everything would pass the pixel comparison too.
    int64_t areaFrames = kept->AreaFrames();
    ASSERT_TRUE(s.e.DrawIfChanged(*kept));
    EXPECT_EQ(kept->AreaFrames(), areaFrames + 1) << "drawn whole";
    // Drawn before EndFrame, with no step between, so both renderers show the same state.
    s.e.Draw(*whole);
    s.e.EndFrame();

    std::vector<uint32_t> a, b;
    int w = 0, h = 0;
    ASSERT_TRUE(kept->ReadPixels(a, w, h));
    ASSERT_TRUE(whole->ReadPixels(b, w, h));
    // The loop below indexes both with one counter, so unequal sizes must stop the test here.
    ASSERT_EQ(a.size(), b.size());
    // Counting the differing pixels, rather than stopping at the first, shows how large a failure
    // is. There is no tolerance: one pixel of the 230400 is enough to fail.
    size_t differ = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        differ += a[i] != b[i] ? 1 : 0;
    }
    EXPECT_EQ(differ, 0u);
}

// Each change only sets the scene's state and asks for no redraw; finding the area is left to the
// engine and renderer. NewText keeps the five characters, while LongerText goes from five to eight
// and so needs more room than the old text took.
const Case kCases[] = {
    {"NewText", [](Scene& s) { s.label->SetText("00:08"); }},
    {"LongerText", [](Scene& s) { s.label->SetText("01:08:59"); }},
    {"TextMoved", [](Scene& s) { s.text->anchoredPosition.x += 7.5f; }},
    {"Recoloured", [](Scene& s) { s.dotImage->color = engine::Color::FromHex(0x47A0E0); }},
    {"Faded", [](Scene& s) { s.dotImage->color.a = 0.4f; }},
    {"MovedOverTheCard",
     [](Scene& s) {
         // Both places must be redrawn: the one the dot left, where the backdrop shows again, and
         // the one it now covers.
         s.dot->anchoredPosition = {100, 80};
     }},
    {"Turned", [](Scene& s) { s.dot->localRotation = 33; }},
    {"Grown",
     [](Scene& s) {
         // The dot goes from 120 to 156 across, so an area taken from its old size alone would cut
         // its rim.
         s.dot->localScale = {1.3f, 1.3f};
     }},
    {"LeavingTheScreen",
     [](Scene& s) {
         // Around -340 the dot reaches from -400 to -280, so the backdrop's left edge at -360 cuts
         // 40 of its 120 off, and the area has to be clipped to the screen.
         s.dot->anchoredPosition = {-340, -200};
     }},
    {"EnteringTheScreen", [](Scene& s) { s.away->anchoredPosition.x = 700; }},
};

// The case's name ends the test's name, as in DrawsWhatAWholeFrameDraws/NewText, so a single
// change can be run by filter.
INSTANTIATE_TEST_SUITE_P(SdlRenderer, PartialFrame, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
