#pragma once
// A headless game scene around the board, for tests and benchmarks: canvas 720 x 1280, the screen
// manager with its bridge components, the game screen and the board with its two containers.
// Drives the board with pointer input at cell centres and checks that every piece is in exactly
// one place. Free of any test framework, so benchmarks can build the same scene.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/GameState.h"
#include "bridge/TarnAdsInstance.h"
#include "bridge/TarnNativeInstance.h"
#include "core/Game.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "input/KeyBoardListener.h"
#include "input/TouchBase.h"
#include "pieces/Dot.h"
#include "pieces/Line.h"
#include "pieces/PieceTemplates.h"
#include "screens/GamePanel.h"
#include "screens/UIManager.h"
#include "services/AudioSystem.h"
#include "services/GameUser.h"
#include "services/InitScript.h"
#include "services/Localization.h"
#include "services/Storage.h"

struct Cell {
    int x;
    int y;
};

// The process-wide state of the game's services, reset before and after every world: the one
// reset the game and the tools use.
inline void ResetGameStatics() {
    app::ResetGameState();
}

// Whether the board has settled: no settle time left and every piece at rest.
inline bool BoardSettled(const Game& g) {
    if (g.holdTouchTim > 0) {
        return false;
    }
    for (const auto& child : g.dotsParent->Children()) {
        const Dot* d = child->GetComponent<Dot>();
        if (child->ActiveSelf() && (d->waitTim > 0 || d->mvToTarget || d->mvToDead ||
                                    child->LocalPosition() != d->targetPos)) {
            return false;
        }
    }
    return true;
}

// Every piece in exactly one place: a dot on the board (in the cell its mPos names), in the
// pool, or on its way out; a link in the chain or in the pool; pools without repeats; and,
// once a regular game has settled, every cell full. Empty when all holds.
inline std::string CheckBoardPieces(const Game& g, const engine::Engine& engine) {
    std::ostringstream err;
    std::vector<const Dot*> pooled;
    for (size_t i = 0; i < g.cacheDots.size(); ++i) {
        const Dot* d = g.cacheDots[i];
        if (std::count(pooled.begin(), pooled.end(), d)) {
            err << "dot queued twice; ";
        }
        pooled.push_back(d);
    }
    std::vector<const Dot*> onBoard;
    for (int x = 0; x < g.cellSizeX; ++x) {
        for (int y = 0; y < g.cellSizeY; ++y) {
            const Dot* d = g.DotAt(x, y);
            if (!d) {
                continue;
            }
            if (std::count(onBoard.begin(), onBoard.end(), d)) {
                err << "dot in two cells at (" << x << "," << y << "); ";
            }
            onBoard.push_back(d);
            if (d->mPos != engine::Vec2{static_cast<float>(x), static_cast<float>(y)}) {
                err << "dot at (" << x << "," << y << ") names another cell; ";
            }
            if (!d->Object().ActiveSelf()) {
                err << "hidden dot on the board at (" << x << "," << y << "); ";
            }
        }
    }
    // The pieces show the board model's levels, an empty cell where the model has none.
    if (g.board.Cols() == g.cellSizeX && g.board.Rows() == g.cellSizeY) {
        for (int x = 0; x < g.cellSizeX; ++x) {
            for (int y = 0; y < g.cellSizeY; ++y) {
                const Dot* d = g.DotAt(x, y);
                if (g.board.Level(x, y) != (d ? d->numberLevel : Board::kEmpty)) {
                    err << "board model has " << g.board.Level(x, y) << " at (" << x << "," << y
                        << "), the pieces " << (d ? d->numberLevel : Board::kEmpty) << "; ";
                }
            }
        }
    } else if (!g.dots.empty()) {
        err << "board model of another size than the pieces; ";
    }
    for (const auto& child : g.dotsParent->Children()) {
        const Dot* d = child->GetComponent<Dot>();
        bool board = std::count(onBoard.begin(), onBoard.end(), d) > 0;
        bool pool = std::count(pooled.begin(), pooled.end(), d) > 0;
        bool leaving = child->ActiveSelf() &&
                       (d->mvToTarget || d->mvToDead || engine.tweens.IsTweening(d->Object()));
        if (board && pool) {
            err << "dot both on the board and in the pool; ";
        } else if (!board && !pool && !leaving) {
            err << "dot " << (child->ActiveSelf() ? "shown" : "hidden")
                << " outside board and pool; ";
        } else if (pool && child->ActiveSelf()) {
            err << "shown dot in the pool; ";
        }
    }
    std::vector<const Line*> lines;
    for (size_t i = 0; i < g.cacheLines.size(); ++i) {
        const Line* l = g.cacheLines[i];
        if (std::count(lines.begin(), lines.end(), l)) {
            err << "line queued twice; ";
        }
        lines.push_back(l);
    }
    for (const Line* l : g.linkLines) {
        if (std::count(lines.begin(), lines.end(), l)) {
            err << "line both in the chain and in the pool; ";
        }
    }
    for (const auto& child : g.linesParent->Children()) {
        const Line* l = child->GetComponent<Line>();
        bool chain = std::count(g.linkLines.begin(), g.linkLines.end(), l) > 0;
        bool pool = std::count(lines.begin(), lines.end(), l) > 0;
        if (chain == pool) {
            err << "line in " << (chain ? "chain and pool" : "neither chain nor pool") << "; ";
        }
    }
    if (!g.isGuide && g.status != Game::PLAYSTATUS::NONE && BoardSettled(g)) {
        for (int x = 0; x < g.cellSizeX; ++x) {
            for (int y = 0; y < g.cellSizeY; ++y) {
                if (!g.DotAt(x, y)) {
                    err << "empty cell (" << x << "," << y << ") on a settled board; ";
                }
            }
        }
    }
    return err.str();
}

class BoardWorld {
public:
    struct Options {
        // 4 skips the guided first game.
        int guideStep = 4;
        engine::PlatformKind platform = engine::PlatformKind::Desktop;
        int screenW = 720;
        int screenH = 1280;
        float cellHeight = 100;
        uint32_t seed = 7;
        // Whether to start a game by showing the game screen.
        bool start = true;
        // Record the names of the sound effects played.
        bool recordSounds = true;
    };

    BoardWorld() : BoardWorld(Options{}) {}
    explicit BoardWorld(const Options& options) : statics_(), engine() {
        engine.platform.kind = options.platform;
#ifdef MERROW_SOURCE_ASSETS
        engine.resources.SetAssetRoots({MERROW_SOURCE_ASSETS});
#endif
#ifdef MERROW_BUILD_DIR
        engine.resources.SetSoundRoots({MERROW_BUILD_DIR});
#endif
        engine::SceneObject& root = engine.scene.Root();
        canvas = &root.AddComponent<engine::Canvas>();
        canvas->SetScreenSize(options.screenW, options.screenH);
        engine.scene.SetCanvas(canvas);

        engine::SceneObject& uiGo = root.CreateChild("UIManager");
        ui = &uiGo.AddComponent<UIManager>();
        uiGo.AddComponent<com::tarn::TarnAdsInstance>();
        uiGo.AddComponent<com::tarn::TarnNativeInstance>();
        uiGo.AddComponent<KeyBoardListener>();

        panelGo = &root.CreateChild("GamePanel");
        panelGo->Stretch();
        panel = &panelGo->AddComponent<GamePanel>();
        // Shown with the game screen, as a game would start.
        panelGo->SetActive(false);

        board = &panelGo->CreateChild("board");
        board->AddComponent<TouchBase>();
        game = &board->AddComponent<Game>();
        game->cellHeight = options.cellHeight;
        engine::SceneObject& dotsGo = board->CreateChild("dots");
        dotsGo.Stretch();
        engine::SceneObject& linesGo = board->CreateChild("lines");
        linesGo.Stretch();
        // The links are drawn under the dots.
        linesGo.SetAsFirstSibling();
        game->dotsParent = &dotsGo;
        game->linesParent = &linesGo;
        hand = &board->CreateChild("hand");
        panel->guideHand = hand;

        RegisterPieceTemplates(engine.resources);
        engine.scene.Load();
        ui->gamePanel = panel;
        // A fixed seed and no periodic re-seeding keep a world's games repeatable.
        engine.random.Seed(static_cast<int32_t>(options.seed));
        ui->resetRandomTim = -1e9f;
        GameUser::Instance().guideStep = options.guideStep;
        if (options.recordSounds) {
            soundWatch_.emplace([this](std::string_view s) { sounds.emplace_back(s); });
        }
        if (options.start) {
            panelGo->SetActive(true);
        }
    }
    ~BoardWorld() = default;
    BoardWorld(const BoardWorld&) = delete;
    BoardWorld& operator=(const BoardWorld&) = delete;

    // Runs frames of 1/60 s.
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(kDt, nullptr);
        }
    }
    void Seconds(float s) {
        Frames(static_cast<int>(std::lround(s / kDt)));
    }

    // Frames until the board has settled: no settle time left and every piece at rest.
    bool Settle(int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (Settled()) {
                return true;
            }
            Frames();
        }
        return Settled();
    }
    bool Settled() const {
        return BoardSettled(*game);
    }

    // Gives the board these levels in place (index x * rows + y) and lets it settle.
    void SetLevels(const std::vector<int32_t>& levels) {
        game->SetBoardLevels(levels);
        Settle();
    }
    // Gives the dots and the board model new levels and nothing else: no settle time, the undo
    // record and a pending end kept (a board changed under the closing wave).
    void Relevel(const std::vector<int32_t>& levels) {
        for (int x = 0; x < game->cellSizeX; ++x) {
            for (int y = 0; y < game->cellSizeY; ++y) {
                At({x, y})->UpdateNumLevel(levels[Index({x, y})]);
                game->board.SetLevel(x, y, levels[Index({x, y})]);
            }
        }
    }
    // A board without two equal neighbours: every level is different.
    std::vector<int32_t> DistinctLevels() const {
        std::vector<int32_t> levels(Cells());
        for (size_t i = 0; i < levels.size(); ++i) {
            levels[i] = static_cast<int32_t>(i);
        }
        return levels;
    }
    // A board without two equal neighbours from three levels, base to base + 2 (the hexagonal
    // cells take three colours).
    std::vector<int32_t> NoMoveLevels(int32_t base) const {
        std::vector<int32_t> levels(Cells());
        for (int x = 0; x < game->cellSizeX; ++x) {
            for (int y = 0; y < game->cellSizeY; ++y) {
                levels[Index({x, y})] = base + (y + 2 * (x % 2)) % 3;
            }
        }
        return levels;
    }
    // A settled board of filler levels without equal neighbours, `levels` along `path`, and one
    // pair in the top right corner so that the game goes on whatever the refills bring.
    bool Lay(const std::vector<Cell>& path, const std::vector<int32_t>& levels,
             int32_t fillerBase = 6) {
        if (!Settle()) {
            return false;
        }
        std::vector<int32_t> board = NoMoveLevels(fillerBase);
        int top = game->cellSizeY - 1;
        board[Index({game->cellSizeX - 1, top})] = board[Index({game->cellSizeX - 1, top - 1})];
        for (size_t i = 0; i < path.size() && i < levels.size(); ++i) {
            board[Index(path[i])] = levels[i];
        }
        SetLevels(board);
        return Settled();
    }
    std::vector<int32_t> Levels() const {
        std::vector<int32_t> out;
        for (int x = 0; x < game->cellSizeX; ++x) {
            for (int y = 0; y < game->cellSizeY; ++y) {
                const Dot* d = game->DotAt(x, y);
                out.push_back(d ? d->numberLevel : -1);
            }
        }
        return out;
    }
    size_t Cells() const {
        return static_cast<size_t>(game->cellSizeX * game->cellSizeY);
    }
    size_t Index(Cell c) const {
        return static_cast<size_t>(c.x * game->cellSizeY + c.y);
    }
    Dot* At(Cell c) const {
        return game->DotAt(c.x, c.y);
    }
    int64_t Score() const {
        return panel->targetScore;
    }

    // Pointer input at a cell centre (or a board-local point), one frame each.
    engine::Vec2 Screen(engine::Vec2 local) const {
        return canvas->LocalToScreen(*board, local);
    }
    engine::Vec2 Screen(Cell c) const {
        return Screen(game->CellCenter(c.x, c.y));
    }
    void DownAt(engine::Vec2 local) {
        engine.input.PointerDown(Screen(local));
        Frames();
    }
    void MoveAt(engine::Vec2 local) {
        engine.input.PointerMove(Screen(local));
        Frames();
    }
    void UpAt(engine::Vec2 local) {
        engine.input.PointerUp(Screen(local));
        Frames();
    }
    void Down(Cell c) {
        DownAt(game->CellCenter(c.x, c.y));
    }
    void Move(Cell c) {
        MoveAt(game->CellCenter(c.x, c.y));
    }
    void Up(Cell c) {
        UpAt(game->CellCenter(c.x, c.y));
    }
    // Down on the first cell, through the others, and up on the last.
    void Drag(const std::vector<Cell>& path) {
        if (path.empty()) {
            return;
        }
        Down(path.front());
        for (size_t i = 1; i < path.size(); ++i) {
            Move(path[i]);
        }
        Up(path.back());
    }

    // Every piece in exactly one place (see CheckBoardPieces); empty when all holds.
    std::string CheckPieces() const {
        return CheckBoardPieces(*game, engine);
    }

    static constexpr float kDt = 1.0f / 60.0f;

private:
    struct Statics {
        Statics() { ResetGameStatics(); }
        ~Statics() { ResetGameStatics(); }
    };
    // Declared first: reset before the engine exists and again after it is gone.
    Statics statics_;

public:
    engine::Engine engine;
    engine::Canvas* canvas = nullptr;
    UIManager* ui = nullptr;
    engine::SceneObject* panelGo = nullptr;
    GamePanel* panel = nullptr;
    engine::SceneObject* board = nullptr;
    engine::SceneObject* hand = nullptr;
    Game* game = nullptr;
    std::vector<std::string> sounds;

private:
    std::optional<AudioSystem::EffectWatch> soundWatch_;
};
