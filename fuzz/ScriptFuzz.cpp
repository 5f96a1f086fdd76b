// Scripted runs: the parser on any bytes, with what a parsed script promises checked, and the
// scripts that parse and are short run on the whole game, headless, from a player record and a
// clock the script may set. A script runs on a game made for it, so a fault found is the
// input's alone and replays from the saved file.

#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "HeadlessRun.h"
#include "app/HeadlessGame.h"
#include "app/ScriptRunner.h"
#include "engine/Engine.h"
#include "services/GameUser.h"
#include "services/Storage.h"

namespace {

// Scripts of more frames are parsed but not run: "frames 1e9" must not stall the search. This
// many (40 s of play) take about as long as making the game does, and cover the guide, a game
// to its end and the result screen.
constexpr double kMaxFrames = 2400;
// The runner refuses counts from 9.2e18 frames on (they do not fit its frame counter), before
// any frame. It converts seconds to frames in float, so only a count clearly past the limit is
// taken as refused; counts near it are merely too long to run.
constexpr double kRefusedFrames = 9.3e18;
// Longer scripts are parsed only; mutations of a short script find the same paths sooner.
constexpr size_t kMaxCommands = 64;

// Comment lines at the start of a script set up its run (the runner sees comments):
// "# record TEXT" stores TEXT, signed, as the player record: a returning player past the guide
// ({"guideStep":4}), an unfinished game, a theme, a help cool-down; "# clock ISO8601" starts
// the clock at that moment: the holiday window, a new day, a far year.
constexpr std::string_view kRecordLine = "# record ";
constexpr std::string_view kClockLine = "# clock ";

struct Setup {
    std::optional<std::string> record;
    std::optional<std::string> clock;
};

Setup ReadSetup(std::string_view text) {
    Setup setup;
    while (!text.empty()) {
        size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.starts_with(kRecordLine)) {
            setup.record = std::string(line.substr(kRecordLine.size()));
        } else if (line.starts_with(kClockLine)) {
            setup.clock = std::string(line.substr(kClockLine.size()));
        } else {
            break;
        }
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return setup;
}

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "ScriptFuzz: %s\n", what);
        std::abort();
    }
}

struct Shape {
    std::string_view name;
    size_t minArgs;
    size_t maxArgs;
    bool numeric;
};

constexpr size_t kAny = SIZE_MAX;
constexpr Shape kShapes[] = {
    {"frames", 1, 1, true},      {"seconds", 1, 1, true},      {"down", 2, 2, true},
    {"move", 2, 2, true},        {"up", 2, 2, true},           {"down-at", 2, 2, true},
    {"move-at", 2, 2, true},     {"up-at", 2, 2, true},        {"drag", 4, kAny, true},
    {"click", 1, 1, false},      {"back", 0, 0, false},        {"pause-app", 0, 0, false},
    {"resume-app", 0, 0, false}, {"callback", 2, kAny, false}, {"board", 1, kAny, true},
    {"dump", 0, 0, false},       {"screenshot", 1, 1, false},  {"quit", 0, 0, false},
};

const Shape* ShapeOf(const std::string& name) {
    for (const Shape& s : kShapes) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

double Number(const std::string& word) {
    double v = NAN;
    std::from_chars(word.data(), word.data() + word.size(), v);
    return v;
}

// What a parsed script promises: known commands with the right number of words, numbers where
// numbers go, lines in order.
void CheckParsed(const std::vector<app::ScriptCommand>& commands) {
    int lastLine = 0;
    for (const app::ScriptCommand& c : commands) {
        Check(c.line > lastLine, "commands out of line order");
        lastLine = c.line;
        const Shape* shape = ShapeOf(c.name);
        Check(shape != nullptr, "an unknown command parsed");
        Check(c.args.size() >= shape->minArgs && c.args.size() <= shape->maxArgs,
              "a command parsed with the wrong number of words");
        for (const std::string& a : c.args) {
            Check(!a.empty() && a.find_first_of(" \t") == std::string::npos,
                  "a word holds white space");
            if (shape->numeric) {
                Check(std::isfinite(Number(a)), "a number parsed that is not a finite number");
            }
        }
        if (c.name == "callback") {
            Check(c.args[0] == "native" || c.args[0] == "ads", "a callback to neither bridge");
        }
        if (c.name == "drag") {
            Check(c.args.size() % 2 == 0, "a drag of an odd number of words");
        }
    }
}

// The frames a script asks for, or more than the budget when it cannot run here: a screenshot
// writes wherever its argument says. A count the runner refuses ends the run there, with an
// error, which `refused` reports.
double FramesOf(const std::vector<app::ScriptCommand>& commands, bool& refused) {
    double total = 0;
    refused = false;
    for (const app::ScriptCommand& c : commands) {
        const std::string& n = c.name;
        if (n == "screenshot") {
            return kMaxFrames + 1;
        }
        if (n == "frames" || n == "seconds") {
            double frames = Number(c.args[0]) * (n == "seconds" ? 60 : 1);
            if (frames >= kRefusedFrames) {
                refused = true;
                return total;
            }
            total += frames + (n == "seconds" ? 1 : 0);
        } else if (n == "drag") {
            total += static_cast<double>(c.args.size() / 2 + 1);
        } else if (n != "board" && n != "dump" && n != "quit") {
            total += 1;
        }
        // NaN and infinities fail this too.
        if (!(total <= kMaxFrames)) {
            return kMaxFrames + 1;
        }
    }
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<app::ScriptCommand> commands;
    std::string error;
    if (!app::ParseScript(text, commands, error)) {
        int line = 0;
        auto [p, ec] = std::from_chars(error.data(), error.data() + error.size(), line);
        Check(ec == std::errc() && line > 0 && std::string_view(p).starts_with(": "),
              "a parse error without its line");
        return 0;
    }
    CheckParsed(commands);
    bool refused = false;
    if (commands.empty() || commands.size() > kMaxCommands ||
        FramesOf(commands, refused) > kMaxFrames) {
        return 0;
    }

    const Setup setup = ReadSetup(text);
    fuzz::DataFolder folder;
    app::HeadlessConfig config;
    config.dataDir = folder.Path();
    if (setup.clock) {
        config.clock = *setup.clock;
    }
    app::HeadlessGame game(config);
    if (setup.record) {
        // Read as start-up reads it. The scene has loaded already, but the menu and the game
        // take the record in their first-frame and start steps, which have not run yet.
        Storage::WriteConfig(Storage::TypeInfos, *setup.record);
        GameUser::ReadFromLocal();
    }
    fuzz::UndrawnGame target(game);
    app::ScriptRunner runner(target);
    runner.Dumps().reserve(8);
    std::string runError;
    bool ran = runner.Execute(commands, runError);
    // For writing seeds: with MERROW_FUZZ_VERBOSE set, how the run went and what it dumped.
    static const bool verbose = std::getenv("MERROW_FUZZ_VERBOSE") != nullptr;
    if (verbose) {
        std::fprintf(stderr, "ScriptFuzz: %s\n", ran ? "ran to the end" : runError.c_str());
        for (const std::string& line : runner.Dumps()) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    }
    // A quit before the refused count means the run ends well.
    Check(!refused || !ran || runner.Quitted(), "a count too large to run was run");
    if (!ran) {
        // A run error names the line it stopped at, and that line is one of the script's.
        int line = 0;
        std::from_chars(runError.data(), runError.data() + runError.size(), line);
        bool known = false;
        for (const app::ScriptCommand& c : commands) {
            known = known || c.line == line;
        }
        Check(known, "a run error names no line of the script");
    }
    Check(target.FramesRun() <= static_cast<int64_t>(kMaxFrames) + 1, "more frames than asked");
    // The state a trace would show can always be written.
    (void)runner.DumpLine();
    return 0;
}
