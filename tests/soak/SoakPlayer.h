/*
 * Steers one seeded world from the menu to its last result by looking, on each turn of a loop, at
 * which panel is shown and choosing an action for it. An action takes a BoardModel or a copy of
 * the levels, sends script commands, runs frames until the game has reacted, and compares the
 * board with what was expected. The expected score, the level mark, the last move and the end
 * board live in fields shared by the actions, so an action must bring them up to date before it
 * calls CheckBoard. Failures are recorded through GoogleTest, and Ok turns them into the signal
 * that stops the loop.
 */
#pragma once
// A bot that plays one seeded world of the whole game headless, through the script driver, as a
// restless player would: chains at random or the longest, every help, pauses of the game and of
// the application, the back key, restarts, leaving for the menu and continuing, the revive or
// not, and a second game from the result screen. After every move it checks what the rules
// promise: every piece in exactly one place, a full board once settled, the board a merge, a
// removal, an undo or a revive must leave, the score as the sum of the merges minus the undone
// ones, nowMaxLv never lower within a game, and the saved game equal to the board.

#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/GameServices.h"
#include "scenarios/Boards.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/PassPanel.h"
#include "screens/PausePanel.h"
#include "screens/RatePanel.h"
#include "screens/RevivePanel.h"
#include "screens/UIManager.h"
#include "services/GameUser.h"
#include "services/utils.h"
#include "soak/BoardModel.h"
#include "soak/SoakStats.h"
#include "support/BoardWorld.h"
#include "support/GameWorld.h"

// Works on the game through its globals (Game::main, UIManager::selfInstance, GameUser::Instance).
// The stats are held by reference and must outlive the player.
class SoakPlayer {
public:
    SoakPlayer(int32_t seed, SoakStats& stats)
        : seed_(seed), stats_(stats), world_(test::WorldConfig{.seed = seed}) {
        // Gives the bot a seed that differs from the world's yet follows from it, so a seed
        // replays the same choices: seed 1 becomes 0x5eec.
        random_.Seed(seed ^ 0x5eed);
    }

    // Plays the world's games; false once a check has failed (the failure is reported).
    bool Play() {
        // Range excludes its upper end, so about three worlds in four skip the guide; step 4 is
        // the value PlayGuide finds stored once the guide is over.
        if (random_.Range(0, 4) != 0) {
            GameUser::Instance().guideStep = 4;
        }
        Do("frames 30\nclick MenuPanel.OnStart\n");
        // A guide board is let through unsettled, because PlayGuide does its own waiting for the
        // dots of each step.
        if (!WaitFor([&] { return Playing() && (Game::main->isGuide || Settled()); }, "start")) {
            return false;
        }
        if (Game::main->isGuide && !PlayGuide()) {
            return false;
        }
        // Comes after the guide, so that the points of its last merge become the starting score.
        StartGame();
        int gamesLeft = 1 + random_.Range(0, 2);
        while (Ok() && frames_ < kFrameLimit) {
            UIManager& ui = *UIManager::selfInstance;
            if (Shown(ui.passPanel)) {
                // The order matters: the result is checked before the count drops. With gamesLeft
                // at 1 the first result ends the world; with 2 it leads to NextGame once.
                if (!CheckResult() || --gamesLeft == 0 || !NextGame()) {
                    break;
                }
                continue;
            }
            if (Shown(ui.revivePanel)) {
                // While isEnd is set the offer is not answered and only frames pass; a false
                // return means that an expectation or a wait failed.
                if (!ui.revivePanel->isEnd && !AnswerRevive()) {
                    break;
                }
                Frame();
                continue;
            }
            // Fills, panel changes and a stopped game need nothing but time. Past this point the
            // board is settled and running, which Act and AtTheEnd rely on.
            if (!Playing() || !Settled() || Game::main->status != Game::PLAYSTATUS::RUN) {
                Frame();
                continue;
            }
            if (!Game::main->HasMove()) {
                if (!AtTheEnd()) {
                    break;
                }
                continue;
            }
            if (!Act()) {
                break;
            }
        }
        EXPECT_LT(frames_, kFrameLimit) << Where() << "the world never reached its end";
        stats_.frames += frames_;
        return Ok();
    }

private:
    // Bounds the frames of a whole world, those run inside script commands included, so a game
    // that never ends becomes a failure and not a hang.
    static constexpr int64_t kFrameLimit = 400000;
    // Counts merges only; removals and undos do not bring the forced end nearer.
    static constexpr int kMovesPerGame = 160;
    static constexpr int kWaitFrames = 2400;

    // What Undo needs to predict its outcome: the levels before the move and the points to take
    // off again. A removal stores 0 points, and any is false when nothing may be taken back.
    struct LastMove {
        bool any = false;
        std::vector<int> before;
        int64_t points = 0;
    };

    // Plumbing: frames, script commands, waiting, where a failure happened.
    void Frame() {
        world_.Game().Frame();
        ++frames_;
    }
    void Do(const std::string& commands) {
        // A command such as "seconds 0.5" runs frames of its own, so the difference in the world's
        // counter is added to keep frames_ complete.
        int64_t before = world_.Game().FramesRun();
        world_.Run(commands);
        frames_ += world_.Game().FramesRun() - before;
    }
    // Tests the condition before running a frame, so one that already holds costs no time. A
    // condition that stays false is reported with the seed, frame and move, and ends the world
    // through the false return.
    template <typename Pred>
    bool WaitFor(Pred pred, const char* what) {
        for (int i = 0; i < kWaitFrames; ++i) {
            if (pred()) {
                return true;
            }
            Frame();
        }
        ADD_FAILURE() << Where() << "waited in vain for " << what;
        return false;
    }
    // HasFailure covers the whole running test, not just this player, so a failure left by an
    // earlier world in the same test also stops this one.
    bool Ok() const { return !::testing::Test::HasFailure(); }
    std::string Where() const {
        std::ostringstream s;
        s << "seed " << seed_ << ", frame " << frames_ << ", move " << moves_ << ": ";
        return s.str();
    }
    static bool Shown(const BasePanel* p) { return p && p->Object().ActiveInHierarchy(); }
    // True only with the game panel in front and not ending. It says nothing about Game::status,
    // which callers test themselves where it matters.
    bool Playing() const {
        UIManager* ui = UIManager::selfInstance;
        return Game::main && Shown(ui->gamePanel) && !Shown(ui->pausePanel) &&
               !Shown(ui->revivePanel) && !Shown(ui->passPanel) && !ui->gamePanel->isEnd;
    }
    bool Settled() const { return Game::main && BoardSettled(*Game::main); }
    // The helps share one cool-down: they may be used again once the clock reaches
    // lastTipTimeCount.
    bool HelpReady() const {
        return utils::CurrentSeconds() >= GameUser::Instance().lastTipTimeCount;
    }
    GamePanel& Panel() const { return *UIManager::selfInstance->gamePanel; }
    std::vector<int> Levels() const { return BoardModel(*Game::main).Levels(); }
    // The leading space lets the result be appended straight to a command: column 2, row 3 gives "
    // 2 3", so "down" becomes "down 2 3".
    std::string Cell(const BoardModel& m, int cell) const {
        return " " + std::to_string(m.X(cell)) + " " + std::to_string(m.Y(cell));
    }

    // The checks after every step of play.
    void CheckBoard(const char* after) {
        // Callers change score_ first, since the panel is compared with it here. The mark in
        // maxLv_ is compared before it is raised, so a drop since the last check shows up.
        const Game& g = *Game::main;
        EXPECT_EQ(CheckBoardPieces(g, world_.Engine()), "") << Where() << "after " << after;
        EXPECT_EQ(Panel().targetScore, score_) << Where() << "score after " << after;
        EXPECT_GE(g.nowMaxLv, maxLv_) << Where() << "nowMaxLv went down after " << after;
        maxLv_ = std::max(maxLv_, g.nowMaxLv);
        for (int level : Levels()) {
            EXPECT_LE(level, g.nowMaxLv) << Where() << "a dot above nowMaxLv after " << after;
        }
    }
    // The settled board against what the model expects; unknown cells hold refill levels.
    void CheckExpected(const std::vector<int>& expected, const char* after) {
        const Game& g = *Game::main;
        // The exclusive upper bound for refilled levels. With 5 columns, 6 rows, no extra level
        // and nowMaxLv 4, the sum gives 5, the floor of 3 changes nothing, and the minimum makes
        // it 4, so refills may be 0 to 3.
        int upper =
            std::max(3, g.cellSizeX + g.cellSizeY + GameServices::GameExtraLevel(g.screen) - 6);
        upper = std::min(upper, g.nowMaxLv);
        std::vector<int> actual = Levels();
        for (size_t i = 0; i < actual.size(); ++i) {
            if (expected[i] == BoardModel::kUnknown) {
                EXPECT_TRUE(actual[i] >= 0 && actual[i] < upper)
                    << Where() << "refill level " << actual[i] << " at " << i << " after " << after;
            } else {
                EXPECT_EQ(actual[i], expected[i]) << Where() << "cell " << i << " after " << after;
            }
        }
    }
    // The record that leaving would keep holds this board and score.
    void CheckSaved(const char* after) {
        // Compares the record in memory with the live board and then the stored text with that
        // record, so it must run while the board still is the one that was saved.
        const GameUser& u = GameUser::Instance();
        std::vector<int> saved(u.lastGames.begin(), u.lastGames.end());
        EXPECT_EQ(saved, Levels()) << Where() << "saved board after " << after;
        EXPECT_EQ(u.lastRecord, score_) << Where() << "saved score after " << after;
        // With exceptions off, unreadable text yields a discarded value, which is no object. The
        // assertion then leaves just this function, and the caller learns of it through Ok.
        auto stored =
            nlohmann::json::parse(world_.Engine().prefs().Get("key_useInfo", "{}"), nullptr, false);
        ASSERT_TRUE(stored.is_object()) << Where();
        EXPECT_EQ(stored["lastGames"].get<std::vector<int>>(), saved) << Where() << after;
    }

    // A new game (a fresh board) or a continued one: its own high-water mark of nowMaxLv.
    void StartGame() {
        // Takes the score from the panel and not 0, because a continued game or one after the
        // guide already has points. A wrong starting score would be accepted here, so
        // CheckFreshGame has to run before this for a new game.
        score_ = Panel().targetScore;
        maxLv_ = Game::main->nowMaxLv;
        last_ = {};
        moves_ = 0;
        ++stats_.games;
        CheckBoard("the start");
    }
    void CheckFreshGame() {
        EXPECT_EQ(Panel().targetScore, 0) << Where();
        EXPECT_FALSE(Game::main->undoDotList.IsSet()) << Where();
        EXPECT_TRUE(GameUser::Instance().isNewGame) << Where();
        for (int level : Levels()) {
            EXPECT_TRUE(level >= 0 && level <= 2) << Where() << "a new board holds " << level;
        }
    }

    // The four guided merges; only the last one scores.
    bool PlayGuide() {
        for (int step = 0; step < 4 && Ok(); ++step) {
            Game& g = *Game::main;
            // The step's dots are laid out (the dots of the last merge have left the board).
            auto laidOut = [&] {
                // A guide dot counts as laid out when the board holds that very dot at its own
                // position; an empty list does not count either, or the drag would have no cells.
                for (const Dot* d : g.guideDot) {
                    if (g.DotAt(static_cast<int>(d->mPos.x), static_cast<int>(d->mPos.y)) != d) {
                        return false;
                    }
                }
                return !g.guideDot.empty() && Settled();
            };
            if (!WaitFor(laidOut, "a guide step")) {
                return false;
            }
            std::string drag = "drag";
            int64_t points = 0;
            // The list's order is the order of the drag. Positions and numbers are read before the
            // command runs, because the merge takes dots off the board.
            for (const Dot* d : g.guideDot) {
                drag += " " + std::to_string(static_cast<int>(d->mPos.x)) + " " +
                        std::to_string(static_cast<int>(d->mPos.y));
                points += d->number;
            }
            Do(drag + "\n");
            EXPECT_EQ(GameUser::Instance().guideStep, step + 1) << Where();
            EXPECT_EQ(Panel().targetScore, step == 3 ? points : 0) << Where();
        }
        if (!WaitFor([&] { return Settled(); }, "the board after the guide")) {
            return false;
        }
        EXPECT_FALSE(Game::main->isGuide) << Where();
        auto stored = nlohmann::json::parse(world_.Engine().prefs().Get("key_useInfo", "{}"));
        EXPECT_EQ(stored["guideStep"], 4) << Where() << "the end of the guide is stored";
        return Ok();
    }

    // One step of play on a settled board with a move.
    bool Act() {
        if (moves_ >= kMovesPerGame) {
            // Long enough: the board is given no move, so the game heads for its end.
            Do(test::BoardCommand(test::NoMoveBoard(random_.Range(0, 2) == 0)));
            // The board just laid out did not come from the recorded move, so the record is
            // dropped; an undo offered now would fail the first check in Undo.
            last_ = {};
            return WaitFor([&] { return !Playing() || Settled(); }, "the forced end");
        }
        // One roll from 0 to 99 against rising limits: 0 to 2 pauses, 3 and 4 restart, 5 and 6
        // leave, 7 to 9 pause the application, 10 to 21 use a help, and the rest merge. A roll of
        // 15 during the cool-down falls through to Move.
        int r = random_.Range(0, 100);
        if (r < 3) {
            return PauseAndResume();
        }
        if (r < 5) {
            return PauseAndRestart();
        }
        if (r < 7) {
            return LeaveAndContinue();
        }
        if (r < 10) {
            return AppPause();
        }
        if (r < 22 && HelpReady()) {
            int h = random_.Range(0, 3);
            // Without a move to take back, this third of the rolls goes to Remove.
            if (h == 2 && Game::main->undoDotList.IsSet()) {
                return Undo();
            }
            return h == 0 ? Highlight() : Remove();
        }
        return Move();
    }

    // The model is taken before the drag and supplies the chain, its points and the board to
    // expect. Three dots of level 0 score 3 * 2 = 6, and the last cell becomes level bit_width(6)
    // - 2 = 1.
    bool Move() {
        BoardModel model(*Game::main);
        BoardModel::Chain chain =
            random_.Range(0, 3) == 0 ? model.LongestChain() : model.RandomChain(random_);
        std::string drag = "drag";
        for (int c : chain) {
            drag += Cell(model, c);
        }
        int64_t points = model.Points(chain);
        Do(drag + "\n");
        // The merge scores at once, when the finger is lifted.
        score_ += points;
        EXPECT_EQ(Panel().targetScore, score_) << Where() << "the merge of " << drag;
        EXPECT_EQ(Game::main->tipStatus, Game::TIPSTATUS::NONE) << Where() << "after a merge";
        last_ = {true, model.Levels(), points};
        ++moves_;
        ++stats_.moves;
        // The wait also ends when a panel takes over from the game; the board is compared with the
        // model in either case.
        if (!WaitFor([&] { return !Playing() || Settled(); }, "the fill")) {
            return false;
        }
        CheckExpected(model.AfterMerge(chain), "a merge");
        CheckBoard("a merge");
        return Ok();
    }

    // Leaves last_ and score_ alone, as a highlight changes neither the board nor what an undo
    // would take back.
    bool Highlight() {
        Do("click GamePanel.OnTips\nclick GamePanel.OnLight\n");
        EXPECT_EQ(Game::main->tipStatus, Game::TIPSTATUS::LIGHT) << Where();
        // Every dot that can start a move pulses.
        BoardModel model(*Game::main);
        for (int c : model.Movable()) {
            // Movable lists only cells where the model saw a dot, so the pointer can be used
            // without a test.
            const Dot* d = Game::main->DotAt(model.X(c), model.Y(c));
            EXPECT_TRUE(world_.Engine().tweens.IsTweening(d->Object())) << Where() << "cell " << c;
        }
        ++stats_.highlights;
        CheckBoard("a highlight");
        return Ok();
    }

    bool Remove() {
        BoardModel model(*Game::main);
        Do("click GamePanel.OnTips\nclick GamePanel.OnRemove\n");
        EXPECT_EQ(Game::main->tipStatus, Game::TIPSTATUS::REMOVE) << Where();
        // Any cell will do, since a removal needs no equal neighbour; this is why it can also help
        // on a board without a move.
        int cell = random_.Range(0, model.Cells());
        if (random_.Range(0, 4) == 0) {
            // A long press removes nothing, and the board keeps waiting for the tap.
            Do("down" + Cell(model, cell) + "\nseconds 0.3\nup" + Cell(model, cell) + "\n");
            EXPECT_EQ(Game::main->tipStatus, Game::TIPSTATUS::REMOVE) << Where();
            EXPECT_EQ(Levels(), model.Levels()) << Where() << "a long press removed a dot";
        }
        Do("down" + Cell(model, cell) + "\nup" + Cell(model, cell) + "\n");
        EXPECT_EQ(Game::main->tipStatus, Game::TIPSTATUS::NONE) << Where() << "the tap";
        EXPECT_TRUE(Game::main->undoDotList.IsSet()) << Where();
        // A removal earns nothing, so the undo of it must leave the score as it is.
        last_ = {true, model.Levels(), 0};
        ++stats_.removes;
        if (!WaitFor([&] { return !Playing() || Settled(); }, "the fill after a removal")) {
            return false;
        }
        CheckExpected(model.AfterRemove(cell), "a removal");
        CheckBoard("a removal");
        // The help's cool-down stored the game with it.
        CheckSaved("a removal");
        return Ok();
    }

    // Call it only while undoDotList is set. A merge of 6 points that took the score from 40 to 46
    // must leave 40 again, which CheckBoard confirms below.
    bool Undo() {
        Do("click GamePanel.OnTips\nclick GamePanel.OnUndo\n");
        EXPECT_TRUE(last_.any) << Where() << "an undo was offered with no move to take back";
        score_ -= last_.points;
        EXPECT_FALSE(Game::main->undoDotList.IsSet()) << Where() << "a second undo is offered";
        ++stats_.undos;
        if (!WaitFor([&] { return Settled(); }, "the undo")) {
            return false;
        }
        // Compared cell by cell and without the refill allowance of CheckExpected, because an undo
        // brings back dots whose levels are all known.
        EXPECT_EQ(Levels(), last_.before) << Where() << "the undo did not restore the board";
        last_ = {};
        CheckBoard("an undo");
        CheckSaved("an undo");
        return Ok();
    }

    // Runs the given command and returns with the pause panel still open; the caller chooses how
    // to leave it.
    bool Pause(const char* how) {
        std::vector<int> before = Levels();
        Do(how);
        if (!WaitFor([&] { return Shown(UIManager::selfInstance->pausePanel); }, "the pause")) {
            return false;
        }
        // Lets time pass under the pause panel, so that a board which goes on moving is caught by
        // the comparison below.
        Do("seconds 0.5\n");
        ++stats_.pauses;
        EXPECT_EQ(Game::main->status, Game::PLAYSTATUS::STOP) << Where();
        EXPECT_EQ(Levels(), before) << Where();
        CheckSaved("a pause");
        return Ok();
    }
    bool PauseAndResume() {
        bool back = random_.Range(0, 2) == 0;
        if (!Pause(back ? "back\n" : "click GamePanel.OnPause\n")) {
            return false;
        }
        if (random_.Range(0, 3) == 0) {
            Do("pause-app\nseconds 1\nresume-app\n");
        }
        std::vector<int> before = Levels();
        // Leaves the way it came: a pause made with the back key is also ended with it.
        Do(back ? "back\n" : "click PausePanel.OnResume\n");
        if (!WaitFor([&] { return Playing() && Game::main->status == Game::PLAYSTATUS::RUN; },
                     "the resume")) {
            return false;
        }
        EXPECT_EQ(Levels(), before) << Where();
        CheckBoard("a resume");
        return Ok();
    }
    bool PauseAndRestart() {
        if (!Pause("click GamePanel.OnPause\n")) {
            return false;
        }
        Do("click PausePanel.OnRestart\n");
        if (!WaitFor([&] { return Playing() && Settled(); }, "the restart")) {
            return false;
        }
        CheckFreshGame();
        ++stats_.restarts;
        StartGame();
        return Ok();
    }
    bool LeaveAndContinue() {
        if (!Pause("click GamePanel.OnPause\n")) {
            return false;
        }
        std::vector<int> before = Levels();
        Do("click PausePanel.OnBack\n");
        if (!WaitFor(
                [&] {
                    // The menu must be shown and also have isEnd cleared before the start button
                    // is clicked.
                    return Shown(UIManager::selfInstance->menuPanel) &&
                           !UIManager::selfInstance->menuPanel->isEnd;
                },
                "the menu")) {
            return false;
        }
        Do("seconds 0.5\nclick MenuPanel.OnStart\n");
        if (!WaitFor([&] { return Playing() && Settled(); }, "the continued game")) {
            return false;
        }
        EXPECT_EQ(Levels(), before) << Where() << "the continued board";
        EXPECT_EQ(Panel().targetScore, score_) << Where() << "the continued score";
        // A restored game starts from its highest level (or 3), not from the one before.
        int highest = 3;
        // Levels up to 5 give 5, while a board whose highest dot is 2 gives 3.
        for (int level : before) {
            highest = std::max(highest, level);
        }
        EXPECT_EQ(Game::main->nowMaxLv, highest) << Where();
        ++stats_.continues;
        int64_t moves = moves_;
        StartGame();
        // StartGame cleared the move count and counted another game. Both are put back, so the
        // limit on merges spans the break and a continued game is counted once.
        moves_ = moves;
        --stats_.games;
        return Ok();
    }
    // Unlike a pause from the panel, this must return to a running game without any click.
    bool AppPause() {
        std::vector<int> before = Levels();
        Do("pause-app\n");
        ++stats_.appPauses;
        CheckSaved("the application left");
        Do("seconds 0.5\nresume-app\n");
        EXPECT_EQ(Game::main->status, Game::PLAYSTATUS::RUN) << Where();
        EXPECT_EQ(Levels(), before) << Where();
        CheckBoard("the application came back");
        return Ok();
    }

    // No move is left and the closing wave runs: a help, or the end.
    bool AtTheEnd() {
        // A pause while the closing wave runs: the game ends after the resume, not under the
        // pause screen.
        if (random_.Range(0, 5) == 0) {
            return PauseAndResume();
        }
        if (HelpReady() && random_.Range(0, 2) == 0) {
            if (Game::main->undoDotList.IsSet() && random_.Range(0, 2) == 0) {
                // Either help hands control back to the loop in Play, which asks again whether the
                // board has a move.
                return Undo();
            }
            return Remove();
        }
        // Copied before the wait, since a revive rearranges exactly these dots and AnswerRevive
        // needs their levels to work out the layout.
        endBoard_.emplace(*Game::main);
        return WaitFor([&] { return !Playing(); }, "the end of the game");
    }
    bool AnswerRevive() {
        // Of ten rolls, seven accept the revive, two close the offer and one lets it run out.
        int r = random_.Range(0, 10);
        if (r < 7) {
            Do("click RevivePanel.OnRevive\n");
            if (!WaitFor([&] { return Playing() && Settled(); }, "the revive")) {
                return false;
            }
            ++stats_.revives;
            EXPECT_EQ(Game::main->status, Game::PLAYSTATUS::RUN) << Where();
            EXPECT_FALSE(Game::main->undoDotList.IsSet()) << Where() << "undo after a revive";
            EXPECT_TRUE(endBoard_.has_value()) << Where() << "an end no check saw";
            if (endBoard_) {
                // With 3 columns the three highest levels fill the bottom row from the left, and
                // the fourth goes to the right end of the row above.
                EXPECT_EQ(Levels(), endBoard_->Serpentine()) << Where() << "the revived board";
            }
            // A revive goes on with the same game, so score_ and maxLv_ stay, but the move before
            // it can no longer be undone.
            last_ = {};
            CheckBoard("a revive");
            return Ok();
        }
        if (r < 9) {
            Do("click RevivePanel.OnClose\n");
        } else {
            // Nobody answers: the count-down closes the offer.
            Do("seconds 10.5\n");
        }
        return WaitFor([&] { return Shown(UIManager::selfInstance->passPanel); }, "the result");
    }
    bool CheckResult() {
        const GameUser& u = GameUser::Instance();
        EXPECT_EQ(Panel().targetScore, score_) << Where() << "the final score";
        // Kept over all games of the world: results of 300 and then 120 must leave a record of
        // 300.
        best_ = std::max(best_, score_);
        EXPECT_EQ(u.bestRecord, best_) << Where() << "the best record";
        EXPECT_TRUE(u.lastGames.empty()) << Where() << "a finished game stays saved";
        auto stored = nlohmann::json::parse(world_.Engine().prefs().Get("key_useInfo", "{}"));
        EXPECT_EQ(stored["bestRecord"], best_) << Where() << "the stored best record";
        EXPECT_TRUE(stored["lastGames"].empty()) << Where();
        return Ok();
    }
    // From the result screen to a new game, past the rating prompt of the first result.
    bool NextGame() {
        UIManager& ui = *UIManager::selfInstance;
        // The result panel keeps isEnd set until its count-up is done, so the clicks wait for it.
        if (!WaitFor([&] { return !ui.passPanel->isEnd; }, "the count-up")) {
            return false;
        }
        Do("seconds 0.5\n");
        if (Shown(ui.ratePanel)) {
            Do("click RatePanel.OnClose\nseconds 1\n");
        }
        Do("click PassPanel.OnGoOn\n");
        if (!WaitFor([&] { return Playing() && Settled(); }, "the next game")) {
            return false;
        }
        // Checked before StartGame, which would take over whatever score the panel shows.
        CheckFreshGame();
        StartGame();
        return Ok();
    }

    int32_t seed_;
    SoakStats& stats_;
    test::GameWorld world_;
    engine::Random random_;
    int64_t frames_ = 0;
    int64_t score_ = 0;
    // Starts below any score, so that a first result of 0 also becomes the record.
    int64_t best_ = -1;
    int32_t maxLv_ = 0;
    int moves_ = 0;
    LastMove last_;
    // The board as the game ran out of moves.
    std::optional<BoardModel> endBoard_;
};
