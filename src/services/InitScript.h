#pragma once
// The one-time start-up of the services, in the order they depend on each other: input and
// frame rate, random seed, signed store, language and text table, sound, player record, and the
// platform's own step.

#include <cstdint>

class InitScript {
public:
    static constinit inline thread_local int32_t version = 2;
    static constinit inline thread_local bool isLoginGameCenter = false;
    static constinit inline thread_local bool alreadyInited = false;

    // Only the first call does anything.
    static void InitAll();
    static void ResetState();
};
