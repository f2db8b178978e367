// The one reading of a command line that every program shares: its table of
// options, and the one reading of a number in it.
#include "frontends/common/option_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/common/whole_number.h"

namespace {

using frontend::OptionRow;
using frontend::OptionTable;

TEST(WholeNumber, DigitsAloneAreANumber) {
    struct Case {
        const char* text;
        long long value;  // -1: refused
    };
    // The limit is eighteen digits: eighteen nines are read and the next number up is refused,
    // though a long long could hold it. Leading zeros are allowed. Signs, spaces and digits
    // outside ASCII are not.
    const Case cases[] = {
        {"0", 0},
        {"5", 5},
        {"007", 7},
        {"2414", 2414},
        {"999999999999999999", 999999999999999999},
        {"", -1},
        {" 5", -1},
        {"5 ", -1},
        {"+5", -1},
        {"-0", -1},
        {"5x", -1},
        {"0x10", -1},
        {"1e3", -1},
        {"٣", -1},
        {"1000000000000000000", -1},
    };
    // -1 can mark a refusal because no accepted text gives a negative number.
    for (const Case& c : cases) {
        const auto value = frontend::wholeNumber(c.text);
        if (c.value < 0) {
            EXPECT_FALSE(value) << '"' << c.text << '"';
        } else {
            // An empty optional is unequal to any number, so a wrongly refused text fails here
            // too.
            EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        }
    }
}

// A small program: a file, a repeatable key, a switch with an older spelling.
struct Program {
    std::string file;
    std::vector<std::string> keys;
    int colours = 0;
    // The handlers added below capture this, so a Program has to stay where it was built; a copy's
    // table would still write to the first object.
    OptionTable table{"prog", "[options]", "Does things."};

    Program() {
        // A handler returns true to accept the value; to refuse it, it fills in the error and
        // returns false.
        table.add({"--file", "FILE", "the file", [this](const std::string& value, std::string&) {
                       file = value;
                       return true;
                   }});
        // The closing true lets the option be given more than once. The newline in the text starts
        // a second help line, set under the first.
        table.add({"--key", "K", "a key\n(repeatable)",
                   [this](const std::string& value, std::string& error) {
                       if (value == "bad") {
                           error = "--key wants a good key";
                           return false;
                       }
                       keys.push_back(value);
                       return true;
                   },
                   true});
        // Goes above the rows that come after it, so the order of these calls is the order of the
        // help.
        table.heading("More:");
        // The empty value name makes this a switch. The list at the end holds older spellings,
        // which are accepted but appear neither in the help nor in names().
        table.add({"--many-colours-at-once",
                   "",
                   "colours",
                   [this](const std::string&, std::string&) {
                       ++colours;
                       return true;
                   },
                   false,
                   {"--many-colors-at-once"}});
    }

    // The arguments start with the first option, without the program's name in front.
    OptionTable::Result read(std::vector<const char*> args) {
        return table.read(static_cast<int>(args.size()), args.data());
    }
};

TEST(OptionTable, ValuesComeAfterASpaceOrAnEqualsSign) {
    Program program;
    // Only the first equals sign splits, so "--file=a=b" gives "a=b". Joined by the sign, a value
    // may look like an option, as "--file" does here; after a space it would be refused as a
    // missing value.
    const auto result = program.read({"--file=a=b", "--key", "x", "--key=--file", "--key", "y"});
    ASSERT_EQ(result.outcome, OptionTable::Outcome::Run) << result.error;
    EXPECT_EQ(program.file, "a=b");
    EXPECT_EQ(program.keys, (std::vector<std::string>{"x", "--file", "y"}));
}

TEST(OptionTable, AnOlderSpellingIsTheSameOption) {
    Program program;
    // Both spellings run the same handler. The second use is accepted although the row is not
    // marked repeatable, unlike a second --file.
    EXPECT_EQ(program.read({"--many-colors-at-once", "--many-colours-at-once"}).outcome,
              OptionTable::Outcome::Run);
    EXPECT_EQ(program.colours, 2) << "a switch given again does no harm";
}

TEST(OptionTable, MistakesAreNamed) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    // The last case holds two mistakes, a bad key and then a repeated --file; the one met first is
    // reported.
    const Case cases[] = {
        {{"--file", "a", "--file", "b"}, "--file is given twice; give it once"},
        {{"--file", "--key", "x"}, "--file needs FILE"},
        {{"--file="}, "--file needs FILE, not an empty one"},
        {{"--key", "bad"}, "--key wants a good key"},
        {{"--fil", "a"}, "unknown option --fil (did you mean --file?)"},
        {{"--colour"}, "unknown option --colour"},
        {{"-x"}, "unknown option -x"},
        {{"a.gif"}, "unexpected argument \"a.gif\""},
        {{"--many-colours-at-once=2"}, "--many-colours-at-once takes no value"},
        {{"--key", "bad", "--file", "a", "--file", "b"}, "--key wants a good key"},
    };
    for (const Case& c : cases) {
        // A new program for each case, so that no value read in one case can affect the next.
        Program program;
        const auto result = program.read(c.args);
        EXPECT_EQ(result.outcome, OptionTable::Outcome::Error) << c.error;
        // Only the start is compared, so a message may go on after the expected words; the next
        // check keeps it to one line.
        EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << result.error;
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
    }
}

TEST(OptionTable, HelpListsEveryRowInItsPlace) {
    Program program;
    // The texts line up at column 15, set by "  --file FILE" and two spaces. A name too long for
    // that puts its text on the next line. --help and --version come from the table itself, after
    // the program's own rows.
    EXPECT_EQ(program.table.helpText(),
              "usage: prog [options]\n"
              "Does things.\n"
              "\n"
              "  --file FILE  the file\n"
              "  --key K      a key\n"
              "               (repeatable)\n"
              "\n"
              "More:\n"
              "  --many-colours-at-once\n"
              "               colours\n"
              "  --help       show this help\n"
              "  --version    show the version\n");
    EXPECT_EQ(program.table.names(),
              (std::vector<std::string>{"--file", "--key", "--many-colours-at-once", "--help",
                                        "--version"}));
}

}  // namespace
