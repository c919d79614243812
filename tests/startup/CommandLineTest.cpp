/*
 * Checks how the command line is turned into one action, and the texts printed for version and
 * usage. A table of argument lists is run through ParseCommandLine, with the program name put in
 * front of each.
 */
#include "startup/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace iw {
namespace {

struct Case {
    std::vector<const char*> args; // after the program name
    CommandLineAction action;
};

TEST(ParseCommandLine, OnlyNoArgumentsHelpAndVersionAreKnown)
{
    const std::vector<Case> cases {
        { {}, CommandLineAction::run },
        { { "--help" }, CommandLineAction::help },
        { { "--version" }, CommandLineAction::version },
        { { "-h" }, CommandLineAction::error },
        { { "--HELP" }, CommandLineAction::error },
        { { "--help", "--version" }, CommandLineAction::error },
        { { "board.qwk" }, CommandLineAction::error },
        { { "" }, CommandLineAction::error },
        { { "--version", "x" }, CommandLineAction::error },
    };
    for (const Case& c : cases) {
        // The array ends without a null pointer, so argc is the only bound the parser is given.
        std::vector<const char*> argv { "inkwagon" };
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(ParseCommandLine(static_cast<int>(argv.size()), argv.data()), c.action)
            << (c.args.empty() ? "(none)" : c.args[0]);
    }
    // A count of 0 comes with no array at all, so argv must not be read before the count is
    // checked.
    EXPECT_EQ(ParseCommandLine(0, nullptr), CommandLineAction::run);
}

TEST(CommandLineTexts, VersionAndUsage)
{
    EXPECT_EQ(VersionText(), "Inkwagon 1.09\n");
    const std::string usage = UsageText("inkwagon");
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(usage.rfind("Usage: inkwagon [--help | --version]\n", 0), 0u);
    EXPECT_EQ(usage.back(), '\n');
}

} // namespace
} // namespace iw
