// What --script accepts: a regular file within the limits of a line and of the whole script;
// a folder, a device or a pipe is refused at once with a reason, and nothing is read past a limit.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "app/ScriptFile.h"
#include "crash/ChildProcess.h"
#include "support/GameWorld.h"

namespace {

TEST(ScriptFile, ARegularFileWithinTheLimitsIsReadWhole) {
    test::TempFolder folder;
    std::string path = folder.Path() + "/play.txt";
    std::ofstream(path, std::ios::binary) << "frames 2\r\n# a comment\ndump";
    std::string text, error;
    ASSERT_TRUE(app::ReadScriptFile(path, text, error)) << error;
    EXPECT_EQ(text, "frames 2\r\n# a comment\ndump");
}

TEST(ScriptFile, WhatIsNotAScriptWithinTheLimitsIsRefusedWithItsReason) {
    test::TempFolder folder;
    const std::string dir = folder.Path();
    std::ofstream(dir + "/long-line.txt") << "frames 1\n" << std::string(101, 'x') << "\n";
    std::ofstream(dir + "/long-script.txt") << std::string(300, '\n');
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {dir, "is a folder"},
        {"/dev/zero", "not a regular file"},
        {dir + "/pipe", "not a regular file"},
        {dir + "/missing.txt", "cannot read the script"},
        {dir + "/long-line.txt", "line 2 is longer than 100 bytes"},
        {dir + "/long-script.txt", "longer than 200 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string text, error;
        EXPECT_FALSE(
            app::ReadScriptFile(c.path, text, error, {.lineBytes = 100, .totalBytes = 200}));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
    }
}

// The program itself: a script that is a folder or a pipe stops the run with exit code 2.
TEST(ScriptFile, TheProgramRefusesAFolderOrAPipeAsItsScript) {
    test::TempFolder folder;
    const std::string dir = folder.Path();
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    for (const std::string& script : {dir, dir + "/pipe"}) {
        SCOPED_TRACE(script);
        ChildProcess p(
            {MERROW_BINARY, "--headless", "--data-dir", dir + "/data", "--script", script},
            dir + "/out.txt", dir + "/err.txt");
        ASSERT_TRUE(p.Wait(std::chrono::milliseconds(30000))) << "the run waited on its script";
        EXPECT_TRUE(p.ExitedWith(2)) << p.RawStatus();
        std::ifstream err(dir + "/err.txt");
        std::string line;
        bool said = false;
        while (std::getline(err, line)) {
            said =
                said || (line.rfind("merrow: ", 0) == 0 && line.find(script) != std::string::npos);
        }
        EXPECT_TRUE(said) << "no line names the script";
    }
}

}  // namespace
