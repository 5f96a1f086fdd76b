// The real game in a real window: each test starts its own X server and the built binary, plays
// with the mouse and the keyboard through xdotool, looks at small regions of screenshots where a
// screen, a button or a dot must (or must not) show, and reads back what the game kept by
// asking a headless run of the same binary on a copy of the data folder.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "Process.h"
#include "Shot.h"
#include "TestFolders.h"
#include "VirtualDisplay.h"
#include "WindowLayout.h"

namespace {

namespace fs = std::filesystem;
using e2e::Canvas;
using e2e::kPlayButton;
using e2e::kPrimary;
using e2e::Millis;
using e2e::Near;
using e2e::Patch;
using e2e::Px;
using e2e::Region;
using e2e::Rgb;
using e2e::Shot;

constexpr int kCols = 7;
constexpr int kRows = 6;

// The centre of board cell (column, row): the board sits at the canvas centre, odd columns
// half a row higher.
Px Cell(int c, int r) {
    return Canvas(-259.8 + 86.6 * c, (c % 2 == 0 ? -275.0 : -225.0) + 100.0 * r);
}

// A patch of a dot below its number, so the digits do not count.
Region DotPatch(int c, int r) {
    Px p = Cell(c, r);
    return Region::Around(p.x, p.y + 18, 5);
}

// A rectangle of the layout: its centre and size in canvas units.
Region Area(double ux, double uy, double w, double h) {
    Px p = Canvas(ux - w / 2, uy + h / 2);
    return {p.x, p.y, static_cast<int>(std::lround(0.75 * w)),
            static_cast<int>(std::lround(0.75 * h))};
}

// Where the screens show themselves, in canvas units: a bare part of a button's face.
const Region kPauseButton = Patch(262, 364, 5);    // game: the pause button below its bars
const Region kResumeButton = Patch(170, 300);      // pause card: Resume (green)
const Region kReviveButton = Patch(170, -120);     // revive offer: Revive (green)
const Region kNoThanks = Patch(0, -260);           // revive offer: "No, thanks"
const Region kPlayAgainButton = Patch(170, -120);  // result: Play again (green)
const Region kScoreLabel = Area(-190, 386, 280, 80);
const Region kTimeLabel = Area(70, 386, 200, 64);
const Region kBoard = Area(0, 0, 606, 650);
const Region kPassTitle = Area(0, 310, 600, 110);
const Region kPassScore = Area(0, 112, 600, 130);
const Region kNotNow = Patch(0, -160);  // rating prompt: "Not now"
// A strip at the window's left edge that no card covers: an overlay's dimming shows there.
const Region kEdge = {4, 300, 26, 300};

const Rgb kGreen = Rgb::FromHex(0x4A8228);
const Rgb kPaper = Rgb::FromHex(0xFFFDF7);

Px Centre(const Region& r) {
    return {r.x + r.w / 2, r.y + r.h / 2};
}

// Dots are vivid or dark; the board's background is pale.
bool IsDot(const Shot& s, int c, int r) {
    Rgb m = s.Mean(DotPatch(c, r));
    return m.Vividness() > 60 || m.Brightness() < 140;
}

// Large figures in the dark ink of the texts.
bool DarkFigures(const Shot& s, const Region& r) {
    return s.Count(r, [](const Rgb& c) { return c.Brightness() < 100; }) > 1000;
}

bool FullBoard(const Shot& s) {
    for (int c = 0; c < kCols; ++c) {
        for (int r = 0; r < kRows; ++r) {
            if (!IsDot(s, c, r)) {
                return false;
            }
        }
    }
    return true;
}

std::string Board(const std::vector<int>& levels) {
    std::string s = "board";
    for (int l : levels) {
        s += " " + std::to_string(l);
    }
    return s + "\n";
}

// Every cell its own level: no two neighbours match, so there is no move.
std::vector<int> DistinctLevels() {
    std::vector<int> levels;
    for (int i = 0; i < kCols * kRows; ++i) {
        levels.push_back(i);
    }
    return levels;
}

// A pair at the top of column 0 that the tests leave alone, so that a move remains after theirs
// and the game goes on (a game without a move ends, and is not kept as it stands).
std::vector<int> WithSparePair(std::vector<int> levels) {
    levels[0 * kRows + 5] = levels[0 * kRows + 4];
    return levels;
}

// The four boards of the guide, dragged as the hand shows them.
const char* kGuideScript =
    "frames 30\nclick MenuPanel.OnStart\nseconds 1\n"
    "drag 3 4 3 3\nseconds 1.2\ndrag 2 3 3 3 4 3\nseconds 1.2\n"
    "drag 1 3 2 3 3 3 4 3\nseconds 1.2\ndrag 2 3 3 3 4 3 5 3 6 3\nseconds 1.5\n";

// A window run that opens the saved game (and sets its board when given), writes the picture
// `ready` once all has settled, then lets the test play: the script's last wait is real frames
// in which the window takes the test's input.
std::string Prelude(const std::string& ready, const std::string& board = "") {
    return "frames 30\nclick MenuPanel.OnStart\nseconds 1.5\n" + board +
           "seconds 0.5\nscreenshot " + ready + "\nseconds 120\n";
}

class WindowPlay : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folders_.Make(MERROW_BUILD_DIR, "merrow-e2e"));
        artifacts_ = folders_.Artifacts();
        root_ = folders_.Scratch();
        tools_ = e2e::Tools::Find();
        std::string missing = tools_.Missing();
        ASSERT_TRUE(missing.empty()) << "cannot run end-to-end tests, missing: " << missing;
        ASSERT_FALSE(e2e::FindProgram(MERROW_BINARY).empty())
            << "the game binary is not built: " << MERROW_BINARY;
        fs::create_directories(root_ / "home");
        dataDir_ = (root_ / "data").string();
        std::string error;
        ASSERT_TRUE(display_.Start(tools_, 720, 1100, (artifacts_ / "xvfb.log").string(), error))
            << "cannot start a display: " << error;
    }

    void TearDown() override {
        game_.Stop();
        folders_.Finish(HasFailure());
    }

    std::vector<std::string> Env() const {
        // HOME elsewhere, so that nothing the game writes for the user (pictures, logs) lands
        // in the real one.
        return {display_.Env(), "HOME=" + (root_ / "home").string(),
                "XDG_PICTURES_DIR=" + (root_ / "home" / "Pictures").string()};
    }

    std::vector<std::string> Args(std::vector<std::string> extra, std::string data = "") const {
        std::vector<std::string> args = {
            MERROW_BINARY, "--data-dir", data.empty() ? dataDir_ : data,
            "--seed",      "7",          "--clock",
            kClock,        "--lang",     "en_US"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    // Starts the game in a window and waits until it shows.
    void Launch() { Launch(""); }
    // The same, with a prelude (and its board), waiting until the prelude is done.
    void LaunchPlaying(const std::string& board = "") {
        fs::path ready = root_ / ("ready" + std::to_string(launches_ + 1) + ".png");
        Launch(Prelude(ready.string(), board));
        if (HasFatalFailure()) {
            return;
        }
        auto end = std::chrono::steady_clock::now() + Millis(20000);
        while (!fs::exists(ready) && game_.Running() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(Millis(50));
        }
        ASSERT_TRUE(fs::exists(ready)) << "the prelude did not finish";
    }
    void Launch(const std::string& script) {
        ++launches_;
        std::vector<std::string> extra;
        if (!script.empty()) {
            std::string path = (root_ / ("window" + std::to_string(launches_) + ".txt")).string();
            std::ofstream(path) << script;
            extra = {"--script", path};
        }
        std::string log = (artifacts_ / ("merrow" + std::to_string(launches_))).string();
        std::string error;
        std::vector<std::string> env = Env();
        env.insert(env.end(), windowEnv_.begin(), windowEnv_.end());
        if (!stats_.empty()) {
            extra.insert(extra.end(), {"--stats", stats_});
        }
        ASSERT_TRUE(game_.Start(Args(extra), env, log + ".out", log + ".err", error)) << error;
        // The window SDL opens first is replaced by one that suits the renderer: the game's
        // window is one that has stayed a moment and shows a drawn frame.
        window_ = 0;
        unsigned long seen = 0;
        auto seenAt = std::chrono::steady_clock::now();
        auto end = seenAt + Millis(15000);
        while (window_ == 0 && game_.Running() && std::chrono::steady_clock::now() < end) {
            unsigned long w = display_.FindWindow(game_.Pid());
            auto now = std::chrono::steady_clock::now();
            if (w != seen) {
                seen = w;
                seenAt = now;
            } else if (w != 0 && now - seenAt > Millis(300)) {
                Shot first;
                std::string ignored;
                std::string path =
                    (artifacts_ / ("launch" + std::to_string(launches_) + ".png")).string();
                if (display_.Capture(w, path, first, ignored) &&
                    first.Mean({0, 0, first.Width(), first.Height()}).Brightness() > 10) {
                    window_ = w;
                }
            }
            std::this_thread::sleep_for(Millis(50));
        }
        ASSERT_NE(window_, 0u) << "the game showed no window (see " << log << ".err)";
    }

    // Closes the window as its close button would; the game must end by itself, cleanly.
    void CloseWindow() {
        std::string error;
        ASSERT_TRUE(display_.RequestClose(window_, error)) << error;
        std::optional<int> code = game_.Wait(Millis(15000));
        ASSERT_TRUE(code.has_value()) << "the game did not end after its window was closed";
        EXPECT_EQ(*code, 0);
    }

    Shot Look(const std::string& name) {
        Shot shot;
        std::string error;
        std::string path = (artifacts_ / (std::to_string(++shots_) + "-" + name + ".png")).string();
        EXPECT_TRUE(display_.Capture(window_, path, shot, error)) << error;
        return shot;
    }

    // Looks again and again until `ok` holds of what shows, at most `timeout`.
    Shot WaitFor(const std::string& name, const std::function<bool(const Shot&)>& ok,
                 Millis timeout = Millis(8000)) {
        auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            Shot s = Look(name);
            // An empty shot: the capture failed, and said so.
            if (s.Width() == 0 || ok(s) || std::chrono::steady_clock::now() >= end) {
                return s;
            }
            std::this_thread::sleep_for(Millis(100));
        }
    }

    void Click(const Region& r) { ASSERT_TRUE(display_.Click(window_, Centre(r).x, Centre(r).y)); }

    void Drag(std::vector<std::pair<int, int>> cells) {
        std::vector<std::pair<int, int>> points;
        for (auto [c, r] : cells) {
            points.push_back({Cell(c, r).x, Cell(c, r).y});
        }
        ASSERT_TRUE(display_.Drag(window_, points, Millis(70)));
    }

    // What the game kept: a headless run of the binary on a copy of the data folder, so that
    // looking does not change what the next window run finds.
    nlohmann::json Kept(const std::string& script) {
        fs::path copy = root_ / ("kept" + std::to_string(++kept_));
        fs::create_directories(copy);
        fs::copy(dataDir_, copy / "data", fs::copy_options::recursive);
        std::ofstream(copy / "dump.txt") << script;
        std::vector<std::string> args =
            Args({"--headless", "--script", (copy / "dump.txt").string(), "--trace",
                  (copy / "trace.json").string()},
                 (copy / "data").string());
        e2e::ToolResult r = e2e::RunTool(args, Env(), Millis(30000));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::ifstream in(copy / "trace.json");
        std::string line;
        std::getline(in, line);
        if (line.empty()) {
            ADD_FAILURE() << "the headless run wrote no trace";
            return {};
        }
        return nlohmann::json::parse(line);
    }

    nlohmann::json KeptGame() {
        return Kept("frames 30\nclick MenuPanel.OnStart\nseconds 1.5\ndump\n");
    }

    // Plays the guide headless on the data folder, as a first session that ended in a game.
    void FinishGuideBefore() {
        std::string path = (root_ / "guide.txt").string();
        std::ofstream(path) << kGuideScript;
        e2e::ToolResult r =
            e2e::RunTool(Args({"--headless", "--script", path}), Env(), Millis(30000));
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    // Pauses with Escape, waits, resumes, and checks what the game's clock counted.
    void PauseAndResume();

    static constexpr const char* kClock = "2026-11-10T10:00:00";
    // What the window runs (not the headless looks) get besides: the environment, the
    // statistics file.
    std::vector<std::string> windowEnv_;
    std::string stats_;
    e2e::Tools tools_;
    e2e::VirtualDisplay display_;
    e2e::Child game_;
    unsigned long window_ = 0;
    e2e::TestFolders folders_;
    fs::path artifacts_;
    fs::path root_;
    std::string dataDir_;
    int launches_ = 0;
    int shots_ = 0;
    int kept_ = 0;
};

TEST_F(WindowPlay, FirstLaunchGoesThroughTheGuideIntoARealGame) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    Shot menu = WaitFor("menu", [](const Shot& s) { return Near(s.Mean(kPlayButton), kPrimary); });
    ASSERT_TRUE(Near(menu.Mean(kPlayButton), kPrimary))
        << "no Play button: " << e2e::Describe(menu.Mean(kPlayButton)) << " in " << menu.Path();

    Click(kPlayButton);
    // The first guided board: two dots in column 3, nothing elsewhere.
    Shot guide = WaitFor("guide0", [](const Shot& s) {
        return Near(s.Mean(kPauseButton), kPrimary) && IsDot(s, 3, 4) && IsDot(s, 3, 3);
    });
    ASSERT_TRUE(IsDot(guide, 3, 4) && IsDot(guide, 3, 3)) << "no guided pair in " << guide.Path();
    EXPECT_FALSE(IsDot(guide, 0, 0)) << guide.Path();
    EXPECT_FALSE(IsDot(guide, 6, 5)) << guide.Path();

    // Each guided drag brings the next board, one dot longer in row 3.
    struct Step {
        std::vector<std::pair<int, int>> drag;
        int nextFirst, nextLast;
    };
    const Step steps[] = {
        {{{3, 4}, {3, 3}}, 2, 4},
        {{{2, 3}, {3, 3}, {4, 3}}, 1, 4},
        {{{1, 3}, {2, 3}, {3, 3}, {4, 3}}, 2, 6},
    };
    int n = 1;
    for (const Step& step : steps) {
        Drag(step.drag);
        Shot next = WaitFor("guide" + std::to_string(n++), [&](const Shot& s) {
            for (int c = step.nextFirst; c <= step.nextLast; ++c) {
                if (!IsDot(s, c, 3)) {
                    return false;
                }
            }
            return !IsDot(s, 0, 0);
        });
        for (int c = step.nextFirst; c <= step.nextLast; ++c) {
            ASSERT_TRUE(IsDot(next, c, 3))
                << "guided board lacks cell (" << c << ", 3) in " << next.Path();
        }
    }
    Drag({{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}});
    Shot game = WaitFor("game", FullBoard);
    ASSERT_TRUE(FullBoard(game)) << "the real game's board is not full in " << game.Path();
    // The guide's instruction gave way to the score.
    EXPECT_GT(game.Changed(guide, kScoreLabel), 300) << game.Path();

    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    nlohmann::json kept = KeptGame();
    EXPECT_EQ(kept["guideStep"], 4);
    EXPECT_EQ(kept["score"], 18);
    EXPECT_EQ(kept["status"], "RUN");
    EXPECT_EQ(kept["board"]["levels"][6 * kRows + 0], 3);  // the guide's 16
}

TEST_F(WindowPlay, DraggingAcrossAPairMergesItAndScores) {
    ASSERT_NO_FATAL_FAILURE(FinishGuideBefore());
    // A board whose only moves are the pair at the bottom of column 3 (levels 18) and a spare.
    std::vector<int> levels = WithSparePair(DistinctLevels());
    levels[3 * kRows + 1] = levels[3 * kRows + 0];
    ASSERT_NO_FATAL_FAILURE(LaunchPlaying(Board(levels)));
    Shot before = WaitFor("board", FullBoard);
    ASSERT_TRUE(FullBoard(before)) << before.Path();
    ASSERT_LT(before.Mean(DotPatch(3, 0)).Distance(before.Mean(DotPatch(3, 1))), 12)
        << "the pair does not look alike in " << before.Path();

    Drag({{3, 1}, {3, 0}});
    Shot after = WaitFor("merged", [&](const Shot& s) {
        return s.Changed(before, kScoreLabel) > 200 && FullBoard(s);
    });
    EXPECT_GT(after.Changed(before, kScoreLabel), 200)
        << "the score did not change in " << after.Path();
    // The merged dot, one level up, looks different where the pair's lower dot was.
    EXPECT_GT(after.Mean(DotPatch(3, 0)).Distance(before.Mean(DotPatch(3, 0))), 20) << after.Path();

    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    nlohmann::json kept = KeptGame();
    // Two dots of 2^19 make 2^20, added to the guide's 18.
    EXPECT_EQ(kept["score"], 18 + (int64_t{1} << 20));
    EXPECT_EQ(kept["board"]["levels"][3 * kRows + 0], 19);
}

// The same game drawn by OpenGL, chosen through SDL's setting: presents that wait for vsync
// (or, where the driver only claims it, the sleep that takes over) must keep the clock true.
class WindowPlayOpenGl : public WindowPlay {
protected:
    void SetUp() override {
        WindowPlay::SetUp();
        windowEnv_ = {"SDL_RENDER_DRIVER=opengl"};
        stats_ = (root_ / "stats.json").string();
    }
};

TEST_F(WindowPlay, EscapePausesTheGameAndResumeGoesOn) {
    PauseAndResume();
}

TEST_F(WindowPlayOpenGl, EscapePausesTheGameAndResumeGoesOn) {
    ASSERT_NO_FATAL_FAILURE(PauseAndResume());
    std::ifstream in(stats_);
    ASSERT_TRUE(in) << "the game wrote no statistics";
    nlohmann::json stats = nlohmann::json::parse(in);
    EXPECT_EQ(stats["renderer"], "opengl");
}

void WindowPlay::PauseAndResume() {
    ASSERT_NO_FATAL_FAILURE(FinishGuideBefore());
    // The clock in a look at the kept game, before and after, on real time (no script).
    const char* look = "frames 30\nclick MenuPanel.OnStart\nframes 40\ndump\n";
    double before = Kept(look)["time"].get<double>();
    ASSERT_NO_FATAL_FAILURE(Launch());
    WaitFor("menu", [](const Shot& s) { return Near(s.Mean(kPlayButton), kPrimary); });
    Click(kPlayButton);
    auto startedAt = std::chrono::steady_clock::now();
    Shot playing = WaitFor("playing", FullBoard);
    ASSERT_TRUE(FullBoard(playing)) << playing.Path();
    std::this_thread::sleep_for(Millis(500));

    ASSERT_TRUE(display_.Key(window_, "Escape"));
    auto pausedAt = std::chrono::steady_clock::now();
    Shot paused = WaitFor("paused", [&](const Shot& s) {
        return Near(s.Mean(kResumeButton), kGreen) &&
               s.Mean(kEdge).Brightness() < playing.Mean(kEdge).Brightness() - 40;
    });
    ASSERT_TRUE(Near(paused.Mean(kResumeButton), kGreen))
        << "no Resume button: " << e2e::Describe(paused.Mean(kResumeButton)) << " in "
        << paused.Path();
    EXPECT_LT(paused.Mean(kEdge).Brightness(), playing.Mean(kEdge).Brightness() - 40)
        << "the game is not dimmed behind the pause card in " << paused.Path();
    // A while paused, which the game's clock must not count.
    std::this_thread::sleep_for(Millis(2500));

    Click(kResumeButton);
    auto resumedAt = std::chrono::steady_clock::now();
    Shot resumed = WaitFor("resumed", [&](const Shot& s) {
        return !Near(s.Mean(kResumeButton), kGreen) && FullBoard(s) &&
               std::abs(s.Mean(kEdge).Brightness() - playing.Mean(kEdge).Brightness()) < 15;
    });
    ASSERT_FALSE(Near(resumed.Mean(kResumeButton), kGreen)) << resumed.Path();
    ASSERT_TRUE(FullBoard(resumed)) << resumed.Path();
    // And runs again.
    Shot later = WaitFor(
        "clock-runs", [&](const Shot& s) { return s.Changed(resumed, kTimeLabel) > 20; },
        Millis(3000));
    EXPECT_GT(later.Changed(resumed, kTimeLabel), 20) << "the clock stands in " << later.Path();
    auto closedAt = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(CloseWindow());

    // The time kept grew by the time in play, less the pause: a little less, since the clock
    // starts and resumes only once the screens have come in and gone (well under a second and a
    // half); more would be the pause counted.
    nlohmann::json after = Kept(look);
    EXPECT_EQ(after["status"], "RUN");
    auto seconds = [](auto d) { return std::chrono::duration<double>(d).count(); };
    double played = after["time"].get<double>() - before;
    double pause = seconds(resumedAt - pausedAt);
    double expected = seconds(closedAt - startedAt) - pause;
    EXPECT_GT(played, expected - 1.5) << "the clock lost time";
    EXPECT_LT(played, expected + 0.5)
        << "the clock ran for " << played << " s of " << seconds(closedAt - startedAt)
        << " s with a " << pause << " s pause";
}

TEST_F(WindowPlay, ClosingTheWindowKeepsTheGameForTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(FinishGuideBefore());
    std::vector<int> levels = WithSparePair(DistinctLevels());
    levels[5 * kRows + 3] = levels[5 * kRows + 2];
    ASSERT_NO_FATAL_FAILURE(LaunchPlaying(Board(levels)));
    Shot before = WaitFor("board", FullBoard);
    ASSERT_TRUE(FullBoard(before)) << before.Path();
    Drag({{5, 2}, {5, 3}});
    WaitFor("merged", [&](const Shot& s) { return s.Changed(before, kScoreLabel) > 200; });
    // The refill settles; then this is what the player leaves.
    std::this_thread::sleep_for(Millis(1500));
    Shot left = Look("left");
    ASSERT_TRUE(FullBoard(left)) << left.Path();
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    nlohmann::json kept = KeptGame();
    EXPECT_EQ(kept["score"], 18 + (int64_t{1} << 34));

    // The next start, without a script: the menu, Play, and the same game.
    ASSERT_NO_FATAL_FAILURE(Launch());
    WaitFor("menu", [](const Shot& s) { return Near(s.Mean(kPlayButton), kPrimary); });
    Click(kPlayButton);
    Shot back = WaitFor("back", [&](const Shot& s) {
        return FullBoard(s) && s.Changed(left, kBoard) < kBoard.w * kBoard.h / 50;
    });
    EXPECT_LT(back.Changed(left, kBoard), kBoard.w * kBoard.h / 50)
        << "another board than " << left.Path() << " in " << back.Path();
    EXPECT_LT(back.Changed(left, kScoreLabel), 30)
        << "another score than in " << left.Path() << " in " << back.Path();
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    nlohmann::json again = KeptGame();
    EXPECT_EQ(again["board"]["levels"], kept["board"]["levels"]);
    EXPECT_EQ(again["score"], kept["score"]);
}

TEST_F(WindowPlay, ALostGameEndsOnTheResultScreenWithTheRecord) {
    ASSERT_NO_FATAL_FAILURE(FinishGuideBefore());
    ASSERT_NO_FATAL_FAILURE(LaunchPlaying(Board(DistinctLevels())));
    Shot offer =
        WaitFor("revive-offer", [](const Shot& s) { return Near(s.Mean(kReviveButton), kGreen); });
    ASSERT_TRUE(Near(offer.Mean(kReviveButton), kGreen))
        << "no revive offer: " << e2e::Describe(offer.Mean(kReviveButton)) << " in "
        << offer.Path();

    Click(kNoThanks);
    // The first result asks for a rating over the result screen, once; not now.
    Shot rating = WaitFor("rating", [](const Shot& s) {
        return Near(s.Mean(kNotNow), kPaper) && Near(s.Mean(kPlayAgainButton), kPaper) &&
               s.Mean(kEdge).Brightness() < 200;
    });
    ASSERT_TRUE(Near(rating.Mean(kPlayAgainButton), kPaper))
        << "no rating prompt in " << rating.Path();
    Click(kNotNow);
    // Until the prompt has faded out entirely: the button's own green, the figures dark.
    Shot result = WaitFor("result", [](const Shot& s) {
        return s.Mean(kPlayAgainButton).Distance(kGreen) < 12 && DarkFigures(s, kPassScore);
    });
    ASSERT_TRUE(Near(result.Mean(kPlayAgainButton), kGreen))
        << "no Play again button: " << e2e::Describe(result.Mean(kPlayAgainButton)) << " in "
        << result.Path();
    // The title in bright letters, the final score in large dark figures.
    EXPECT_GT(result.Count(kPassTitle, [](const Rgb& c) { return c.Vividness() > 120; }), 1000)
        << result.Path();
    EXPECT_TRUE(DarkFigures(result, kPassScore)) << result.Path();
    EXPECT_FALSE(FullBoard(result)) << "the board still shows in " << result.Path();

    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    nlohmann::json menu = Kept("frames 10\ndump\n");
    EXPECT_EQ(menu["best"], 18);
    // The lost game is over: Play starts a new one.
    nlohmann::json next = KeptGame();
    EXPECT_EQ(next["score"], 0);
    EXPECT_EQ(next["status"], "RUN");
}

}  // namespace
