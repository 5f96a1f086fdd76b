#include "SimGame.h"

#include <algorithm>
#include <string>

#include "ParamTable.h"
#include "app/HeadlessGame.h"
#include "bridge/TarnAdsInstance.h"
#include "core/Game.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "pieces/Dot.h"
#include "screens/GamePanel.h"
#include "screens/PassPanel.h"
#include "screens/RevivePanel.h"
#include "screens/UIManager.h"
#include "services/AudioSystem.h"
#include "services/GameUser.h"
#include "services/utils.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// A game that has not reached its result screen after this many frames (about 28 hours of
// play) is cut off, so a fault cannot hang the run.
constexpr int64_t kFrameLimit = 6'000'000;
// Frames a bot waits before deciding again when nothing it can do is possible.
constexpr int kIdleFrames = 6;
// Drags in a row that merged nothing before the game is given up.
constexpr int kMaxMisses = 8;

std::string CellArgs(const Board& b, int cell) {
    return " " + std::to_string(b.X(cell)) + " " + std::to_string(b.Y(cell));
}

bool Shown(const BasePanel* p) {
    return p && p->Object().ActiveInHierarchy();
}

}  // namespace

int32_t SimGame::GameSeed(int32_t seed, int64_t index) {
    return static_cast<int32_t>(static_cast<uint32_t>(seed) + static_cast<uint32_t>(index));
}

SimGame::SimGame(const SimSettings& settings, int64_t index) : settings_(settings) {
    result_.index = index;
    result_.seed = GameSeed(settings.seed, index);
    app::HeadlessConfig config;
    config.seed = result_.seed;
    game_ = std::make_unique<app::HeadlessGame>(config);
    runner_ = std::make_unique<app::ScriptRunner>(*this);
    // Nobody reads the names of the sounds played.
    runner_->StopRecordingSounds();
    // The bot draws from its own generator, so its choices never shift the game's draws.
    bot_ = Bot::Make(settings.bot,
                     static_cast<uint64_t>(static_cast<uint32_t>(result_.seed)) * 2654435761u);
    if (UIManager* ui = UIManager::selfInstance; ui && ui->TAinstance) {
        for (const ParamOverride& p : settings.params) {
            ParamTable::Apply(p, ui->TAinstance->adData);
        }
    }
}

SimGame::~SimGame() {
    runner_.reset();
    game_.reset();
}

engine::Engine& SimGame::Engine() {
    return game_->Engine();
}

bool SimGame::Frame() {
    engine::Engine& e = game_->Engine();
    e.Step(kFrame);
    e.EndFrame();
    ++frames_;
    return !e.QuitRequested();
}

bool SimGame::Run(const std::string& commands) {
    std::string error;
    return runner_->ExecuteText(commands, error);
}

bool SimGame::Settled() const {
    const Game* g = Game::main;
    if (!g || g->holdTouchTim > 0 || g->dots.empty()) {
        return false;
    }
    for (const auto& child : g->dotsParent->Children()) {
        const Dot* d = child->GetComponent<Dot>();
        if (child->ActiveSelf() && (d->waitTim > 0 || d->mvToTarget || d->mvToDead ||
                                    child->LocalPosition() != d->targetPos)) {
            return false;
        }
    }
    return true;
}

bool SimGame::HelpReady() const {
    // What the help button itself asks before it opens the choice.
    return settings_.helps && utils::CurrentSeconds() >= GameUser::Instance().lastTipTimeCount;
}

SimGame::Moment SimGame::WaitForMoment() {
    UIManager* ui = UIManager::selfInstance;
    while (frames_ < kFrameLimit) {
        if (Shown(ui->passPanel)) {
            return Moment::Result;
        }
        if (Shown(ui->revivePanel)) {
            if (!ui->revivePanel->isEnd) {
                return Moment::Revive;
            }
        } else if (Game* g = Game::main; g && Shown(ui->gamePanel) && !ui->gamePanel->isEnd &&
                                         g->status == Game::PLAYSTATUS::RUN && Settled()) {
            // A board without a move waits for its end unless a help can still change it.
            if (g->HasMove() || HelpReady()) {
                return Moment::Decide;
            }
        }
        Frame();
    }
    return Moment::Wait;
}

void SimGame::NoteLevels(const Board& board) {
    for (int level : board.Levels()) {
        result_.highestLevel = std::max(result_.highestLevel, level);
    }
}

void SimGame::TakeMove() {
    Game& g = *Game::main;
    GamePanel& panel = *UIManager::selfInstance->gamePanel;
    if (g.tipStatus == Game::TIPSTATUS::REMOVE && !Run("click GamePanel.OnCancel\n")) {
        Frame();
        return;
    }
    Board board = g.board;
    NoteLevels(board);
    if (board.Levels() != avoidBoard_) {
        avoid_.clear();
        avoidBoard_ = board.Levels();
    }
    // A player who sees only one pair left asks where it is.
    if (HelpReady() && board.Movable() <= 2 && g.tipStatus == Game::TIPSTATUS::NONE &&
        Run("click GamePanel.OnTips\nclick GamePanel.OnLight\n")) {
        ++result_.highlights;
    }
    Chain chain = bot_->Choose(board, avoid_);
    if (chain.size() < 2) {
        Frame();
        return;
    }
    int64_t before = panel.targetScore;
    std::string drag = "drag";
    for (int cell : chain) {
        drag += CellArgs(board, cell);
    }
    Run(drag + "\n");
    if (panel.targetScore == before) {
        // The game did not take the chain; the bot tries another.
        avoid_.push_back(chain);
        if (++misses_ >= kMaxMisses) {
            frames_ = kFrameLimit;
        }
        return;
    }
    misses_ = 0;
    ++result_.moves;
    while (!Settled() && g.status == Game::PLAYSTATUS::RUN && frames_ < kFrameLimit) {
        Frame();
    }
    // A move that leaves no move ends the game: take it back while the closing wave runs.
    if (!g.HasMove() && HelpReady() && g.undoDotList.IsSet() &&
        Run("click GamePanel.OnTips\nclick GamePanel.OnUndo\n")) {
        ++result_.undos;
        --result_.moves;
        avoid_.push_back(chain);
    }
}

void SimGame::TakeRemove() {
    Game& g = *Game::main;
    Board board = g.board;
    NoteLevels(board);
    // The dot whose removal leaves the most dots that can start a move, as far as can be seen.
    int best = 0;
    int bestMovable = -1;
    for (int c = 0; c < board.Cells(); ++c) {
        int m = board.AfterRemove(c).Movable();
        if (m > bestMovable) {
            best = c;
            bestMovable = m;
        }
    }
    bool ready = g.tipStatus == Game::TIPSTATUS::REMOVE ||
                 Run("click GamePanel.OnTips\nclick GamePanel.OnRemove\n");
    // A removal takes a short tap: down and up within two frames.
    if (ready && Run("down" + CellArgs(board, best) + "\nup" + CellArgs(board, best) + "\n") &&
        g.tipStatus == Game::TIPSTATUS::NONE) {
        ++result_.removes;
        return;
    }
    Frame();
}

GameResult SimGame::Play() {
    GameUser::Instance().guideStep = GameUser::kGuideSteps;
    Run("frames 30\nclick MenuPanel.OnStart\n");
    UIManager* ui = UIManager::selfInstance;
    while (true) {
        Moment m = WaitForMoment();
        if (m == Moment::Wait) {
            break;
        }
        if (m == Moment::Result) {
            result_.finished = true;
            break;
        }
        if (m == Moment::Revive) {
            if (Run("click RevivePanel.OnRevive\n")) {
                result_.revived = true;
            }
            for (int i = 0; i < kIdleFrames; ++i) {
                Frame();
            }
            continue;
        }
        if (Game::main->HasMove()) {
            TakeMove();
        } else {
            TakeRemove();
        }
    }
    if (ui && ui->gamePanel) {
        result_.score = ui->gamePanel->targetScore;
        result_.playTime = ui->gamePanel->costTim;
    }
    if (Game::main) {
        NoteLevels(Game::main->board);
    }
    result_.frames = frames_;
    return result_;
}
