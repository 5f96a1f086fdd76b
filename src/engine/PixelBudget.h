#pragma once
// How many pixels a frame may fill where the graphics are emulated on the CPU. A phone's GPU
// fills its full device pixel ratio easily; a software rasteriser (SwiftShader, llvmpipe) spends
// a 60 Hz frame's time on a 3x screen's 3.5 million pixels alone, so there the drawable is
// scaled down to a budget that holds the frame rate, and the browser stretches it.

#include <string_view>

namespace engine {

// About 480x1040 (a 390x844 phone at 1.24x): in a played game with SwiftShader on a busy 15-core
// machine, 0.5 M pixels held a 16.7 ms median frame, 0.74 M and 1.1 M fell to 33 ms.
inline constexpr double kSoftwarePixelBudget = 5.0e5;

// Whether a renderer's name (WebGL's unmasked renderer, OpenGL's GL_RENDERER) is a software
// rasteriser's.
bool SoftwareRendererName(std::string_view renderer);

// The pixels a frame may have for that renderer; 0 for no limit.
double DrawablePixelBudget(std::string_view renderer);

// The pixel ratio to draw at: the device's, lowered until a `cssWidth` x `cssHeight` surface
// fits `budget` pixels (0: no limit), below 1 for a surface larger than the budget itself.
double BudgetedPixelRatio(double deviceRatio, double cssWidth, double cssHeight, double budget);

// A `width` x `height` canvas scaled down, its shape kept, until it fits `maxWidth` x
// `maxHeight` (a bound of 0 is none); at least 1 x 1.
void FitCanvasWithin(int width, int height, int maxWidth, int maxHeight, int& outWidth,
                     int& outHeight);

}  // namespace engine
