// measure_playscript: writes the script of a game played as a person plays it, for the runs that
// scripts/bench measures. It plays the headless scene itself and keeps every command that it
// ran: the guide, then chains of two to six dots with a moment to look between them, a help now
// and then (highlight, remove a dot, undo), a pause, the revive offer taken once a game, the
// result screen and a new game. With the same seed, clock and language the script replays the
// same game in `merrow --headless`; the trace lines it writes beside the script (one `dump` a
// minute) let the replay be checked against it.
//
//   measure_playscript --minutes 10 --seed 1 --out game.txt --expect game.expect.jsonl

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "LongestChain.h"
#include "app/HeadlessGame.h"
#include "app/ScriptRunner.h"
#include "core/Game.h"
#include "pieces/Dot.h"

namespace {

struct Cell {
    int x, y;
};

class Player {
public:
    Player(app::ScriptRunner& runner, app::HeadlessGame& game, std::ofstream& script,
           std::ofstream& expect)
        : runner_(runner), game_(game), script_(script), expect_(expect) {}

    // Runs one command and keeps it when it ran; false when the scene refused it (a control
    // that is not shown), which a player would not have pressed either.
    bool Do(const std::string& line) {
        std::string error;
        if (!runner_.ExecuteText(line + "\n", error)) {
            return false;
        }
        script_ << line << "\n";
        if (game_.FramesRun() >= nextDump_) {
            nextDump_ += 3600;
            Dump();
        }
        return true;
    }

    void Dump() {
        script_ << "dump\n";
        expect_ << runner_.DumpLine() << "\n";
    }

    nlohmann::json State() { return nlohmann::json::parse(runner_.DumpLine()); }

    void Play(int64_t frames) {
        Do("frames 30");
        Do("click MenuPanel.OnStart");
        Do("seconds 1");
        for (const char* drag : {"drag 3 4 3 3", "drag 2 3 3 3 4 3", "drag 1 3 2 3 3 3 4 3",
                                 "drag 2 3 3 3 4 3 5 3 6 3"}) {
            Do(drag);
            Do("seconds 1.2");
        }
        int moves = 0;
        bool revived = false;
        while (game_.FramesRun() < frames) {
            nlohmann::json s = State();
            auto shows = [&](const char* panel) {
                for (const auto& p : s["panels"]) {
                    if (p == panel) {
                        return true;
                    }
                }
                return false;
            };
            if (shows("RatePanel")) {
                Do("click RatePanel.OnClose");
                Do("seconds 1");
            } else if (shows("RevivePanel")) {
                Do("seconds 1.5");
                Do(revived ? "click RevivePanel.OnClose" : "click RevivePanel.OnRevive");
                revived = true;
                Do("seconds 1.5");
            } else if (shows("PassPanel")) {
                Do("seconds 2");
                if (Do("click PassPanel.OnGoOn")) {
                    revived = false;
                }
                Do("seconds 1.5");
            } else if (shows("GamePanel") && s["status"] == "RUN") {
                ++moves;
                if (moves % 40 == 0) {
                    Do("click GamePanel.OnPause");
                    Do("seconds 3");
                    Do("click PausePanel.OnResume");
                    Do("seconds 1");
                } else if (moves % 15 == 0) {
                    Help(moves / 15);
                } else {
                    Move();
                }
            } else {
                Do("seconds 0.5");
            }
        }
        Dump();
    }

private:
    void Move() {
        std::vector<Cell> chain = bench::LongestChain<Cell>(*Game::main, 6, 1 << 30).Find();
        if (chain.empty()) {
            Do("seconds 0.5");
            return;
        }
        std::string drag = "drag";
        for (Cell c : chain) {
            drag += " " + std::to_string(c.x) + " " + std::to_string(c.y);
        }
        // A look at the board before the drag, and the fall and refill after it.
        Do("seconds 0.6");
        Do(drag);
        Do("seconds 0.8");
    }

    // The helps in turn; one on cool-down is simply not offered, and the game goes on.
    void Help(int turn) {
        if (!Do("click GamePanel.OnTips")) {
            Move();
            return;
        }
        Do("seconds 0.5");
        switch (turn % 3) {
            case 0:
                if (Do("click GamePanel.OnRemove")) {
                    Do("seconds 0.5");
                    // A quick tap on a dot at the bottom removes it.
                    Do("down 3 0");
                    Do("up 3 0");
                    Do("seconds 1");
                    return;
                }
                break;
            case 1:
                if (Do("click GamePanel.OnLight")) {
                    Do("seconds 1.5");
                    Move();
                    return;
                }
                break;
            default:
                if (Do("click GamePanel.OnUndo")) {
                    Do("seconds 1.2");
                    return;
                }
                break;
        }
        Do("click GamePanel.OnCancel");
        Move();
    }

    app::ScriptRunner& runner_;
    app::HeadlessGame& game_;
    std::ofstream& script_;
    std::ofstream& expect_;
    int64_t nextDump_ = 3600;
};

}  // namespace

int main(int argc, char** argv) {
    double minutes = 10;
    int seed = 1;
    std::string out = "game.txt";
    std::string expect = "game.expect.jsonl";
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--minutes") {
            minutes = std::atof(argv[i + 1]);
        } else if (a == "--seed") {
            seed = std::atoi(argv[i + 1]);
        } else if (a == "--out") {
            out = argv[i + 1];
        } else if (a == "--expect") {
            expect = argv[i + 1];
        } else {
            std::fprintf(stderr, "measure_playscript: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    std::string folder =
        (std::filesystem::temp_directory_path() / ("merrow-playscript-" + std::to_string(seed)))
            .string();
    std::filesystem::create_directories(folder);
    app::HeadlessConfig config;
    config.seed = seed;
    config.width = 540;
    config.height = 960;
    config.dataDir = folder;
    std::ofstream script(out, std::ios::trunc);
    std::ofstream expected(expect, std::ios::trunc);
    if (!script || !expected) {
        std::fprintf(stderr, "measure_playscript: cannot write %s or %s\n", out.c_str(),
                     expect.c_str());
        return 1;
    }
    script << "# A game of " << minutes << " minutes played by measure_playscript; replay with\n"
           << "# merrow --headless --seed " << seed << " --clock " << config.clock << " --lang "
           << config.language << " --size 540x960 --script THIS\n";
    int64_t frames = static_cast<int64_t>(minutes * 3600);
    {
        app::HeadlessGame game(config);
        app::ScriptRunner runner(game);
        Player(runner, game, script, expected).Play(frames);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
