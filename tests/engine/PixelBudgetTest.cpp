// A software rasteriser gets a pixel budget and a GPU none: a wrong match either leaves a phone's
// screen blurred or a CPU-drawn browser at half the frame rate.

#include <gtest/gtest.h>

#include <string>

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

TEST(PixelBudget, RatioFitsTheBudgetButNeverDropsBelowOne) {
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
    // A huge window is drawn at one pixel a CSS pixel rather than blurred further.
    EXPECT_EQ(engine::BudgetedPixelRatio(2, 3840, 2160, budget), 1);
    // A nonsense ratio or size from the page.
    EXPECT_EQ(engine::BudgetedPixelRatio(0, 390, 844, budget), 1);
    EXPECT_EQ(engine::BudgetedPixelRatio(3, 0, 0, budget), 3);
}

}  // namespace
