// How a script's text splits into commands: lines at line feeds (a CR before one dropped), words
// at any white space, a comment after the words, and the line numbers errors name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ScriptRunner.h"

namespace {

TEST(ScriptParse, LinesAndWordsSplitAtAnyWhiteSpace) {
    std::vector<app::ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(
        app::ParseScript("frames 2\r\n\n# a comment\n\t drag\t0 1\v1  1 # on\n"
                         "callback native 4,true # kept\fwhole\nquit",
                         commands, error))
        << error;
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0].line, 1);
    EXPECT_EQ(commands[0].args, std::vector<std::string>{"2"});
    EXPECT_EQ(commands[1].line, 4);
    EXPECT_EQ(commands[1].name, "drag");
    EXPECT_EQ(commands[1].args, (std::vector<std::string>{"0", "1", "1", "1"}));
    EXPECT_EQ(commands[2].line, 5);
    // For callback the '#' does not start a comment, because the payload may contain one. The form
    // feed separates two words here, yet stays in place in rest.
    EXPECT_EQ(commands[2].args,
              (std::vector<std::string>{"native", "4,true", "#", "kept", "whole"}));
    EXPECT_EQ(commands[2].rest, "4,true # kept\fwhole") << "the text after the bridge, whole";
    EXPECT_EQ(commands[3].line, 6) << "a last line without its line break";
    EXPECT_EQ(commands[3].name, "quit");
}

TEST(ScriptParse, ErrorsNameTheLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"frames 1\n\nfly 2", "3: unknown command 'fly'"},
        {"frames\n", "1: wrong number of arguments for 'frames'"},
        {"frames 1\nframes x2", "2: 'x2' is not a number"},
        {"\v\n", "1: unknown command ''"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<app::ScriptCommand> commands;
        std::string error;
        EXPECT_FALSE(app::ParseScript(c.text, commands, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
