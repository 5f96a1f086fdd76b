/*
 * Starts the game binary as a child process, waits for it and reads the host log it wrote, one
 * JSON object per line. Running it twice with the same arguments and log path shows both the order
 * of the first host calls and that the log is extended rather than replaced.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/ServiceFixture.h"

namespace {

// Runs the game binary with `args`; its exit status.
int RunGame(std::vector<std::string> args) {
    args.insert(args.begin(), MERROW_BINARY);
    pid_t pid = fork();
    if (pid == 0) {
        // These pointers refer into the strings of args, which must stay unchanged until execv;
        // the list has to end with a null pointer.
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        execv(MERROW_BINARY, argv.data());
        // Reached only if execv fails. _exit skips the exit handlers and buffers copied from the
        // test process.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<nlohmann::json> LogLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

class AppHostLogTest : public ServiceFixture {};

// The host log of a real run: the language is asked before the host is initialised, and each
// run appends to the log.
TEST_F(AppHostLogTest, AHeadlessAndroidRunAsksTheLanguageThenInitialisesTheHost) {
    std::string dir = TempDir();
    std::string hostLog = dir + "/host.txt";
    std::vector<std::string> args = {"--headless", "--platform", "android",    "--lang",
                                     "fr_FR",      "--host-log", hostLog,      "--frames",
                                     "10",         "--data-dir", dir + "/data"};
    ASSERT_EQ(RunGame(args), 0);
    std::vector<nlohmann::json> lines = LogLines(hostLog);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], nlohmann::json::parse(
                            R"({"bridge":"native","code":119,"payload":"","answer":"fr_FR"})"));
    EXPECT_EQ(lines[1]["bridge"], "native");
    EXPECT_EQ(lines[1]["code"], 100);

    ASSERT_EQ(RunGame(args), 0);
    std::vector<nlohmann::json> again = LogLines(hostLog);
    // An equal run adds equally many lines, so the second run's first entry is at index
    // lines.size().
    ASSERT_EQ(again.size(), 2 * lines.size());
    EXPECT_EQ(again[lines.size()]["code"], 119);
}

}  // namespace
