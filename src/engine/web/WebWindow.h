#pragma once
// The page's canvas as the game's window: the page's input (pointer, fingers, the Escape key)
// handed to the engine's input between frames, and the drawable sized to the canvas's CSS size
// at the device's pixel ratio, lowered to a pixel budget where the browser draws on the CPU.

#include <array>
#include <string>

#include "engine/web/WebRenderer.h"

namespace engine {
class Input;
}

namespace engine::web {

struct PageEvents {
    bool resized = false;
    // The page was shown again: what it shows must be drawn afresh.
    bool exposed = false;
};

class WebWindow {
public:
    explicit WebWindow(WebRenderer& renderer) : renderer_(renderer) {}

    // The input since the last call into `input`; a new page size into the renderer.
    PageEvents Pump(Input& input);

private:
    void Layout(double cssWidth, double cssHeight, double deviceRatio);

    WebRenderer& renderer_;
    // The browser's renderer as the page's WebGL probe named it ("" until it answers).
    std::string rendererName_;
    std::array<float, 4 * 64> events_{};
};

}  // namespace engine::web
