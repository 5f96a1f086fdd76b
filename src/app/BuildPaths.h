#pragma once
// Where a build finds its assets and its synthesised sounds when they are not next to the
// program: the source tree's assets folder and the build's music folder, set by CMake.

#ifndef MERROW_SOURCE_ASSETS
#define MERROW_SOURCE_ASSETS ""
#endif
// The folder of the program built in the build tree; a program anywhere else is installed.
#ifndef MERROW_BUILD_PROGRAM_DIR
#define MERROW_BUILD_PROGRAM_DIR ""
#endif
#ifndef MERROW_BUILD_MUSIC
#define MERROW_BUILD_MUSIC ""
#endif
