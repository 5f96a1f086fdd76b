// What --script accepts: a regular file within the limits of a line and of the whole script;
// a folder, a device or a pipe is refused at once with a reason, and nothing is read past a limit.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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

        // Read a line at a time, the same script stops with the same reason.
        app::ScriptFile file;
        error.clear();
        if (file.Open(c.path, error, {.lineBytes = 100, .totalBytes = 200})) {
            std::string line;
            while (file.NextLine(line, error)) {
            }
        }
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
    }
}

// Line by line: every line as written (a last one without a line break too), numbered, and the
// same lines again after going back to the start.
TEST(ScriptFile, ReadsLineByLineAndAgainFromTheStart) {
    test::TempFolder folder;
    std::string path = folder.Path() + "/play.txt";
    std::string longLine(70000, 'x');
    std::ofstream(path, std::ios::binary) << "frames 2\r\n\n# a comment\n" << longLine << "\ndump";
    const std::vector<std::string> expected = {"frames 2\r", "", "# a comment", longLine, "dump"};
    app::ScriptFile file;
    std::string error;
    ASSERT_TRUE(file.Open(path, error, {.lineBytes = 80000})) << error;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        std::vector<std::string> lines;
        std::string line;
        while (file.NextLine(line, error)) {
            lines.push_back(line);
            EXPECT_EQ(file.LineNumber(), static_cast<int>(lines.size()));
        }
        EXPECT_EQ(error, "");
        EXPECT_EQ(lines, expected);
        ASSERT_TRUE(file.Rewind(error)) << error;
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

// A long script is run a line at a time: its memory is that of a short one, not of every
// command held at once.
TEST(ScriptFile, ALongScriptTakesNoMoreMemoryThanAShortOne) {
    test::TempFolder folder;
    const std::string dir = folder.Path();
    auto peakKiB = [&](const std::string& name, size_t lines) {
        std::string path = dir + "/" + name + ".txt";
        {
            std::ofstream out(path, std::ios::binary);
            std::string block;
            for (int i = 0; i < 4096; ++i) {
                block += "frames 0\n";
            }
            for (size_t i = 0; i < lines / 4096; ++i) {
                out << block;
            }
            out << "quit\n";
        }
        // The address sanitizer holds freed memory back from reuse (its quarantine, 256 MiB),
        // which a run of many short-lived lines fills and keeps resident: without it the peak
        // is the program's own. A build without the sanitizer ignores the setting.
        std::string asan = "quarantine_size_mb=0";
        if (const char* given = std::getenv("ASAN_OPTIONS")) {
            asan = std::string(given) + ":" + asan;
        }
        ChildProcess p({MERROW_BINARY, "--headless", "--data-dir", dir + "/data", "--script", path,
                        "--stats", dir + "/" + name + ".json"},
                       dir + "/out.txt", dir + "/err.txt",
                       [&asan] { setenv("ASAN_OPTIONS", asan.c_str(), 1); });
        EXPECT_TRUE(p.Wait(std::chrono::milliseconds(120000)));
        EXPECT_TRUE(p.ExitedWith(0)) << p.RawStatus();
        std::ifstream in(dir + "/" + name + ".json");
        nlohmann::json stats = nlohmann::json::parse(in, nullptr, false);
        return stats.is_object() ? stats["peakResidentKiB"].get<int64_t>() : int64_t{0};
    };
    int64_t shortRun = peakKiB("short", 4096);
    // 16 MiB of script: every command held at once took about 300 MiB.
    int64_t longRun = peakKiB("long", 2 * 1024 * 1024);
    ASSERT_GT(shortRun, 0);
    EXPECT_LT(longRun, shortRun + 16 * 1024) << "KiB at the peak";
}

}  // namespace
