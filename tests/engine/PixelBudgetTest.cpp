// A software rasteriser gets a pixel budget and a GPU none: a wrong match either leaves a phone's
// screen blurred or a CPU-drawn browser at half the frame rate.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/PixelBudget.h"

namespace {

TEST(PixelBudget, SoftwareRenderersAreToldFromGpus) {
    const struct {
        const char* renderer;
        bool software;
    } table[] = {
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader "
         "driver)",
         true},
        {"Google SwiftShader", true},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"ANGLE (Mesa, llvmpipe (LLVM 15.0.6, 256 bits), OpenGL 4.5)", true},
        {"Microsoft Basic Render Driver (Software Adapter)", true},
        {"softpipe", true},
        {"Apple GPU", false},
        {"Adreno (TM) 740", false},
        {"Mali-G78 MP20", false},
        {"ANGLE (Intel, Intel(R) UHD Graphics 620 Direct3D11 vs_5_0 ps_5_0, D3D11)", false},
        {"ANGLE (NVIDIA, NVIDIA GeForce RTX 3060 (0x00002503) Direct3D11 vs_5_0 ps_5_0, D3D11)",
         false},
        {"Mesa Intel(R) Xe Graphics (TGL GT2)", false},
        // A browser that hides the renderer: nothing says software, so full sharpness.
        {"WebKit WebGL", false},
        {"", false},
    };
    for (const auto& c : table) {
        EXPECT_EQ(engine::SoftwareRendererName(c.renderer), c.software) << c.renderer;
        EXPECT_EQ(engine::DrawablePixelBudget(c.renderer) > 0, c.software) << c.renderer;
    }
}

TEST(PixelBudget, RatioFitsTheBudget) {
    const double budget = engine::kSoftwarePixelBudget;
    // A 390x844 phone at 3x is 2.96 M pixels: lowered until it fits.
    double r = engine::BudgetedPixelRatio(3, 390, 844, budget);
    EXPECT_LT(r, 3);
    EXPECT_GE(r, 1);
    EXPECT_LE(390 * r * 844 * r, budget * 1.0001);
    EXPECT_GT(390 * r * 844 * r, budget * 0.99);
    // No budget, or a surface that already fits: the device's own ratio.
    EXPECT_EQ(engine::BudgetedPixelRatio(3, 390, 844, 0), 3);
    EXPECT_EQ(engine::BudgetedPixelRatio(1, 390, 844, budget), 1);
    EXPECT_EQ(engine::BudgetedPixelRatio(1.5, 320, 480, budget), 1.5);
    // A surface larger than the budget at one pixel a CSS pixel is drawn below that, as the
    // CPU could not fill it at a frame's pace.
    for (auto [w, h] : {std::pair{3840.0, 2160.0}, std::pair{8192.0, 8192.0}}) {
        double below = engine::BudgetedPixelRatio(2, w, h, budget);
        EXPECT_LT(below, 1) << w << "x" << h;
        EXPECT_NEAR(w * below * h * below, budget, budget * 0.001) << w << "x" << h;
    }
    // A nonsense ratio or size from the page.
    EXPECT_EQ(engine::BudgetedPixelRatio(0, 390, 844, budget), 1);
    EXPECT_EQ(engine::BudgetedPixelRatio(3, 0, 0, budget), 3);
}

// A canvas asked for larger than the screen is scaled down to it, its shape kept.
TEST(PixelBudget, CanvasFitsWithinTheScreen) {
    struct Case {
        int w, h, maxW, maxH, outW, outH;
    } const table[] = {
        {390, 844, 390, 844, 390, 844},    // fits exactly
        {200, 300, 390, 844, 200, 300},    // smaller: unchanged
        {8192, 8192, 390, 844, 390, 390},  // square, bound by the width
        {64, 8192, 390, 844, 6, 844},      // tall, bound by the height
        {8192, 64, 390, 844, 390, 3},      // wide
        {8192, 8192, 0, 0, 8192, 8192},    // a screen of unknown size bounds nothing
        {8192, 100, 1, 1, 1, 1},           // never below one pixel
    };
    for (const Case& c : table) {
        int w = 0;
        int h = 0;
        engine::FitCanvasWithin(c.w, c.h, c.maxW, c.maxH, w, h);
        EXPECT_EQ(w, c.outW) << c.w << "x" << c.h << " in " << c.maxW << "x" << c.maxH;
        EXPECT_EQ(h, c.outH) << c.w << "x" << c.h << " in " << c.maxW << "x" << c.maxH;
    }
}

}  // namespace
