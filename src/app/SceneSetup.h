#pragma once
// Builds the game's scene on a fresh engine: the canvas, the templates, and every object with
// its components. The scene is loaded (created steps run) by the caller.

#include "app/CommandLine.h"

namespace engine {
class Engine;
}

namespace app {

void BuildScene(engine::Engine& engine, const Options& options);

}  // namespace app
