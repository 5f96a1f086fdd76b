#pragma once
// Reading a script file for --script: only a regular file, line by line, within limits on a line
// and on the whole script, so a wrong path (a folder, a device, a pipe, a huge file) is a clear
// error and never blocks or fills the memory.

#include <cstddef>
#include <string>

namespace app {

struct ScriptLimits {
    // A line: far beyond the longest command (a whole board, a callback's JSON text).
    size_t lineBytes = 64 * 1024;
    // The whole script: far beyond a long recorded game.
    size_t totalBytes = 64 * 1024 * 1024;
};

// The text of the script at `path`; false with a one-line reason (naming the path, and the
// line where a limit is passed).
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error,
                    const ScriptLimits& limits = {});

}  // namespace app
