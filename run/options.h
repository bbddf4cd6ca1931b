// Command-line options of the programs: one table per program, parsed the same
// way everywhere ("--opt value" and "--opt=value", -h for --help, --version),
// each value checked by its own option, and the --help text made from the same
// table so that the two never disagree.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tube {

namespace options {

struct Option {
  std::string_view name;    // "--frames"
  std::string_view arg;     // what its value is called in --help ("N"); empty for a flag
  std::string_view help;    // what it does; may run over several lines
  std::string* value;       // where the value goes; a flag given gets "1"
  bool mayBeEmpty = false;  // "--keys=" is an empty script, "--frames=" an error
  // Given twice, an error rather than the later value: for an output, whose
  // first file would otherwise be dropped without a word.
  bool once = false;
  // Turns a value given (not empty) into what the program uses, once the whole
  // line has been read: the one-line error, or empty for a good value. Null
  // takes the value as it stands.
  std::function<std::string(const std::string& value)> check = nullptr;
  // For the runners: an option that does the program's work another way, with
  // no window or screen set up ("--capture DIR" writes the pictures to files).
  // Given, it runs in place of the program and its result is the exit code.
  int (*instead)(const std::string& value) = nullptr;
};

// A check across options, made after every option's own: the one-line error
// when the options given do not go together, else empty.
using Rule = std::function<std::string()>;

// A program's command line: what --help says and what the parser reads.
struct Command {
  std::string_view name;           // messages start with it: "tube"
  std::string_view version = {};   // what --version gives after the name: "1.0.0"
  std::string_view operands = {};  // the usage line's words after the options ("FILE"); empty: none
  std::string_view summary;        // --help's paragraph on what the program does
  std::string_view notes;          // --help's closing text (key tables and the like)
  std::span<const std::span<const Option>> tables;  // the runner's, the program's ...
  std::span<const Rule> rules;
};

enum class Parsed {
  Run,      // go on
  Help,     // --help or -h: print the help and exit 0
  Version,  // --version: print the version and exit 0
  Bad,      // error holds one line; exit 2
};

// Options may come in any order; a later value replaces an earlier one, but
// for an option given once only. A value
// is taken as it stands, so "--keys -x" gives "-x". Words that are not options,
// and everything after "--", go to operands; a command that takes none has
// empty operands and such words are an error. Once the line is read the options
// given are checked in the order of the tables, then the rules in theirs; the
// first fault found is the error.
Parsed Parse(int argc, char** argv, const Command& command, std::vector<std::string>& operands,
             std::string& error);

// The end of the command line: prints the help or the version and gives 0, or
// "NAME: ERROR" and the line that points to --help and gives 2; nothing when
// the program is to run.
std::optional<int> Finish(const Command& command, Parsed parsed, const std::string& error);

// Decimal digits only, from 1 to max.
bool ParseCount(std::string_view text, uint32_t max, uint32_t& value);

}  // namespace options

}  // namespace tube
