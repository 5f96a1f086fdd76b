#pragma once
// Whether the back end may start threads of its own (loaders, the picture worker, the sound
// opener). A build without them (the browser's, unless built with threads) does that work where
// it is asked for instead.

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define MERROW_NO_THREADS 1
#endif
