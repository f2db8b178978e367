/*
 * Holds a program's options as rows and uses them both to print the help and to read the command
 * line. Rows are added first, in the order the help lists them, with headings among them as rows
 * that have no name. read() then looks each argument up, finds its value and hands it to the row's
 * own handler. Help and version are not rows: they are matched separately and added to the help
 * and the suggestions.
 */
#include "frontends/common/option_table.h"

#include <algorithm>
#include <set>

namespace frontend {

namespace {

// Options whose name and value are wider than this have their help on the next line.
constexpr size_t WIDEST_LEFT = 20;

const char* const HELP_NAMES[] = {"--help", "-h"};
const char* const VERSION_NAME = "--version";

bool isHelp(const std::string& arg) {
    return std::find(std::begin(HELP_NAMES), std::end(HELP_NAMES), arg) != std::end(HELP_NAMES);
}

// Counts the single-letter insertions, removals and replacements that turn `a` into `b`, keeping
// one row of the usual table. `diagonal` saves the entry up and to the left before it is
// overwritten. "--scal" is 1 away from "--scale"; two swapped letters, as in "--sacle", count 2.
size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string leftOf(const OptionRow& row) {
    return "  " + row.name + (row.value.empty() ? "" : " " + row.value);
}

}  // namespace

OptionTable::OptionTable(std::string program, std::string usage, std::string summary)
    : program_(std::move(program)), usage_(std::move(usage)), summary_(std::move(summary)) {}

void OptionTable::add(OptionRow row) {
    rows_.push_back(std::move(row));
}

void OptionTable::heading(std::string text) {
    OptionRow row;
    row.help = std::move(text);
    rows_.push_back(std::move(row));
}

OptionRow* OptionTable::find(const std::string& name) {
    // The row belongs to this non-const table, so the const that rowOf() adds may be dropped. The
    // pointer holds until the next add() or heading(), which can move the rows.
    return const_cast<OptionRow*>(rowOf(name));
}

const OptionRow* OptionTable::rowOf(const std::string& name) const {
    for (const OptionRow& row : rows_) {
        // Headings have no name; without this test an empty argument would match one.
        if (!row.name.empty() &&
            (row.name == name ||
             std::find(row.aliases.begin(), row.aliases.end(), name) != row.aliases.end()))
            return &row;
    }
    return nullptr;
}

std::string OptionTable::usageLine() const {
    return "usage: " + program_ + " " + usage_;
}

std::vector<std::string> OptionTable::names() const {
    std::vector<std::string> names;
    for (const OptionRow& row : rows_) {
        if (!row.name.empty())
            names.push_back(row.name);
    }
    names.push_back(HELP_NAMES[0]);
    names.push_back(VERSION_NAME);
    return names;
}

std::string OptionTable::helpText() const {
    std::vector<OptionRow> rows = rows_;
    rows.push_back({HELP_NAMES[0], "", "show this help", nullptr, false, {}});
    rows.push_back({VERSION_NAME, "", "show the version", nullptr, false, {}});
    // The help column starts two spaces after the widest left part that fits WIDEST_LEFT. With
    // left parts of 12 and 25 characters it is 14, and the longer one puts its help on the next
    // line, indented by 14.
    size_t column = 0;
    for (const OptionRow& row : rows) {
        if (!row.name.empty() && leftOf(row).size() <= WIDEST_LEFT)
            column = std::max(column, leftOf(row).size());
    }
    column += 2;
    const std::string indent(column, ' ');
    std::string text = usageLine() + "\n" + summary_ + "\n\n";
    for (const OptionRow& row : rows) {
        if (row.name.empty()) {
            text += (&row == &rows.front() ? "" : "\n") + row.help + "\n";
            continue;
        }
        const std::string left = leftOf(row);
        text += left.size() + 2 > column ? left + "\n" + indent
                                         : left + std::string(column - left.size(), ' ');
        for (const char c : row.help)
            text += c == '\n' ? "\n" + indent : std::string(1, c);
        text += "\n";
    }
    if (!epilogue_.empty())
        text += "\n" + epilogue_;
    return text;
}

std::string OptionTable::suggestionFor(const std::string& unknown) const {
    std::string best;
    size_t bestDistance = 3;  // more than two edits away is no likely slip
    for (const std::string& name : names()) {
        const size_t distance = editDistance(unknown, name);
        // Strictly less, so that among equally close names the first in the table wins.
        if (distance < bestDistance) {
            best = name;
            bestDistance = distance;
        }
    }
    return best;
}

OptionTable::Result OptionTable::read(int argc, const char* const* argv) const {
    Result result;
    std::set<const OptionRow*> given;
    // Keeps only the first mistake; later ones are dropped.
    auto refuse = [&](std::string message) {
        if (result.outcome != Outcome::Error) {
            result.outcome = Outcome::Error;
            result.error = std::move(message);
        }
    };
    // Starts at 0, so `argv` must not include the program's name. After a mistake the loop goes on
    // only to look for a help or version request, which wins over the error.
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (isHelp(arg))
            return {Outcome::Help, ""};
        if (arg == VERSION_NAME)
            return {Outcome::Version, ""};
        if (result.outcome == Outcome::Error)
            continue;
        if (arg.size() < 2 || arg[0] != '-') {
            refuse("unexpected argument \"" + arg + "\" (every argument is an option)");
            continue;
        }
        // Only a double-dash argument is split at its first "=": "--a=b=c" gives "--a" and "b=c",
        // while "-a=b" is looked up whole.
        const size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        const std::string name = arg.substr(0, equals);
        const OptionRow* row = rowOf(name);
        if (!row) {
            const std::string suggestion = suggestionFor(name);
            refuse("unknown option " + name +
                   (suggestion.empty() ? "" : " (did you mean " + suggestion + "?)"));
            continue;
        }
        std::string value;
        if (row->value.empty()) {
            if (equals != std::string::npos) {
                refuse(name + " takes no value");
                continue;
            }
        } else if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < argc && !rowOf(argv[i + 1]) && !isHelp(argv[i + 1]) &&
                   std::string(argv[i + 1]) != VERSION_NAME) {
            value = argv[++i];
        } else {
            refuse(name + " needs " + row->value);
            continue;
        }
        if (!row->value.empty() && value.empty()) {
            refuse(name + " needs " + row->value + ", not an empty one");
            continue;
        }
        // The row is remembered, not the name typed, so an option and its alias count as the same
        // one. Options without a value may be repeated freely.
        if (!row->value.empty() && !row->repeats && !given.insert(row).second) {
            refuse(row->name + " is given twice; give it once");
            continue;
        }
        std::string error;
        // Handlers run as their options are reached, so those before a mistake or a help request
        // have already taken effect when read() returns.
        if (row->take && !row->take(value, error))
            refuse(error);
    }
    return result;
}

}  // namespace frontend
