/*
 * Chooses how large a drawable may be, from the renderer's name and from plain size limits. A name
 * match sets the budget, which BudgetedPixelRatio turns into a ratio; FitCanvasWithin works apart
 * from both, on hard bounds.
 */
#include "engine/PixelBudget.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace engine {

bool SoftwareRendererName(std::string_view renderer) {
    std::string lower(renderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (std::string_view name : {"swiftshader", "llvmpipe", "softpipe", "software"}) {
        if (lower.find(name) != std::string::npos) {
            return true;
        }
    }
    return false;
}

double DrawablePixelBudget(std::string_view renderer) {
    return SoftwareRendererName(renderer) ? kSoftwarePixelBudget : 0;
}

double BudgetedPixelRatio(double deviceRatio, double cssWidth, double cssHeight, double budget) {
    // Written as a negation so that NaN, too, becomes 1.
    if (!(deviceRatio > 0)) {
        deviceRatio = 1;
    }
    double area = cssWidth * cssHeight;
    if (budget <= 0 || !(area > 0) || area * deviceRatio * deviceRatio <= budget) {
        return deviceRatio;
    }
    // Pixels grow with the ratio squared, hence the root: 390 x 844 is 329160, so a budget of
    // 500000 gives about 1.23 in place of 3.
    return std::min(deviceRatio, std::sqrt(budget / area));
}

void FitCanvasWithin(int width, int height, int maxWidth, int maxHeight, int& outWidth,
                     int& outHeight) {
    double scale = 1;
    if (maxWidth > 0 && width > maxWidth) {
        scale = std::min(scale, static_cast<double>(maxWidth) / width);
    }
    if (maxHeight > 0 && height > maxHeight) {
        scale = std::min(scale, static_cast<double>(maxHeight) / height);
    }
    // Rounding down keeps within the bounds; a 2000 x 1 canvas halved would get height 0 without
    // the floor of 1.
    outWidth = std::max(1, static_cast<int>(std::floor(width * scale)));
    outHeight = std::max(1, static_cast<int>(std::floor(height * scale)));
}

}  // namespace engine
