#include "app/ScriptRunner.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/HostTrace.h"
#include "core/Game.h"
#include "engine/Canvas.h"
#include "engine/Controls.h"
#include "engine/Engine.h"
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

constexpr float kFrame = 1.0f / 60.0f;

bool ToInt(const std::string& s, int64_t& out) {
    if (s.empty()) {
        return false;
    }
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ToFloat(const std::string& s, double& out) {
    if (s.empty()) {
        return false;
    }
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// The whole part of a cell number. One beyond an int saturates, which is off every board all
// the same; converting it as it is would be undefined.
int CellNumber(double v) {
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

struct Shape {
    const char* name;
    int minArgs;
    int maxArgs;  // -1: any number
};

// Every command and how many words it takes.
constexpr Shape kCommands[] = {
    {"frames", 1, 1},     {"seconds", 1, 1},   {"down", 2, 2},    {"move", 2, 2},
    {"up", 2, 2},         {"down-at", 2, 2},   {"move-at", 2, 2}, {"up-at", 2, 2},
    {"drag", 4, -1},      {"click", 1, 1},     {"back", 0, 0},    {"pause-app", 0, 0},
    {"resume-app", 0, 0}, {"callback", 2, -1}, {"board", 1, -1},  {"dump", 0, 0},
    {"screenshot", 1, 1}, {"quit", 0, 0},
};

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

const char* StatusName(Game::PLAYSTATUS s) {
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

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        if (!raw.empty() && raw.back() == '\r') {
            raw.pop_back();
        }
        std::string body = raw;
        size_t first = body.find_first_not_of(" \t");
        if (first == std::string::npos || body[first] == '#') {
            continue;
        }
        ScriptCommand c;
        c.line = line;
        std::istringstream words(body);
        words >> c.name;
        size_t after = body.find(c.name) + c.name.size();
        c.rest = body.substr(after);
        size_t restStart = c.rest.find_first_not_of(" \t");
        c.rest = restStart == std::string::npos ? "" : c.rest.substr(restStart);
        // Comments may follow a command, except in a callback's text, which is taken whole.
        std::string w;
        while (words >> w) {
            if (w[0] == '#' && c.name != "callback") {
                break;
            }
            c.args.push_back(w);
        }
        const Shape* shape = nullptr;
        for (const Shape& s : kCommands) {
            if (c.name == s.name) {
                shape = &s;
            }
        }
        if (!shape) {
            error = std::to_string(line) + ": unknown command '" + c.name + "'";
            return false;
        }
        int n = static_cast<int>(c.args.size());
        if (n < shape->minArgs || (shape->maxArgs >= 0 && n > shape->maxArgs)) {
            error = std::to_string(line) + ": wrong number of arguments for '" + c.name + "'";
            return false;
        }
        // Numbers are checked now, so a typo stops the run before it starts.
        bool numeric = c.name == "frames" || c.name == "seconds" || c.name == "down" ||
                       c.name == "move" || c.name == "up" || c.name == "down-at" ||
                       c.name == "move-at" || c.name == "up-at" || c.name == "drag" ||
                       c.name == "board";
        if (numeric) {
            for (const std::string& a : c.args) {
                double v;
                // "nan" and "inf" read as doubles but count nothing and name no cell.
                if (!ToFloat(a, v) || !std::isfinite(v)) {
                    error = std::to_string(line) + ": '" + a + "' is not a number";
                    return false;
                }
            }
        }
        if (c.name == "drag" && n % 2 != 0) {
            error = std::to_string(line) + ": drag takes pairs of column and row";
            return false;
        }
        if (c.name == "callback" && c.args[0] != "native" && c.args[0] != "ads") {
            error = std::to_string(line) + ": callback goes to 'native' or 'ads'";
            return false;
        }
        if (c.name == "callback") {
            c.rest = c.rest.substr(c.args[0].size());
            size_t s = c.rest.find_first_not_of(" \t");
            c.rest = s == std::string::npos ? "" : c.rest.substr(s);
        }
        out.push_back(std::move(c));
    }
    return true;
}

ScriptRunner::ScriptRunner(ScriptTarget& target) : app_(target) {
    AudioSystem::onEffectPlayed = [this](std::string_view name) { sounds_.emplace_back(name); };
}

ScriptRunner::~ScriptRunner() {
    AudioSystem::onEffectPlayed = nullptr;
}

int ScriptRunner::Run(const std::string& scriptPath, const std::string& tracePath) {
    std::ifstream in(scriptPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "merrow: cannot read the script %s\n", scriptPath.c_str());
        return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::vector<ScriptCommand> commands;
    std::string error;
    if (!ParseScript(ss.str(), commands, error)) {
        std::fprintf(stderr, "merrow: %s:%s\n", scriptPath.c_str(), error.c_str());
        return 2;
    }
    if (!tracePath.empty()) {
        trace_.open(tracePath, std::ios::binary | std::ios::trunc);
        if (!trace_) {
            std::fprintf(stderr, "merrow: cannot write the trace %s\n", tracePath.c_str());
            return 2;
        }
    } else {
        toStdout_ = true;
    }
    if (!Execute(commands, error)) {
        std::fprintf(stderr, "merrow: %s:%s\n", scriptPath.c_str(), error.c_str());
        return 2;
    }
    return 0;
}

bool ScriptRunner::Execute(const std::vector<ScriptCommand>& commands, std::string& error) {
    for (const ScriptCommand& c : commands) {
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
    return ParseScript(text, commands, error) && Execute(commands, error);
}

bool ScriptRunner::Frames(int64_t n) {
    for (int64_t i = 0; i < n; ++i) {
        if (!app_.Frame()) {
            quit_ = true;
            return false;
        }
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
    if (column < 0 || column >= game->cellSizeX || row < 0 || row >= game->cellSizeY) {
        error = "cell (" + std::to_string(column) + ", " + std::to_string(row) + ") is off the " +
                std::to_string(game->cellSizeX) + " x " + std::to_string(game->cellSizeY) +
                " board";
        return false;
    }
    engine::Vec2 p = canvas->LocalToScreen(game->BoardRect(), game->CellCenter(column, row));
    x = p.x;
    y = p.y;
    return true;
}

bool ScriptRunner::Click(const std::string& action, std::string& error) {
    engine::Engine& e = app_.Engine();
    std::vector<engine::Control*> controls;
    e.scene.Root().GetComponentsInChildren(controls, false);
    engine::Canvas* canvas = e.scene.GetCanvas();
    for (engine::Control* c : controls) {
        if (c->action != action || !c->IsActive() || !canvas) {
            continue;
        }
        engine::Vec2 center = c->Object().Size() * (engine::Vec2{0.5f, 0.5f} - c->Object().pivot);
        engine::Vec2 px = canvas->LocalToScreen(c->Object(), center);
        // A press goes to whatever is on top at that point, as a player's would.
        engine::SceneObject* hit = e.events.HitTest(px);
        bool reachable = false;
        for (engine::SceneObject* o = hit; o; o = o->Parent()) {
            if (o == &c->Object()) {
                reachable = true;
                break;
            }
        }
        if (!reachable) {
            error = "control " + action + " is covered by another control";
            return false;
        }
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
    size_t cells = static_cast<size_t>(game->cellSizeX) * static_cast<size_t>(game->cellSizeY);
    if (words.size() != cells) {
        error =
            "board needs " + std::to_string(cells) + " levels, got " + std::to_string(words.size());
        return false;
    }
    std::vector<int32_t> levels;
    for (const std::string& w : words) {
        int64_t v;
        if (!ToInt(w, v) || v < 0 || v > 61) {
            error = "'" + w + "' is not a level from 0 to 61";
            return false;
        }
        levels.push_back(static_cast<int>(v));
    }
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
    engine::Engine& e = app_.Engine();
    auto num = [&](size_t i) {
        double v = 0;
        ToFloat(c.args[i], v);
        return v;
    };
    const std::string& n = c.name;
    if (n == "frames") {
        if (num(0) < 0) {
            error = "frames takes a count from 0";
            return false;
        }
        if (num(0) >= kFrameLimit) {
            error = "frames takes a count below 9.2e18";
            return false;
        }
        Frames(static_cast<int64_t>(num(0)));
    } else if (n == "seconds") {
        if (num(0) < 0) {
            error = "seconds takes a time from 0";
            return false;
        }
        if (num(0) / kFrame >= kFrameLimit) {
            error = "seconds takes a time below 9.2e18 frames";
            return false;
        }
        Frames(static_cast<int64_t>(num(0) / kFrame + 0.5));
    } else if (n == "down" || n == "move" || n == "up") {
        float x, y;
        if (!CellPoint(CellNumber(num(0)), CellNumber(num(1)), x, y, error)) {
            return false;
        }
        if (n == "down") {
            e.input.PointerDown({x, y});
        } else if (n == "move") {
            e.input.PointerMove({x, y});
        } else {
            e.input.PointerUp({x, y});
        }
        Frames(1);
    } else if (n == "down-at" || n == "move-at" || n == "up-at") {
        engine::Vec2 p{static_cast<float>(num(0)), static_cast<float>(num(1))};
        if (n == "down-at") {
            e.input.PointerDown(p);
        } else if (n == "move-at") {
            e.input.PointerMove(p);
        } else {
            e.input.PointerUp(p);
        }
        Frames(1);
    } else if (n == "drag") {
        std::vector<engine::Vec2> points;
        for (size_t i = 0; i + 1 < c.args.size(); i += 2) {
            float x, y;
            if (!CellPoint(CellNumber(num(i)), CellNumber(num(i + 1)), x, y, error)) {
                return false;
            }
            points.push_back({x, y});
        }
        // Down on the first cell, one move a frame through the others, then the release there.
        e.input.PointerDown(points.front());
        Frames(1);
        for (size_t i = 1; i < points.size() && !quit_; ++i) {
            e.input.PointerMove(points[i]);
            Frames(1);
        }
        e.input.PointerUp(points.back());
        Frames(1);
    } else if (n == "click") {
        return Click(c.args[0], error);
    } else if (n == "back") {
        e.input.BackKey();
        Frames(1);
    } else if (n == "pause-app" || n == "resume-app") {
        e.ApplicationPaused(n == "pause-app");
        Frames(1);
    } else if (n == "callback") {
        bool native = c.args[0] == "native";
        e.host().PostCallback({native ? "TarnNative" : "TarnAds",
                               native ? "invokeNativeCallback" : "invokeAdsCallback", c.rest});
        Frames(1);
    } else if (n == "board") {
        return SetBoard(c.args, error);
    } else if (n == "dump") {
        std::string line = DumpLine();
        dumps_.push_back(line);
        if (trace_.is_open()) {
            trace_ << line << "\n" << std::flush;
        } else if (toStdout_) {
            std::cout << line << "\n" << std::flush;
        }
    } else if (n == "screenshot") {
        e.RequestCapture(c.args[0]);
        app_.DrawNow();
    } else if (n == "quit") {
        quit_ = true;
    }
    return true;
}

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
                levels.push_back(d ? d->numberLevel : -1);
            }
        }
    }
    board["levels"] = levels;
    j["board"] = board;
    j["status"] = game ? StatusName(game->status) : "NONE";
    j["tip"] = game ? TipName(game->tipStatus) : "NONE";
    const GameUser& user = GameUser::Instance();
    j["guideStep"] = user.guideStep;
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
    j["sounds"] = sounds_;
    sounds_.clear();
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace app
