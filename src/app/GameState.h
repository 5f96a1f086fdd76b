#pragma once
// The game's global state (its singletons and static services, each one per thread) back to how
// a fresh process starts, so a test or a tool can build a second scene in the same thread. Every
// reset goes through here: the game, the tests and the benchmarks call it.

namespace app {

void ResetGameState();

}  // namespace app
