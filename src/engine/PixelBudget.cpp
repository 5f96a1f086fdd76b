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
    if (!(deviceRatio > 0)) {
        deviceRatio = 1;
    }
    double area = cssWidth * cssHeight;
    if (budget <= 0 || !(area > 0) || area * deviceRatio * deviceRatio <= budget) {
        return deviceRatio;
    }
    return std::max(1.0, std::min(deviceRatio, std::sqrt(budget / area)));
}

}  // namespace engine
