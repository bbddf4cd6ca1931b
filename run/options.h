// Command-line options of the programs: one table per program, parsed the same
// way everywhere ("--opt value" and "--opt=value", -h for --help, --version), and
// the --help text made from the same table so that the two never disagree.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace options {

struct Option {
  std::string_view name;    // "--frames"
  std::string_view arg;     // what its value is called in --help ("N"); empty for a flag
  std::string_view help;    // what it does; may run over several lines
  std::string* value;       // where the value goes; a flag given gets "1"
  bool mayBeEmpty = false;  // "--keys=" is an empty script, "--frames=" an error
};

enum class Parsed {
  Run,      // go on
  Help,     // --help or -h: print the help and exit 0
  Version,  // --version: print the version and exit 0
  Bad,      // error holds one line; exit 2
};

// Options may come in any order; a later value replaces an earlier one. A value
// is taken as it stands, so "--keys -x" gives "-x". Words that are not options,
// and everything after "--", go to operands; a program that takes none passes
// a null operands and such words are an error.
Parsed Parse(int argc, char** argv, std::span<const Option> table,
             std::vector<std::string>* operands, std::string& error);

// Several tables parsed as one (a runner's own options and its program's).
Parsed Parse(int argc, char** argv, std::span<const std::span<const Option>> tables,
             std::vector<std::string>* operands, std::string& error);

// "usage: NAME [OPTION]... OPERANDS", the summary, every option of the tables
// with its help, -h/--help and --version, then the notes (key tables and the like).
void PrintHelp(std::FILE* out, std::string_view name, std::string_view operands,
               std::string_view summary, std::span<const std::span<const Option>> tables,
               std::string_view notes);

// "NAME VERSION".
void PrintVersion(std::FILE* out, std::string_view name);

// The line that follows an error: "Try 'NAME --help' for the options."
void PrintTryHelp(std::FILE* out, std::string_view name);

// Decimal digits only, from 1 to max.
bool ParseCount(std::string_view text, uint32_t max, uint32_t& value);

}  // namespace options
