#pragma once
// Drives a run from a script, one command a line, through the same input path as a player
// (screen points through the touch tracker, presses through the controls), and reports what
// happens as JSON lines. A bug report is then a seed and a script.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/File.h"
#include "engine/Math.h"
#include "services/AudioSystem.h"

namespace engine {
class Engine;
class Control;
class Renderer;
}  // namespace engine

namespace app {

// What a script drives: the app's run, or a test's headless scene.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    virtual engine::Engine& Engine() = 0;
    // One frame, without waiting; false once the run should end.
    virtual bool Frame() = 0;
    // Waits until the next frame is due (a window's pacing); a headless run does not wait.
    // `following`: how many frames the caller runs from the next one on before it feeds any
    // input or changes anything itself (kUnbounded: it never does), so that a still scene's
    // frames among them may be stepped together after one sleep.
    virtual void WaitForNextFrame(int64_t following) { (void)following; }
    static constexpr int64_t kUnbounded = INT64_MAX;
    // Draws the current state without a step, writing the captures asked for.
    virtual void DrawNow() = 0;
    virtual int64_t FramesRun() const = 0;
    // The renderer frames are drawn with, when there is one already (none: null).
    virtual engine::Renderer* CurrentRenderer() { return nullptr; }
};

struct ScriptCommand {
    int line = 0;
    std::string name;
    std::vector<std::string> args;
    std::string rest;  // the text after the command word (for callbacks)
};

// Parses a script; on failure returns false with "LINE: reason".
[[nodiscard]] bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out,
                               std::string& error);
// Parses line `line` of a script: a command, or nothing for a blank line or a comment.
[[nodiscard]] bool ParseScriptLine(std::string raw, int line, std::optional<ScriptCommand>& out,
                                   std::string& error);

class ScriptRunner {
public:
    explicit ScriptRunner(ScriptTarget& target);
    ~ScriptRunner();

    // Runs the script file; the exit code of the run (2 on a script error, with the line).
    int Run(const std::string& scriptPath, const std::string& tracePath);
    // Runs parsed commands; false with "LINE: reason" on an error.
    [[nodiscard]] bool Execute(const std::vector<ScriptCommand>& commands, std::string& error);
    // Parses and runs a script given as text.
    bool ExecuteText(const std::string& text, std::string& error);
    bool Quitted() const { return quit_; }
    // Where dump lines go when there is no trace file; null keeps them in memory only.
    std::vector<std::string>& Dumps() { return dumps_; }
    // The trace line of the current state.
    std::string DumpLine();
    // From now on the trace lists no sounds (a long run nobody reads them from).
    void StopRecordingSounds();

    // One row of the table of commands, and the row of a command's name, or null.
    struct Command;
    static const Command* FindCommand(const std::string& name);

private:
    static const Command kCommands[];

    bool RunCommand(const ScriptCommand& c, std::string& error);
    // Opens the trace, or takes stdout without one; false (said on stderr) when it cannot.
    bool OpenTrace(const std::string& tracePath);
    // The commands, one each (a few rows share one that reads the command's name).
    bool RunFrames(const ScriptCommand& c, std::string& error);
    bool RunSeconds(const ScriptCommand& c, std::string& error);
    bool RunCellPointer(const ScriptCommand& c, std::string& error);
    bool RunScreenPointer(const ScriptCommand& c, std::string& error);
    bool RunDrag(const ScriptCommand& c, std::string& error);
    bool RunClick(const ScriptCommand& c, std::string& error);
    bool RunBack(const ScriptCommand& c, std::string& error);
    bool RunAppPause(const ScriptCommand& c, std::string& error);
    bool RunCallback(const ScriptCommand& c, std::string& error);
    bool RunBoard(const ScriptCommand& c, std::string& error);
    bool RunDump(const ScriptCommand& c, std::string& error);
    bool RunScreenshot(const ScriptCommand& c, std::string& error);
    bool RunQuit(const ScriptCommand& c, std::string& error);
    // A press, move or release (by the command's first word) at a screen point, then a frame.
    void Pointer(const std::string& name, engine::Vec2 p);
    bool CellPoint(int column, int row, float& x, float& y, std::string& error) const;
    bool Click(const std::string& action, std::string& error);
    // The screen point a press on `c` goes to; false when it is hidden or covered there.
    bool ControlPoint(engine::Control& c, engine::Vec2& px) const;
    bool SetBoard(const std::vector<std::string>& levels, std::string& error);
    bool Frames(int64_t n);

    ScriptTarget& app_;
    engine::File trace_;
    bool traceFailed_ = false;
    bool toStdout_ = false;
    bool quit_ = false;
    std::vector<std::string> sounds_;
    std::optional<AudioSystem::EffectWatch> soundWatch_;
    std::vector<std::string> dumps_;
    size_t hostCallsSeen_ = 0;
};

}  // namespace app
