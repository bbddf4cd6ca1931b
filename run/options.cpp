// The option parser, the checks of the values, and the --help text built from
// the same tables.
#include "run/options.h"

#include <algorithm>
#include <cstdio>

namespace tube {

namespace options {
namespace {

// Names match exactly, and the first table that holds one wins. The pointer goes into the caller's
// tables, so it identifies an option for as long as they live; Parse relies on that to notice a
// repeat.
const Option* Find(std::span<const std::span<const Option>> tables, std::string_view name) {
  for (std::span<const Option> table : tables) {
    for (const Option& option : table) {
      if (option.name == name) return &option;
    }
  }
  return nullptr;
}

// Every option given passes its own check, then the rules hold.
Parsed Check(const Command& command, std::string& error) {
  for (std::span<const Option> table : command.tables) {
    for (const Option& option : table) {
      // An empty value means the option was not given or was given empty where mayBeEmpty allows
      // it; its check sees neither.
      if (option.check == nullptr || option.value->empty()) continue;
      error = option.check(*option.value);
      if (!error.empty()) return Parsed::Bad;
    }
  }
  // Rules run only after every check has passed, so a rule may count on values that their own
  // checks accepted.
  for (const Rule& rule : command.rules) {
    error = rule();
    if (!error.empty()) return Parsed::Bad;
  }
  return Parsed::Run;
}

// "usage: NAME [OPTION]... OPERANDS", the summary, every option of the tables
// with its help, -h/--help and --version, then the notes.
void PrintHelp(const Command& command) {
  std::string text = "usage: " + std::string(command.name) + " [OPTION]...";
  if (!command.operands.empty()) text.append(" ").append(command.operands);
  text.append("\n\n").append(command.summary).append("\n\noptions:\n");
  // The help of every option starts in one column, after the longest name.
  constexpr size_t Column = 20;
  auto row = [&](std::string left, std::string_view help) {
    left.insert(0, "  ");
    // With its indent, "--frames N" is 12 characters and gets 8 spaces to reach column 20. At 19
    // characters the padding would shrink to one space, so such a name gets two and its help
    // starts at 21.
    left.append(left.size() + 2 > Column ? 2 : Column - left.size(), ' ');
    // The <= lets an empty help text go round once, so the option's name is still printed.
    for (size_t start = 0; start <= help.size();) {
      size_t end = help.find('\n', start);
      if (end == std::string_view::npos) end = help.size();
      if (start > 0) left.assign(Column, ' ');
      text.append(left).append(help.substr(start, end - start)).append("\n");
      start = end + 1;
    }
  };
  for (std::span<const Option> table : command.tables) {
    for (const Option& option : table) {
      std::string left(option.name);
      if (!option.arg.empty()) left.append(" ").append(option.arg);
      row(left, option.help);
    }
  }
  row("-h, --help", "this help");
  row("--version", "the version");
  if (!command.notes.empty()) text.append("\n").append(command.notes);
  if (text.back() != '\n') text.append("\n");
  std::fputs(text.c_str(), stdout);
}

}  // namespace

// Reads the words once, left to right, storing each value straight into the string its option
// points to. After Bad, the values and operands read so far stay written. Help and Version return
// at once, so faults in later words go unreported, while an earlier one wins.
Parsed Parse(int argc, char** argv, const Command& command, std::vector<std::string>& operands,
             std::string& error) {
  bool onlyOperands = false;
  std::vector<const Option*> given;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // A lone "-" is an operand, and so is a second "--", since the first has set onlyOperands.
    const bool isOption = !onlyOperands && word.size() > 1 && word[0] == '-';
    if (!isOption) {
      if (command.operands.empty()) {
        error = "unexpected argument " + std::string(word);
        return Parsed::Bad;
      }
      operands.emplace_back(word);
      continue;
    }
    if (word == "--") {
      onlyOperands = true;
      continue;
    }
    if (word == "-h" || word == "--help") return Parsed::Help;
    if (word == "--version") return Parsed::Version;
    // Only the first '=' splits: "--keys=a=b" gives the name "--keys" and the value "a=b". Without
    // one, substr takes the whole word.
    const size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    const Option* option = Find(command.tables, name);
    if (option == nullptr) {
      error = "unknown option " + std::string(name);
      return Parsed::Bad;
    }
    // Copied before the new value overwrites it, for the message about a repeat.
    const std::string earlier = *option->value;
    // Looks in the list of options seen rather than at the value, which may be empty although the
    // option was given.
    const bool again = std::find(given.begin(), given.end(), option) != given.end();
    given.push_back(option);
    if (option->arg.empty()) {
      if (equals != std::string_view::npos) {
        error = std::string(name) + " takes no value";
        return Parsed::Bad;
      }
      option->value->assign(1, '1');  // not = "1": g++ 12 warns falsely of an overlap
    } else {
      const bool inWord = equals != std::string_view::npos;
      // The next word is taken whatever it starts with, and ++i keeps the loop from reading it
      // again.
      if (!inWord && i + 1 >= argc) {
        error = std::string(name) + " needs a value (" + std::string(option->arg) + ")";
        return Parsed::Bad;
      }
      *option->value = inWord ? std::string(word.substr(equals + 1)) : std::string(argv[++i]);
      if (option->value->empty() && !option->mayBeEmpty) {
        error = std::string(name) + " needs a value (" + std::string(option->arg) + ")";
        return Parsed::Bad;
      }
    }
    if (again && option->once) {
      error = std::string(name) + " given twice (" + earlier + ", then " + *option->value +
              "): give it once";
      return Parsed::Bad;
    }
  }
  return Check(command, error);
}

std::optional<int> Finish(const Command& command, Parsed parsed, const std::string& error) {
  // The "%.*s" precision must be an int, and it bounds the print because a string_view need not
  // end in a null.
  const auto name = static_cast<int>(command.name.size());
  switch (parsed) {
    case Parsed::Help: PrintHelp(command); return 0;
    case Parsed::Version:
      std::printf("%.*s %.*s\n", name, command.name.data(),
                  static_cast<int>(command.version.size()), command.version.data());
      return 0;
    case Parsed::Bad:
      std::fprintf(stderr, "%.*s: %s\nTry '%.*s --help' for the options.\n", name,
                   command.name.data(), error.c_str(), name, command.name.data());
      return 2;
    case Parsed::Run: break;
  }
  return std::nullopt;
}

// Ten digits at most keep n far below the uint64_t limit, so "4294967296" is compared with max
// unwrapped and refused. Leading zeros count towards the ten. On failure value is left as it was.
bool ParseCount(std::string_view text, uint32_t max, uint32_t& value) {
  if (text.empty() || text.size() > 10) return false;
  uint64_t n = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
    n = n * 10 + static_cast<uint64_t>(ch - '0');
  }
  if (n < 1 || n > max) return false;
  value = static_cast<uint32_t>(n);
  return true;
}

}  // namespace options

}  // namespace tube
