// The sound device opens in the background: clips asked for before and after it is ready get
// their handles at once and play once it is; a device that cannot open leaves the game silent.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlSystem.h"

namespace {

std::string Clip(const char* name) {
    return std::string(MERROW_BUILD_DIR) + "/music/" + name + ".wav";
}

TEST(SdlAudio, OpensInTheBackgroundAndKeepsEveryClipsHandle) {
    struct Case {
        const char* driver;
        bool opens;
    };
    for (const Case& c : {Case{"dummy", true}, Case{"no-such-driver", false}}) {
        SCOPED_TRACE(c.driver);
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        engine::sdl::SdlSystem sdl(false);
        ASSERT_TRUE(sdl.Ok());
        auto audio = engine::sdl::SdlAudio::Open();
        EXPECT_EQ(audio->Load(Clip("btn")), 0);
        EXPECT_EQ(audio->Load(Clip("p1")), 1);
        // Asked for before the device is open: not played, and no harm.
        audio->Play(0);
        audio->Start();
        EXPECT_EQ(audio->WaitUntilOpen(), c.opens);
        EXPECT_EQ(audio->Load(Clip("p2")), 2);
        EXPECT_EQ(audio->Load("/no/such/clip.wav"), 3);
        for (int handle : {0, 1, 2, 3, -1, 99}) {
            audio->Play(handle);
        }
        audio.reset();
        unsetenv("SDL_AUDIODRIVER");
    }
}

}  // namespace
