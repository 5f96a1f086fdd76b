#pragma once
// The game's process-wide state (its singletons and static services) back to how a fresh
// process starts, so a test or a tool can build a second scene in the same process.

namespace app {

void ResetGameState();

}  // namespace app
