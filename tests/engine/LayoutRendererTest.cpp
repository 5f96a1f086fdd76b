// Where a back end puts an element, asked before it is drawn: an SVG picture that keeps its
// aspect is fitted into its rectangle by its viewBox, whatever the spelling of the numbers; a
// label's text sits in its box by its alignment, the offset turned and scaled with the element,
// and is drawn where it was said to go.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlSystem.h"

namespace {

namespace fs = std::filesystem;
using engine::Label;
using engine::PixelRect;
using engine::Sprite;

constexpr int kSize = 400;

// An off-screen renderer's pictures come from a scratch folder of the test's own.
class LayoutRenderer : public testing::Test {
protected:
    LayoutRenderer() {
        fs::create_directories(root_);
        resources_.SetAssetRoots({root_.string()});
        log_.SetSink([](std::string_view) {});
    }
    ~LayoutRenderer() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    std::unique_ptr<engine::sdl::SdlRenderer> Offscreen() {
        return engine::sdl::SdlRenderer::Offscreen(kSize, kSize, log_, resources_);
    }

    engine::sdl::SdlSystem sdl_{false};
    fs::path root_ = fs::temp_directory_path() / ("merrow-layout-" + std::to_string(getpid()) +
                                                  "-" + std::to_string(std::random_device{}()));
    engine::Log log_;
    engine::Resources resources_;
};

TEST_F(LayoutRenderer, AnSvgPictureIsFittedByItsViewBox) {
    ASSERT_TRUE(sdl_.Ok());
    struct Case {
        const char* what;
        std::string svg;  // empty: no such file
        bool preserveAspect;
        float drawnW, drawnH;
    };
    auto svg = [](const std::string& attributes) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes + "></svg>\n";
    };
    // The rectangle is 200 x 100, twice as wide as high.
    const Case cases[] = {
        {"as wide as the rectangle", svg("viewBox=\"0 0 100 50\""), true, 200, 100},
        {"narrower: fits the height", svg("viewBox=\"0 0 50 100\""), true, 50, 100},
        {"wider: fits the width", svg("viewBox=\"0 0 400 50\""), true, 200, 25},
        {"any white space, negative origin", svg("viewBox=\"\n -5  -5\t100 50 \""), true, 200, 100},
        {"fractions", svg("viewBox=\"0 0 12.5 25.0\""), true, 50, 100},
        {"no viewBox: square", svg("width=\"100\" height=\"50\""), true, 100, 100},
        {"commas are not read: square", svg("viewBox=\"0,0,100,50\""), true, 100, 100},
        {"three numbers: square", svg("viewBox=\"0 0 100\""), true, 100, 100},
        {"no height: square", svg("viewBox=\"0 0 100 0\""), true, 100, 100},
        {"viewBox past the first 4 KiB: square",
         "<svg xmlns=\"http://www.w3.org/2000/svg\"><!--" + std::string(4096, ' ') +
             "--><g viewBox=\"0 0 100 50\"/></svg>\n",
         true, 100, 100},
        {"no such file: square", "", true, 100, 100},
        {"the aspect not kept: the rectangle", svg("viewBox=\"0 0 50 100\""), false, 200, 100},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = "p" + std::to_string(n++) + ".svg";
        if (!c.svg.empty()) {
            std::ofstream(root_ / name) << c.svg;
        }
        auto r = Offscreen();
        ASSERT_TRUE(r);
        engine::Image image;
        image.sprite = Sprite::Svg(name);
        image.preserveAspect = c.preserveAspect;
        engine::Quad quad;
        quad.center = {200, 200};
        quad.size = {200, 100};
        EXPECT_EQ(r->ImageBounds(image, quad),
                  PixelRect::Around(quad.center, {c.drawnW, c.drawnH}, 0));
        // Animated to twice its size, it is fitted the same.
        quad.size = {400, 200};
        quad.scale = {2, 2};
        EXPECT_EQ(r->ImageBounds(image, quad),
                  PixelRect::Around(quad.center, {2 * c.drawnW, 2 * c.drawnH}, 0));
    }
}

TEST_F(LayoutRenderer, ALabelsTextSitsInItsBoxByItsAlignment) {
    ASSERT_TRUE(sdl_.Ok());
    struct Case {
        const char* what;
        Label::Align horizontal, vertical;
        float angle;
        float scale;
        // The edge of the bounds that lies on the box's edge, and where (with the pixel the
        // bounds keep to spare).
        int PixelRect::*edge;
        int at;
    };
    // The box is 300 x 100 around (200, 200) unscaled: 50 to 350 across, 150 to 250 down.
    const Case cases[] = {
        {"start", Label::Align::Start, Label::Align::Center, 0, 1, &PixelRect::x0, 49},
        {"end", Label::Align::End, Label::Align::Center, 0, 1, &PixelRect::x1, 351},
        {"top", Label::Align::Center, Label::Align::Start, 0, 1, &PixelRect::y0, 149},
        {"bottom", Label::Align::Center, Label::Align::End, 0, 1, &PixelRect::y1, 251},
        {"start, turned a quarter", Label::Align::Start, Label::Align::Center, 90, 1,
         &PixelRect::y0, 49},
        {"end, turned a quarter", Label::Align::End, Label::Align::Center, 90, 1, &PixelRect::y1,
         351},
        {"start, scaled twice", Label::Align::Start, Label::Align::Center, 0, 2, &PixelRect::x0,
         -101},
        {"bottom, scaled twice", Label::Align::Center, Label::Align::End, 0, 2, &PixelRect::y1,
         301},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = Offscreen();
        ASSERT_TRUE(r);
        Label label;
        label.SetText("Merrow");
        label.fontSize = 32;
        label.horizontal = c.horizontal;
        label.vertical = c.vertical;
        engine::Quad quad;
        quad.center = {200, 200};
        quad.size = {300 * c.scale, 100 * c.scale};
        quad.scale = {c.scale, c.scale};
        quad.angle = c.angle;
        PixelRect bounds = r->LabelBounds(label, quad, 1);
        ASSERT_FALSE(bounds.Empty());
        EXPECT_NEAR(bounds.*c.edge, c.at, 1);
        // The text is drawn at its size, scaled with the element, no larger than its box.
        int across = c.angle == 0 ? bounds.x1 - bounds.x0 : bounds.y1 - bounds.y0;
        EXPECT_NEAR(across, label.drawnWidth * c.scale + 2, 2);
        EXPECT_LE(label.drawnWidth, 300);
        r->Begin(engine::Color::FromHex(0));
        r->DrawLabel(label, quad, 1);
        r->End();
        ASSERT_EQ(r->DrawnBounds()->size(), 1u);
        EXPECT_EQ(r->DrawnBounds()->front(), bounds);
    }
}

}  // namespace
