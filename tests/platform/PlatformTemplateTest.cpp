// The template of a new platform's setup, built in place of the build's own: the game runs on
// its stubs headless (store, host, sound and the off-screen renderer), and a run in a window
// stops at the start, having said each piece that is not available.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/App.h"
#include "app/PlatformSetup.h"
#include "support/BoardWorld.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

class PlatformTemplate : public testing::Test {
protected:
    PlatformTemplate() {
        ResetGameStatics();
        std::string pattern = (fs::temp_directory_path() / "merrow-platform-XXXXXX").string();
        dir = mkdtemp(pattern.data()) ? pattern : "";
        options.dataDir = dir;
    }
    ~PlatformTemplate() override {
        ResetGameStatics();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The exit code of a run on the template, with what it wrote to standard error.
    int Run(std::string& err) {
        testing::internal::CaptureStderr();
        int code = app::App(options, app::MakePlatformSetup()).Run();
        err = testing::internal::GetCapturedStderr();
        return code;
    }

    std::string dir;
    app::Options options;
};

TEST_F(PlatformTemplate, RunsTheGameHeadlessOnItsStubs) {
    options.headless = true;
    options.frames = 120;
    options.screenshot = dir + "/shot.png";
    std::string err;
    EXPECT_EQ(Run(err), 0) << err;
    EXPECT_GT(fs::file_size(options.screenshot), 0u) << err;
    EXPECT_THAT(err, HasSubstr("a preference store is not available here"));
    EXPECT_THAT(err, HasSubstr("the platform's services are not available here"));
}

TEST_F(PlatformTemplate, AWindowedRunSaysWhatIsMissingAndStops) {
    // SDL's own stand-in display: the template's window is what fails, not the machine's.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string err;
    int code = Run(err);
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(code, 1);
    for (const char* missing :
         {"a preference store is not available here",
          "the platform's services are not available here", "sound is not available here",
          "a message box is not available here", "a window is not available here"}) {
        EXPECT_THAT(err, HasSubstr(missing));
    }
}

}  // namespace
