// What the hidden panels need is made ahead, a little a frame, so that the first showing of a
// panel (the pause, the revive offer, the rating) makes no picture and renders no text in its
// own frames, and what it shows is the same as when made on the spot.

#include <gtest/gtest.h>

#include "Boards.h"
#include "engine/sdl/SdlRenderer.h"
#include "support/GameWorld.h"

namespace {

// Steps and draws as a window does, with the preparing between frames; returns the frames it
// took to have everything ready.
int PrepareWhilePlaying(test::GameWorld& w, engine::sdl::SdlRenderer& r) {
    engine::Engine& e = w.Engine();
    for (int frame = 1; frame <= 600; ++frame) {
        e.Frame(1 / 60.0f, &r);
        if (e.PrepareAhead(r, 0.003)) {
            return frame;
        }
    }
    return -1;
}

TEST(PrepareAhead, FirstShowingsMakeNothingNew) {
    test::GameWorld w({.width = 540, .height = 960});
    w.Run(
        "frames 40\nclick MenuPanel.OnStart\nseconds 1.4\n"
        "drag 3 4 3 3\nseconds 1.2\ndrag 2 3 3 3 4 3\nseconds 1.2\ndrag 1 3 2 3 3 3 4 3\n"
        "seconds 1.2\ndrag 2 3 3 3 4 3 5 3 6 3\nseconds 1.5\n");
    engine::sdl::SdlRenderer& r = w.Game().Renderer();
    int frames = PrepareWhilePlaying(w, r);
    ASSERT_GT(frames, 0) << "never ready";
    EXPECT_FALSE(r.PreparingPictures());

    engine::Engine& e = w.Engine();
    auto drawFrames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            e.Frame(1 / 60.0f, &r);
        }
    };
    struct Opening {
        const char* what;
        std::string before;  // drawn, so what it shows is made before counting
        std::string show;
    };
    const Opening openings[] = {
        {"pause", "", "click GamePanel.OnPause\n"},
        {"settings", "seconds 0.6\n", "click PausePanel.OnSetting\n"},
        {"back to the game", "seconds 0.8\nclick SettingPanel.OnClose\nseconds 0.8\n",
         "click PausePanel.OnResume\n"},
        {"revive offer", test::BoardCommand(test::NoMoveBoard(false)), "seconds 2.6\n"},
    };
    for (const Opening& o : openings) {
        SCOPED_TRACE(o.what);
        w.Run(o.before);
        drawFrames(20);
        int64_t textures = r.TexturesMade();
        int64_t labels = r.LabelRenders();
        w.Run(o.show);
        drawFrames(30);
        EXPECT_EQ(r.TexturesMade(), textures);
        // Texts that count (the score, the revive's seconds) are rendered as they change.
        EXPECT_LE(r.LabelRenders() - labels, 4);
    }
}

}  // namespace
