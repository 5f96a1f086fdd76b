// The simulator's command line: a typo or an unknown parameter is an error that names it,
// never a run with other settings than asked.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimCommandLine.h"

namespace {

// One rejected command line: args holds the tokens handed to Parse, and mentions is a piece of
// text that the error message must contain.
struct BadCase {
    std::vector<std::string> args;
    std::string mentions;
};

TEST(SimCommandLine, RejectsWhatItCannotRunWithOneLineThatNamesIt) {
    const BadCase cases[] = {
        {{"--set", "bogus=1"}, "bogus"},
        {{"--set", "gameExtraLevel=abc"}, "abc"},
        {{"--set", "gameExtraLevel"}, "NAME=VALUE"},
        {{"--set", "=1"}, "NAME=VALUE"},
        {{"--bot", "smart"}, "smart"},
        {{"--games", "0"}, "--games"},
        {{"--games", "12x"}, "12x"},
        {{"--seed", "99999999999"}, "--seed"},
        {{"--jobs", "65"}, "--jobs"},
        {{"--helps", "some"}, "some"},
        {{"--csv"}, "needs a value"},
        {{"--frobnicate"}, "--frobnicate"},
    };
    for (const BadCase& c : cases) {
        // Settings, flag and message are made anew for each case, so a message left by one case
        // cannot satisfy the next.
        SimSettings settings;
        bool help = false;
        std::string error;
        // Printing args[0] on failure needs every case to hold at least one token, as the shortest
        // ones here do.
        EXPECT_FALSE(SimCommandLine::Parse(c.args, settings, help, error)) << c.args[0];
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(SimCommandLine, TakesEveryOptionItDocuments) {
    SimSettings s;
    // Starts as true so that the check below proves Parse clears the flag itself.
    bool help = true;
    std::string error;
    ASSERT_TRUE(SimCommandLine::Parse(
        {"--games", "12", "--seed", "-5", "--bot", "lookahead", "--helps", "all", "--set",
         "gameExtraLevel=1", "--jobs", "3", "--csv", "a.csv", "--plot", "b.png"},
        s, help, error))
        << error;
    EXPECT_FALSE(help);
    EXPECT_EQ(s.games, 12);
    EXPECT_EQ(s.seed, -5);
    EXPECT_EQ(s.bot, Bot::Kind::Lookahead);
    EXPECT_TRUE(s.helps);
    // Fatal on a wrong count, because params[0] is read next; "gameExtraLevel=1" must arrive split
    // at the equals sign, with the value still text.
    ASSERT_EQ(s.params.size(), 1u);
    EXPECT_EQ(s.params[0].name, "gameExtraLevel");
    EXPECT_EQ(s.params[0].value, "1");
    EXPECT_EQ(s.jobs, 3);
    EXPECT_EQ(s.csv, "a.csv");
    EXPECT_EQ(s.plot, "b.png");
}

}  // namespace
