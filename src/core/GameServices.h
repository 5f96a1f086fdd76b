#pragma once
// What the board reaches outside itself: the tunable parameters through the screen it sits in,
// and the sound service. A board without a screen (a bare board in a test or a benchmark) plays
// on with the built-in parameters and tells no screen.

#include <cstdint>
#include <string>

#include "bridge/AdData.h"
#include "core/BoardScreen.h"
#include "services/AudioSystem.h"

struct GameServices {
    static int32_t GameExtraLevel(const BoardScreen* screen) {
        return screen ? screen->Ads().gameExtraLevel : AdData{}.gameExtraLevel;
    }
    static int32_t GameAdLevel(const BoardScreen* screen) {
        return screen ? screen->Ads().gameAdLevel : AdData{}.gameAdLevel;
    }
    // Effect names are short, so the string lives in its own buffer.
    static void PlayEffect(const char* name) { AudioSystem::playEffect(std::string(name)); }
};
