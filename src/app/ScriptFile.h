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
[[nodiscard]] bool ReadScriptFile(const std::string& path, std::string& text, std::string& error,
                                  const ScriptLimits& limits = {});

// The script at `path` read a line at a time, so that a long script never takes more memory
// than its longest line; it can be read again from the start (a check of every line before the
// run, then the run).
class ScriptFile {
public:
    ScriptFile() = default;
    ~ScriptFile();
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

    // False with a one-line reason naming the path.
    bool Open(const std::string& path, std::string& error, const ScriptLimits& limits = {});
    // The next line, without its line break; false at the end, or on an error (with `error`
    // set, naming the path and the line).
    bool NextLine(std::string& line, std::string& error);
    // Back to the first line.
    bool Rewind(std::string& error);
    // The number of the line NextLine returned last, from 1.
    int LineNumber() const { return lineNumber_; }

private:
    bool Fill(std::string& error);

    std::string path_;
    ScriptLimits limits_;
    int fd_ = -1;
    char buf_[64 * 1024];
    size_t pos_ = 0;
    size_t end_ = 0;
    size_t total_ = 0;
    bool eof_ = false;
    int lineNumber_ = 0;
};

}  // namespace app
