// A program's command line as one table: each row an option, its value's
// name, its help and what it does with its value. The same table reads the
// arguments and writes --help, so the two never disagree.
//
// Reading: "--name value" and "--name=value" are the same; a value may not be
// empty, nor be another option of the table unless given with "=". An option
// that takes a value may be given once unless its row says it repeats; a
// switch may be given again to no effect. --help (or -h) and --version win
// over everything else on the line, mistakes included.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace frontend {

struct OptionRow {
    using Take = std::function<bool(const std::string& value, std::string& error)>;
    OptionRow() = default;
    OptionRow(std::string name, std::string value, std::string help, Take take,
              bool repeats = false, std::vector<std::string> aliases = {})
        : name(std::move(name)),
          value(std::move(value)),
          help(std::move(help)),
          take(std::move(take)),
          repeats(repeats),
          aliases(std::move(aliases)) {}

    std::string name;   // "--gif"; empty: a heading in the help (`help` is its text)
    std::string value;  // "FILE"; empty for a switch
    // For --help: what the option does, lines after the first starting with '\n'.
    std::string help;
    // Takes the value ("" for a switch); false, with `error` set, refuses it.
    Take take;
    bool repeats = false;              // may be given more than once (--key)
    std::vector<std::string> aliases;  // other spellings that are accepted ("--256-colors")
};

class OptionTable {
  public:
    // `program` names the program in messages; `usage` follows it on the
    // usage line ("[options] OUTPUT..."); `summary` and `epilogue` come
    // before and after the options in --help.
    OptionTable(std::string program, std::string usage, std::string summary);

    void add(OptionRow row);
    // A heading line in the help between rows.
    void heading(std::string text);
    void epilogue(std::string text) { epilogue_ = std::move(text); }
    // The row of `name`, to change what a shared row does in one program; null if none.
    OptionRow* find(const std::string& name);

    const std::string& program() const { return program_; }
    // "usage: kelvinos2-render [options] OUTPUT..."
    std::string usageLine() const;
    std::string helpText() const;
    // Every name the table accepts, --help and --version included, aliases not.
    std::vector<std::string> names() const;

    enum class Outcome { Run, Help, Version, Error };
    struct Result {
        Outcome outcome = Outcome::Run;
        std::string error;  // for Error: one line, without the program's name
    };
    // Reads the arguments after the program's name into the rows. After an
    // error the rest is only looked through for --help and --version.
    Result read(int argc, const char* const* argv) const;

  private:
    const OptionRow* rowOf(const std::string& name) const;
    std::string suggestionFor(const std::string& unknown) const;

    std::string program_;
    std::string usage_;
    std::string summary_;
    std::string epilogue_;
    std::vector<OptionRow> rows_;
};

}  // namespace frontend
