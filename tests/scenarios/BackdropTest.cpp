// The theme's picture beside the portrait canvas of a wide window: the copies that carry it
// across the bars meet the middle one without a visible cut.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ScreenTour.h"
#include "engine/Canvas.h"
#include "engine/sdl/SdlRenderer.h"
#include "screens/Themes.h"
#include "support/GameWorld.h"

namespace {

// The share of rows in which two pixel columns differ clearly (as the two sides of a cut
// cloud or hex line do; a soft gradient's neighbouring columns do not).
double RowsApart(const std::vector<uint32_t>& px, int width, int height, int xa, int xb) {
    int apart = 0;
    for (int y = 0; y < height; ++y) {
        uint32_t a = px[static_cast<size_t>(y) * width + xa];
        uint32_t b = px[static_cast<size_t>(y) * width + xb];
        int d = 0;
        for (int shift : {0, 8, 16}) {
            d += std::abs(static_cast<int>((a >> shift) & 0xFF) -
                          static_cast<int>((b >> shift) & 0xFF));
        }
        apart += d > 24 ? 1 : 0;
    }
    return static_cast<double>(apart) / height;
}

TEST(Backdrop, TheSidesOfAWideWindowContinueThePictureWithoutACut) {
    test::GameWorld w({.platform = engine::PlatformKind::Desktop, .width = 1280, .height = 720});
    w.Run("frames 60\n");
    const engine::Canvas* canvas = w.Engine().scene.GetCanvas();
    ASSERT_NE(canvas, nullptr);
    const int left = static_cast<int>(std::lround(canvas->Offset().x));
    const int right = static_cast<int>(std::lround(canvas->Offset().x + 720 * canvas->Scale()));
    ASSERT_GT(left, 8);
    for (int theme = 0; theme < kThemeCount; ++theme) {
        SCOPED_TRACE(theme);
        test::WearTheme(theme);
        w.Game().DrawNow();
        std::vector<uint32_t> px;
        int width = 0, height = 0;
        ASSERT_TRUE(w.Game().Renderer().ReadPixels(px, width, height));
        // The pixel columns on either side of each edge, a few pixels out, mirror each other
        // about a line within a pixel or two of the edge (the copies overlap the middle
        // picture a little so that rounding leaves no gap).
        for (int edge : {left, right}) {
            SCOPED_TRACE(edge);
            double worst = 1;
            for (int axis = -3; axis <= 1; ++axis) {
                double apart = 0;
                for (int k = 3; k <= 6; ++k) {
                    apart =
                        std::max(apart, RowsApart(px, width, height, edge - k, edge + axis + k));
                }
                worst = std::min(worst, apart);
            }
            EXPECT_LE(worst, 0.02);
        }
    }
}

}  // namespace
