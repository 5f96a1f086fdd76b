#pragma once
// The scripts the crash test runs the real program with: a setup that plays the guide and a
// first game to its result (so the rating prompt, shown once, is behind us), a long game that
// pauses, leaves to the background, merges, takes each help and finishes games again and again,
// and a short run that loads the store and reports what it holds.

#include <string>
#include <vector>

#include "scenarios/Boards.h"
#include "services/GameUser.h"
#include "support/GameWorld.h"

class CrashScripts {
public:
    // The boards are made for the board of the size the runs use.
    CrashScripts() {
        test::GameWorld w({.width = kWidth, .height = kHeight});
        GameUser::Instance().guideStep = 4;
        w.Run("frames 30\nclick MenuPanel.OnStart\nseconds 1.5\n");
        endWithRevive_ = test::BoardCommand(test::NoMoveBoard(false));
        endForGood_ = test::BoardCommand(test::NoMoveBoard(true));
        cells_ = test::NoMoveBoard(true).size();
    }

    static constexpr int kWidth = 720;
    static constexpr int kHeight = 1280;

    // The guide, then a game played to its result, past the rating prompt.
    std::string Setup() const {
        return "frames 30\nclick MenuPanel.OnStart\nseconds 1.5\n"
               "drag 3 4 3 3\nseconds 1.2\n"
               "drag 2 3 3 3 4 3\nseconds 1.2\n"
               "drag 1 3 2 3 3 3 4 3\nseconds 1.2\n"
               "drag 2 3 3 3 4 3 5 3 6 3\nseconds 1.5\n" +
               Finish() + "seconds 1\nclick RatePanel.OnClose\nseconds 1\n" +
               "click PassPanel.OnGoOn\nseconds 1.5\ndump\nquit\n";
    }

    // Game after game; each merges dots of `level` (and one higher each further game), so that
    // a later game may beat the best score. A dump after each game tells how far a run got.
    std::string Play(int level, int games) const {
        std::string s = "frames 30\nclick MenuPanel.OnStart\nseconds 1.5\n";
        for (int k = 0; k < games; ++k) {
            int l = std::min(level + k, 45);
            // A fresh game, so that its first end offers the revive.
            s += "click GamePanel.OnPause\nseconds 0.5\nclick PausePanel.OnRestart\nseconds 1.5\n";
            s += "board";
            for (size_t i = 0; i < cells_; ++i) {
                s += " " + std::to_string(l);
            }
            s += "\nseconds 0.3\ndrag 0 0 0 1 0 2\nseconds 1.2\n";
            s += "click GamePanel.OnPause\nseconds 0.5\nclick PausePanel.OnResume\nseconds 0.6\n";
            s += "drag 2 0 2 1\nseconds 1.2\npause-app\nresume-app\n";
            // The help's cool-down is at most a minute.
            s += "seconds 61\nclick GamePanel.OnTips\n";
            switch (k % 3) {
                case 0:
                    s += "click GamePanel.OnUndo\n";
                    break;
                case 1:
                    s += "click GamePanel.OnRemove\ndown 4 2\nup 4 2\n";
                    break;
                default:
                    s += "click GamePanel.OnLight\n";
                    break;
            }
            s += "seconds 1\n" + Finish() + "click PassPanel.OnGoOn\nseconds 1.5\ndump\n";
        }
        return s + "quit\n";
    }

    // Loads the store, shows the menu and the game it continues.
    static std::string Report() {
        return "frames 30\ndump\nclick MenuPanel.OnStart\nseconds 1.5\ndump\nquit\n";
    }

private:
    // The end, the revive, the end again and the result.
    std::string Finish() const {
        return endWithRevive_ + "seconds 2.5\nclick RevivePanel.OnRevive\nseconds 1.5\n" +
               endForGood_ + "seconds 4.5\n";
    }

    std::string endWithRevive_;
    std::string endForGood_;
    size_t cells_ = 0;
};
