/*
 * Parses a script of one command a line and plays it against the running game. kCommands ties a
 * command's name to its argument rules and its handler; ParseScriptLine applies the rules, so a
 * malformed line is refused before a handler sees it. Run reads a file twice, first to check and
 * then to play, while Execute plays a list already parsed. Input handlers pass events to the
 * engine and then call Frames to let the game react. quit_ is the shared stop signal, set by
 * `quit`, by a frame that reports the end or by a failed trace write, and the loops test it before
 * the next command.
 */
#include "app/ScriptRunner.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string_view>

#include "app/HostTrace.h"
#include "app/ScriptFile.h"
#include "core/Game.h"
#include "engine/Canvas.h"
#include "engine/Controls.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/ParseWhole.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "pieces/Dot.h"
#include "screens/BkgPanel.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/PassPanel.h"
#include "screens/PausePanel.h"
#include "screens/RatePanel.h"
#include "screens/RevivePanel.h"
#include "screens/SettingPanel.h"
#include "screens/TopPanel.h"
#include "services/AudioSystem.h"
#include "services/GameUser.h"

namespace app {

namespace {

// The length of a frame in seconds, used to turn the time given to `seconds` into a count of
// frames.
constexpr float kFrame = 1.0f / 60.0f;

// The whole part of a cell number. One beyond an int saturates, which is off every board all
// the same; converting it as it is would be undefined.
int CellNumber(double v) {
    // Negated comparisons, so that NaN also ends in a defined value. The cast cuts towards zero:
    // 2.9 names cell 2, and -0.5 names cell 0 rather than one off the board.
    if (!(v > INT_MIN)) {
        return INT_MIN;
    }
    if (!(v < INT_MAX)) {
        return INT_MAX;
    }
    return static_cast<int>(v);
}

// Frame counts from here on do not fit the frame counter (2^63).
constexpr double kFrameLimit = 9.2e18;

// The argument checks of the commands that take more than a count of words.
bool DragPairs(ScriptCommand& c, std::string& reason) {
    // The count no longer includes a trailing comment. Together with the row's minimum of 4 words
    // it ensures at least two whole points, which RunDrag relies on.
    if (c.args.size() % 2 != 0) {
        reason = "drag takes pairs of column and row";
        return false;
    }
    return true;
}

// The callback's target, then its text taken whole.
bool CallbackTarget(ScriptCommand& c, std::string& reason) {
    // args[0] can be read here because the word count, at least 2 for this command, is tested
    // before the check runs.
    if (c.args[0] != "native" && c.args[0] != "ads") {
        reason = "callback goes to 'native' or 'ads'";
        return false;
    }
    // Cuts the target off the raw text instead of joining the words again, so spacing inside the
    // text survives: `native {"a":  1}` leaves `{"a":  1}` with both spaces.
    c.rest = c.rest.substr(c.args[0].size());
    size_t s = c.rest.find_first_not_of(" \t");
    c.rest = s == std::string::npos ? "" : c.rest.substr(s);
    return true;
}

// The value of argument i, checked as a finite number when the script was read.
double Num(const ScriptCommand& c, size_t i) {
    double v = 0;
    // The result can be ignored only for commands whose row has `numbers` set, since their words
    // were parsed once already; for other commands a bad word would go unnoticed.
    engine::ParseWhole(c.args[i], v);
    return v;
}

// The names appear in the dump and in the messages of Click. A panel type without a test here
// comes out as "BasePanel", so a new panel needs a line of its own.
const char* PanelName(const BasePanel* p) {
    if (dynamic_cast<const MenuPanel*>(p))
        return "MenuPanel";
    if (dynamic_cast<const GamePanel*>(p))
        return "GamePanel";
    if (dynamic_cast<const PausePanel*>(p))
        return "PausePanel";
    if (dynamic_cast<const RevivePanel*>(p))
        return "RevivePanel";
    if (dynamic_cast<const SettingPanel*>(p))
        return "SettingPanel";
    if (dynamic_cast<const PassPanel*>(p))
        return "PassPanel";
    if (dynamic_cast<const RatePanel*>(p))
        return "RatePanel";
    if (dynamic_cast<const BkgPanel*>(p))
        return "BkgPanel";
    if (dynamic_cast<const TopPanel*>(p))
        return "TopPanel";
    return "BasePanel";
}

// The panel a control belongs to: the nearest one on its object or above it.
const BasePanel* PanelOf(const engine::SceneObject& o) {
    // Begins with the object itself, so a control placed directly on a panel's object finds that
    // panel.
    for (const engine::SceneObject* p = &o; p; p = p->Parent()) {
        if (const auto* panel = p->GetComponent<BasePanel>()) {
            return panel;
        }
    }
    return nullptr;
}

const char* StatusName(Game::PLAYSTATUS s) {
    // There is no default label, so a compiler that warns of unhandled enumerators points here
    // when a status is added; until then it reads as "NONE".
    switch (s) {
        case Game::PLAYSTATUS::RUN:
            return "RUN";
        case Game::PLAYSTATUS::STOP:
            return "STOP";
        case Game::PLAYSTATUS::NONE:
            break;
    }
    return "NONE";
}

const char* TipName(Game::TIPSTATUS s) {
    switch (s) {
        case Game::TIPSTATUS::LIGHT:
            return "LIGHT";
        case Game::TIPSTATUS::REMOVE:
            return "REMOVE";
        case Game::TIPSTATUS::NONE:
            break;
    }
    return "NONE";
}

// The words of a line, split at white space as the "C" locale has it.
std::vector<std::string> Words(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    std::vector<std::string> words;
    size_t at = text.find_first_not_of(kSpace);
    while (at != std::string_view::npos) {
        size_t end = text.find_first_of(kSpace, at);
        words.emplace_back(text.substr(at, end == std::string_view::npos ? end : end - at));
        // After the last word `end` is npos, and a search from there finds nothing, which ends the
        // loop. Runs of white space give no empty words: "drag  1 2" has three.
        at = text.find_first_not_of(kSpace, end);
    }
    return words;
}

}  // namespace

// One row a command: its name, how many words it takes, whether they are all numbers, whether a
// '#' in its text is text rather than a comment, a further check of its words, and what it does.
struct ScriptRunner::Command {
    const char* name;
    int minArgs;
    int maxArgs;  // -1: any number
    bool numbers;
    bool wholeText;
    bool (*check)(ScriptCommand& c, std::string& reason);
    bool (ScriptRunner::*run)(const ScriptCommand& c, std::string& error);
};

// The fields are positional, in the order of the struct above. Some handlers serve several rows
// and tell them apart by the command's name (Pointer by its beginning, RunAppPause by the whole of
// it), so renaming a row means looking at its handler too.
const ScriptRunner::Command ScriptRunner::kCommands[] = {
    {"frames", 1, 1, true, false, nullptr, &ScriptRunner::RunFrames},
    {"seconds", 1, 1, true, false, nullptr, &ScriptRunner::RunSeconds},
    {"down", 2, 2, true, false, nullptr, &ScriptRunner::RunCellPointer},
    {"move", 2, 2, true, false, nullptr, &ScriptRunner::RunCellPointer},
    {"up", 2, 2, true, false, nullptr, &ScriptRunner::RunCellPointer},
    {"down-at", 2, 2, true, false, nullptr, &ScriptRunner::RunScreenPointer},
    {"move-at", 2, 2, true, false, nullptr, &ScriptRunner::RunScreenPointer},
    {"up-at", 2, 2, true, false, nullptr, &ScriptRunner::RunScreenPointer},
    {"drag", 4, -1, true, false, &DragPairs, &ScriptRunner::RunDrag},
    {"click", 1, 1, false, false, nullptr, &ScriptRunner::RunClick},
    {"back", 0, 0, false, false, nullptr, &ScriptRunner::RunBack},
    {"pause-app", 0, 0, false, false, nullptr, &ScriptRunner::RunAppPause},
    {"resume-app", 0, 0, false, false, nullptr, &ScriptRunner::RunAppPause},
    {"callback", 2, -1, false, true, &CallbackTarget, &ScriptRunner::RunCallback},
    {"board", 1, -1, true, false, nullptr, &ScriptRunner::RunBoard},
    {"dump", 0, 0, false, false, nullptr, &ScriptRunner::RunDump},
    {"screenshot", 1, 1, false, false, nullptr, &ScriptRunner::RunScreenshot},
    {"quit", 0, 0, false, false, nullptr, &ScriptRunner::RunQuit},
};

// Exact, case-sensitive match on the text. The pointer leads into the static table, so it stays
// valid and is not the caller's to free.
const ScriptRunner::Command* ScriptRunner::FindCommand(const std::string& name) {
    for (const Command& row : kCommands) {
        if (name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

// There are three outcomes: true with `out` set for a command, true with `out` empty for a blank
// line or a comment, and false with a reason. The reason starts with the line number, so that a
// caller can put the file's path in front.
bool ParseScriptLine(std::string raw, int line, std::optional<ScriptCommand>& out,
                     std::string& error) {
    out.reset();
    // Scripts with Windows line breaks: the line was split at '\n', which leaves one '\r' at its
    // end.
    if (!raw.empty() && raw.back() == '\r') {
        raw.pop_back();
    }
    const std::string& body = raw;
    size_t first = body.find_first_not_of(" \t");
    if (first == std::string::npos || body[first] == '#') {
        return true;
    }
    ScriptCommand c;
    c.line = line;
    // A line of other white space only has no command word: an unknown command ''.
    std::vector<std::string> words = Words(body);
    if (!words.empty()) {
        c.name = words[0];
    }
    // Only white space stands before the command word, so the first place its text is found is the
    // word itself. An empty name is found at 0 and leads to the unknown command error.
    size_t after = body.find(c.name) + c.name.size();
    c.rest = body.substr(after);
    size_t restStart = c.rest.find_first_not_of(" \t");
    c.rest = restStart == std::string::npos ? "" : c.rest.substr(restStart);
    const ScriptRunner::Command* row = ScriptRunner::FindCommand(c.name);
    if (!row) {
        error = std::to_string(line) + ": unknown command '" + c.name + "'";
        return false;
    }
    // Comments may follow a command, except in a text taken whole.
    for (size_t i = 1; i < words.size(); ++i) {
        // A comment starts at a word that begins with '#': `frames 10 # wait` has one argument,
        // while in `click a#b` the '#' belongs to the word.
        if (words[i][0] == '#' && !row->wholeText) {
            break;
        }
        c.args.push_back(std::move(words[i]));
    }
    int n = static_cast<int>(c.args.size());
    // Counted after the comment is cut off, so its words neither fill a missing argument nor make
    // one too many.
    if (n < row->minArgs || (row->maxArgs >= 0 && n > row->maxArgs)) {
        error = std::to_string(line) + ": wrong number of arguments for '" + c.name + "'";
        return false;
    }
    // Numbers are checked now, so a typo stops the run before it starts.
    if (row->numbers) {
        for (const std::string& a : c.args) {
            double v;
            // "nan" and "inf" read as doubles but count nothing and name no cell.
            if (!engine::ParseWhole(a, v) || !std::isfinite(v)) {
                error = std::to_string(line) + ": '" + a + "' is not a number";
                return false;
            }
        }
    }
    std::string reason;
    // Runs last, because a check may index the arguments and rewrite `rest`, as CallbackTarget
    // does.
    if (row->check && !row->check(c, reason)) {
        error = std::to_string(line) + ": " + reason;
        return false;
    }
    out = std::move(c);
    return true;
}

// Adds to `out` without clearing it, and after an error the commands before the bad line are still
// in it. Blank and comment lines produce no command but are counted, so the numbers match the
// file.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
    int line = 0;
    std::optional<ScriptCommand> c;
    // Line by line; a last line without its line break counts, an empty one after it does not.
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (!ParseScriptLine(text.substr(at, end - at), ++line, c, error)) {
            return false;
        }
        if (c) {
            out.push_back(std::move(*c));
        }
        // Steps over the line break. For "a\n" this gives 2, the size of the text, so no empty
        // line follows.
        at = end + 1;
    }
    return true;
}

ScriptRunner::ScriptRunner(ScriptTarget& target) : app_(target) {
    // The watch calls back into this object and gathers names until the next dump takes them, so
    // it must not outlive the runner.
    soundWatch_.emplace([this](std::string_view name) { sounds_.emplace_back(name); });
}

ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::StopRecordingSounds() {
    // The watch goes first, so no name can arrive after the list is emptied; later dumps then have
    // an empty "sounds".
    soundWatch_.reset();
    sounds_.clear();
}

// Returns 0 when the script was played, 2 when the script or trace cannot be opened, a line is
// wrong or a command fails, and 1 when a line of the trace could not be written.
int ScriptRunner::Run(const std::string& scriptPath, const std::string& tracePath) {
    std::string error;
    ScriptFile file;
    if (!file.Open(scriptPath, error)) {
        std::fprintf(stderr, "merrow: %s\n", error.c_str());
        return 2;
    }
    // Every line is checked before the run starts, so a typo stops it before it plays; then
    // the lines are read again and run one at a time, never all held at once.
    std::string raw;
    std::optional<ScriptCommand> c;
    for (bool checking : {true, false}) {
        if (!checking) {
            if (!file.Rewind(error)) {
                std::fprintf(stderr, "merrow: %s\n", error.c_str());
                return 2;
            }
            // Opened only after the checking pass, so a script with a typo ends without touching
            // the trace file.
            if (!OpenTrace(tracePath)) {
                return 2;
            }
        }
        while (!quit_ && file.NextLine(raw, error)) {
            if (!ParseScriptLine(raw, file.LineNumber(), c, error)) {
                std::fprintf(stderr, "merrow: %s:%s\n", scriptPath.c_str(), error.c_str());
                return 2;
            }
            if (!checking && c && !RunCommand(*c, error)) {
                std::fprintf(stderr, "merrow: %s:%d: %s\n", scriptPath.c_str(), c->line,
                             error.c_str());
                return 2;
            }
        }
        // NextLine returns false both at the end and on a read error; the text in `error` tells
        // them apart.
        if (!error.empty()) {
            std::fprintf(stderr, "merrow: %s\n", error.c_str());
            return 2;
        }
    }
    // RunDump reports success even when its write fails and only sets the two flags, so the
    // failure turns into an exit code here.
    if (traceFailed_) {
        std::fprintf(stderr, "merrow: cannot write the trace %s\n", tracePath.c_str());
        return 1;
    }
    return 0;
}

bool ScriptRunner::OpenTrace(const std::string& tracePath) {
    if (tracePath.empty()) {
        toStdout_ = true;
        return true;
    }
    trace_ = engine::File(tracePath, "wb");
    if (!trace_) {
        std::fprintf(stderr, "merrow: cannot write the trace %s\n", tracePath.c_str());
        return false;
    }
    return true;
}

bool ScriptRunner::Execute(const std::vector<ScriptCommand>& commands, std::string& error) {
    for (const ScriptCommand& c : commands) {
        // quit_ is not reset here: once it is set, the remaining commands and any later list are
        // skipped, and the result is still true.
        if (quit_) {
            break;
        }
        if (!RunCommand(c, error)) {
            error = std::to_string(c.line) + ": " + error;
            return false;
        }
    }
    return true;
}

bool ScriptRunner::ExecuteText(const std::string& text, std::string& error) {
    std::vector<ScriptCommand> commands;
    // The whole text is parsed before the first command runs, so a mistake in the last line means
    // that nothing is played.
    return ParseScript(text, commands, error) && Execute(commands, error);
}

bool ScriptRunner::Frames(int64_t n) {
    for (int64_t i = 0; i < n; ++i) {
        if (!app_.Frame()) {
            quit_ = true;
            return false;
        }
        // Passes how many frames are still to come after this one: Frames(3) gives 2, 1 and 0.
        // When Frame reports the end, there is no wait. Most handlers ignore the result of Frames,
        // because quit_ carries the stop.
        app_.WaitForNextFrame(n - 1 - i);
    }
    return true;
}

bool ScriptRunner::CellPoint(int column, int row, float& x, float& y, std::string& error) const {
    Game* game = Game::main;
    engine::Canvas* canvas = app_.Engine().scene.GetCanvas();
    if (!game || !canvas || game->dots.empty()) {
        error = "there is no board yet";
        return false;
    }
    // Rows and columns count from 0, so on a board 5 columns wide column 4 is the last and 5 is
    // refused. This is also where the saturated values of CellNumber end.
    if (column < 0 || column >= game->cellSizeX || row < 0 || row >= game->cellSizeY) {
        error = "cell (" + std::to_string(column) + ", " + std::to_string(row) + ") is off the " +
                std::to_string(game->cellSizeX) + " x " + std::to_string(game->cellSizeY) +
                " board";
        return false;
    }
    // The cell's centre is in the board's own coordinates; the canvas turns it into the screen
    // point that pointer input expects. x and y are written only on success.
    engine::Vec2 p = canvas->LocalToScreen(game->BoardRect(), game->CellCenter(column, row));
    x = p.x;
    y = p.y;
    return true;
}

bool ScriptRunner::ControlPoint(engine::Control& c, engine::Vec2& px) const {
    engine::Engine& e = app_.Engine();
    engine::Canvas* canvas = e.scene.GetCanvas();
    if (!canvas || !c.IsActive()) {
        return false;
    }
    // The middle of the control measured from its pivot: a size of 200 x 100 with pivot (0, 0)
    // gives (100, 50), and with pivot (0.5, 0.5) it gives (0, 0).
    engine::Vec2 center = c.Object().Size() * (engine::Vec2{0.5f, 0.5f} - c.Object().pivot);
    px = canvas->LocalToScreen(c.Object(), center);
    // A press goes to whatever is on top at that point, as a player's would.
    for (engine::SceneObject* o = e.events.HitTest(px); o; o = o->Parent()) {
        if (o == &c.Object()) {
            return true;
        }
    }
    return false;
}

bool ScriptRunner::Click(const std::string& action, std::string& error) {
    engine::Engine& e = app_.Engine();
    std::vector<engine::Control*> controls;
    e.scene.Root().GetComponentsInChildren(controls, false);
    for (engine::Control* c : controls) {
        // Skips controls that do not match or are not active. The first one that passes decides
        // the result: if it is covered, disabled or on a leaving panel, the click fails and no
        // later control with the same action is tried.
        if (c->action != action || !c->IsActive() || !e.scene.GetCanvas()) {
            continue;
        }
        engine::Vec2 px;
        if (!ControlPoint(*c, px)) {
            error = "control " + action + " is covered by another control";
            return false;
        }
        // A press there would do nothing: a disabled control takes no press, and a panel that
        // is leaving (or busy) ignores its buttons until it is shown again.
        if (!c->interactable) {
            error = "control " + action + " is disabled";
            return false;
        }
        if (const BasePanel* panel = PanelOf(c->Object()); panel && panel->isEnd) {
            error = "control " + action + " does nothing while " + PanelName(panel) +
                    " is leaving or busy";
            return false;
        }
        // Press and release are both given before the single frame runs, so a click costs one
        // frame, while a `down` and an `up` in a script cost one each.
        e.input.PointerDown(px);
        e.input.PointerUp(px);
        Frames(1);
        return true;
    }
    error = "no shown control calls " + action;
    return false;
}

bool ScriptRunner::SetBoard(const std::vector<std::string>& words, std::string& error) {
    Game* game = Game::main;
    if (!game || game->dots.empty()) {
        error = "there is no board yet";
        return false;
    }
    // One level for every cell, so a board of 5 x 8 needs exactly 40; a shorter list is refused,
    // not filled up.
    size_t cells = static_cast<size_t>(game->cellSizeX) * static_cast<size_t>(game->cellSizeY);
    if (words.size() != cells) {
        error =
            "board needs " + std::to_string(cells) + " levels, got " + std::to_string(words.size());
        return false;
    }
    std::vector<int32_t> levels;
    for (const std::string& w : words) {
        int64_t v;
        // Parsing the line only showed that the word is a finite number; -1 or a level above
        // kMaxLevel gets as far as this test.
        if (!engine::ParseWhole(w, v) || v < 0 || v > Game::kMaxLevel) {
            error = "'" + w + "' is not a level from 0 to " + std::to_string(Game::kMaxLevel);
            return false;
        }
        levels.push_back(static_cast<int>(v));
    }
    // The last of the checks, all of which come before SetBoardLevels, so a refused command leaves
    // the board as it was.
    for (int x = 0; x < game->cellSizeX; ++x) {
        for (int y = 0; y < game->cellSizeY; ++y) {
            if (!game->dots[x][y]) {
                error = "the board has an empty cell; wait until it has settled";
                return false;
            }
        }
    }
    game->SetBoardLevels(levels);
    return true;
}

bool ScriptRunner::RunCommand(const ScriptCommand& c, std::string& error) {
    const Command* row = FindCommand(c.name);
    // A command that came through ParseScriptLine has a row; the test keeps an unknown name in a
    // hand-made command from following a null pointer.
    return row && (this->*(row->run))(c, error);
}

bool ScriptRunner::RunFrames(const ScriptCommand& c, std::string& error) {
    double n = Num(c, 0);
    if (n < 0) {
        error = "frames takes a count from 0";
        return false;
    }
    // Tested as a double before the cast, because converting a value that does not fit int64_t is
    // undefined. A fraction that passes is dropped: 2.9 runs 2 frames.
    if (n >= kFrameLimit) {
        error = "frames takes a count below 9.2e18";
        return false;
    }
    Frames(static_cast<int64_t>(n));
    return true;
}

bool ScriptRunner::RunSeconds(const ScriptCommand& c, std::string& error) {
    double t = Num(c, 0);
    if (t < 0) {
        error = "seconds takes a time from 0";
        return false;
    }
    if (t / kFrame >= kFrameLimit) {
        error = "seconds takes a time below 9.2e18 frames";
        return false;
    }
    // Rounds to the nearest frame. kFrame as a float is slightly more than 1/60, so 0.5 seconds
    // divides to just under 30; a plain cast would run 29 frames, and the added 0.5 makes it 30.
    Frames(static_cast<int64_t>(t / kFrame + 0.5));
    return true;
}

void ScriptRunner::Pointer(const std::string& name, engine::Vec2 p) {
    engine::Input& input = app_.Engine().input;
    // Tests the beginning of the name, so that `down` and `down-at` share a branch; whatever is
    // neither down nor move counts as a release.
    if (name.starts_with("down")) {
        input.PointerDown(p);
    } else if (name.starts_with("move")) {
        input.PointerMove(p);
    } else {
        input.PointerUp(p);
    }
    Frames(1);
}

bool ScriptRunner::RunCellPointer(const ScriptCommand& c, std::string& error) {
    float x, y;
    if (!CellPoint(CellNumber(Num(c, 0)), CellNumber(Num(c, 1)), x, y, error)) {
        return false;
    }
    Pointer(c.name, {x, y});
    return true;
}

bool ScriptRunner::RunScreenPointer(const ScriptCommand& c, std::string& /*error*/) {
    // The numbers are screen coordinates as they stand: no board is needed, and a point outside
    // the screen is passed on too.
    Pointer(c.name, {static_cast<float>(Num(c, 0)), static_cast<float>(Num(c, 1))});
    return true;
}

bool ScriptRunner::RunDrag(const ScriptCommand& c, std::string& error) {
    engine::Input& input = app_.Engine().input;
    std::vector<engine::Vec2> points;
    // Every cell is turned into a point before the press, so a cell off the board fails the
    // command without leaving a drag half done.
    for (size_t i = 0; i + 1 < c.args.size(); i += 2) {
        float x, y;
        if (!CellPoint(CellNumber(Num(c, i)), CellNumber(Num(c, i + 1)), x, y, error)) {
            return false;
        }
        points.push_back({x, y});
    }
    // Down on the first cell, one move a frame through the others, then the release there.
    input.PointerDown(points.front());
    Frames(1);
    // A stop ends the moves, but the release below is still sent, so the pointer is not left down.
    // A drag through 3 cells takes 4 frames: press, two moves, release.
    for (size_t i = 1; i < points.size() && !quit_; ++i) {
        input.PointerMove(points[i]);
        Frames(1);
    }
    input.PointerUp(points.back());
    Frames(1);
    return true;
}

bool ScriptRunner::RunClick(const ScriptCommand& c, std::string& error) {
    return Click(c.args[0], error);
}

bool ScriptRunner::RunBack(const ScriptCommand& /*c*/, std::string& /*error*/) {
    app_.Engine().input.BackKey();
    Frames(1);
    return true;
}

bool ScriptRunner::RunAppPause(const ScriptCommand& c, std::string& /*error*/) {
    // Serves both rows: true for `pause-app`, and false for `resume-app`.
    app_.Engine().ApplicationPaused(c.name == "pause-app");
    Frames(1);
    return true;
}

bool ScriptRunner::RunCallback(const ScriptCommand& c, std::string& /*error*/) {
    bool native = c.args[0] == "native";
    // The object names must match those BuildScene gives to the two bridge objects. `rest` is the
    // text alone, since CallbackTarget has already removed the target word.
    app_.Engine().host().PostCallback({native ? "TarnNative" : "TarnAds",
                                       native ? "invokeNativeCallback" : "invokeAdsCallback",
                                       c.rest});
    Frames(1);
    return true;
}

bool ScriptRunner::RunBoard(const ScriptCommand& c, std::string& error) {
    return SetBoard(c.args, error);
}

bool ScriptRunner::RunDump(const ScriptCommand& /*c*/, std::string& /*error*/) {
    std::string line = DumpLine();
    // Kept without the line break and whether or not there is a trace, so the dumps can be read
    // from memory after Execute.
    dumps_.push_back(line);
    line += '\n';
    if (trace_) {
        // A trace that lost a line is no trace: the run stops and says so.
        if (!trace_.Write(line) || !trace_.Flush()) {
            traceFailed_ = true;
            quit_ = true;
        }
    } else if (toStdout_) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        // Flushed at every dump, so a process reading through a pipe gets the line while the
        // script is still running. Without OpenTrace, toStdout_ is not set by Execute and the line
        // stays in dumps_.
        std::fflush(stdout);
    }
    return true;
}

bool ScriptRunner::RunScreenshot(const ScriptCommand& c, std::string& /*error*/) {
    // The capture is requested before the draw that is to fulfil it. DrawNow is called instead of
    // Frames, so this command does not go through the frame loop.
    app_.Engine().RequestCapture(c.args[0]);
    app_.DrawNow();
    return true;
}

bool ScriptRunner::RunQuit(const ScriptCommand& /*c*/, std::string& /*error*/) {
    quit_ = true;
    return true;
}

// Describes the game at this moment as one JSON object, with its keys in the order they are set
// here. Taking a dump has an effect: the host calls and sounds are those since the previous dump,
// so an extra dump in a script takes them away from the next one.
std::string ScriptRunner::DumpLine() {
    using Json = nlohmann::ordered_json;
    engine::Engine& e = app_.Engine();
    Json j;
    j["frame"] = app_.FramesRun();
    Json panels = Json::array();
    std::vector<BasePanel*> all;
    e.scene.Root().GetComponentsInChildren(all, false);
    for (BasePanel* p : all) {
        panels.push_back(PanelName(p));
    }
    j["panels"] = panels;
    Game* game = Game::main;
    Json board;
    board["cols"] = game ? game->cellSizeX : 0;
    board["rows"] = game ? game->cellSizeY : 0;
    Json levels = Json::array();
    if (game && !game->dots.empty()) {
        for (int x = 0; x < game->cellSizeX; ++x) {
            for (int y = 0; y < game->cellSizeY; ++y) {
                Dot* d = game->dots[x][y];
                // Column by column: on a board with 8 rows, column 2 and row 3 come at 2 * 8 + 3 =
                // 19. An empty cell is -1, which keeps the later positions right.
                levels.push_back(d ? d->numberLevel : -1);
            }
        }
    }
    board["levels"] = levels;
    j["board"] = board;
    // Where a script's (or a test's) touches land: the screen, each cell's centre in the order
    // of the levels, and each shown control a press reaches.
    engine::Canvas* canvas = e.scene.GetCanvas();
    j["screen"] = {{"w", canvas ? canvas->ScreenWidth() : 0},
                   {"h", canvas ? canvas->ScreenHeight() : 0}};
    Json cells = Json::array();
    if (game && !game->dots.empty()) {
        for (int x = 0; x < game->cellSizeX; ++x) {
            for (int y = 0; y < game->cellSizeY; ++y) {
                float px = 0, py = 0;
                std::string ignored;
                // If no point can be found, as without a canvas, the pair stays (0, 0) and is
                // still added, so "cells" keeps the same length and order as "levels".
                CellPoint(x, y, px, py, ignored);
                cells.push_back({px, py});
            }
        }
    }
    j["cells"] = cells;
    Json controls = Json::array();
    std::vector<engine::Control*> shown;
    e.scene.Root().GetComponentsInChildren(shown, false);
    for (engine::Control* c : shown) {
        engine::Vec2 px;
        // Only what `click` would press: reachable, enabled, its panel not leaving or busy.
        const BasePanel* panel = PanelOf(c->Object());
        // ControlPoint comes last because it sets px and does a hit test; the cheaper conditions
        // spare it for controls that `click` would refuse anyway.
        if (!c->action.empty() && c->interactable && !(panel && panel->isEnd) &&
            ControlPoint(*c, px)) {
            controls.push_back({{"action", c->action}, {"x", px.x}, {"y", px.y}});
        }
    }
    j["controls"] = controls;
    // Dots still falling or merging: a drag now would be ignored.
    j["settling"] = game ? game->holdTouchTim > 0 : false;
    j["status"] = game ? StatusName(game->status) : "NONE";
    j["tip"] = game ? TipName(game->tipStatus) : "NONE";
    const GameUser& user = GameUser::Instance();
    j["guideStep"] = user.guideStep;
    // There may be no game panel in the scene; the score, the shown score and the time are then
    // written as 0, so the keys are present in every dump.
    GamePanel* gp = e.scene.FindComponent<GamePanel>();
    j["score"] = gp ? gp->targetScore : 0;
    j["shownScore"] = gp ? gp->nowScore : 0;
    j["time"] = gp ? gp->costTim : 0.0f;
    j["undo"] = game ? game->undoDotList.IsSet() : false;
    j["best"] = user.bestRecord;
    j["theme"] = user.nowTheme;
    Json host = Json::array();
    for (const HostTraceCall& call : TakeHostCalls(e, hostCallsSeen_)) {
        Json h;
        h["bridge"] = call.bridge;
        h["code"] = call.code;
        h["payload"] = call.payload;
        host.push_back(h);
    }
    j["host"] = host;
    // What a player reads: the text of every label the frame draws, in drawing order.
    // And how many of their characters the fonts cannot draw, where the renderer can tell.
    // And the pictures it draws, by asset path, each once: what a first frame needs.
    Json labels = Json::array();
    // A set, so a picture drawn several times is listed once, and the paths come out sorted rather
    // than in drawing order.
    std::set<std::string> pictures;
    engine::Renderer* renderer = app_.CurrentRenderer();
    // -1 stands for "cannot tell", and here it means there is no renderer to ask.
    int missing = renderer ? 0 : -1;
    engine::VisitDrawn(
        e.scene, [&](const engine::SceneObject&, const engine::Graphic& g, const engine::Quad&) {
            if (const auto* image = dynamic_cast<const engine::Image*>(&g)) {
                if (image->sprite && image->sprite->kind == engine::Sprite::Kind::Svg) {
                    pictures.insert(image->sprite->path);
                }
            }
            if (const auto* lab = dynamic_cast<const engine::Label*>(&g)) {
                labels.push_back(lab->Text());
                if (missing >= 0) {
                    int m = renderer->MissingGlyphs(*lab);
                    // One label the renderer cannot judge makes the total unknown for good: counts
                    // of 0 and 2 give 2, but a -1 after them gives -1, and the test above then
                    // skips the remaining labels.
                    missing = m < 0 ? -1 : missing + m;
                }
            }
        });
    j["labels"] = labels;
    j["pictures"] = pictures;
    // An unknown count is left out, so a reader does not mistake it for "none missing".
    if (missing >= 0) {
        j["missingGlyphs"] = missing;
    }
    j["sounds"] = sounds_;
    // Emptied once they are in the object, so the next dump starts with the sounds played after
    // this one.
    sounds_.clear();
    // The -1 asks for output without line breaks, which the trace needs to hold one dump a line.
    // With `replace`, text that is not valid UTF-8 gets a replacement character; the default
    // handler would throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace app
