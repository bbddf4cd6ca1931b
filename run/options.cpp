// The option parser and the --help text built from the same tables.
#include "run/options.h"

#ifndef TUBE_VERSION
#define TUBE_VERSION "unknown"
#endif

namespace options {
namespace {

const Option* Find(std::span<const std::span<const Option>> tables, std::string_view name) {
  for (std::span<const Option> table : tables) {
    for (const Option& option : table) {
      if (option.name == name) return &option;
    }
  }
  return nullptr;
}

}  // namespace

Parsed Parse(int argc, char** argv, std::span<const Option> table,
             std::vector<std::string>* operands, std::string& error) {
  const std::span<const Option> tables[] = {table};
  return Parse(argc, argv, tables, operands, error);
}

Parsed Parse(int argc, char** argv, std::span<const std::span<const Option>> tables,
             std::vector<std::string>* operands, std::string& error) {
  bool onlyOperands = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    const bool isOption = !onlyOperands && word.size() > 1 && word[0] == '-';
    if (!isOption) {
      if (operands == nullptr) {
        error = "unexpected argument " + std::string(word);
        return Parsed::Bad;
      }
      operands->emplace_back(word);
      continue;
    }
    if (word == "--") {
      onlyOperands = true;
      continue;
    }
    if (word == "-h" || word == "--help") return Parsed::Help;
    if (word == "--version") return Parsed::Version;
    const size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    const Option* option = Find(tables, name);
    if (option == nullptr) {
      error = "unknown option " + std::string(name);
      return Parsed::Bad;
    }
    if (option->arg.empty()) {
      if (equals != std::string_view::npos) {
        error = std::string(name) + " takes no value";
        return Parsed::Bad;
      }
      option->value->assign(1, '1');  // not = "1": g++ 12 warns falsely of an overlap
    } else {
      const bool inWord = equals != std::string_view::npos;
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
  }
  return Parsed::Run;
}

void PrintHelp(std::FILE* out, std::string_view name, std::string_view operands,
               std::string_view summary, std::span<const std::span<const Option>> tables,
               std::string_view notes) {
  std::string text = "usage: " + std::string(name) + " [OPTION]...";
  if (!operands.empty()) text.append(" ").append(operands);
  text.append("\n\n").append(summary).append("\n\noptions:\n");
  // The help of every option starts in one column, after the longest name.
  constexpr size_t Column = 20;
  auto row = [&](std::string left, std::string_view help) {
    left.insert(0, "  ");
    left.append(left.size() + 2 > Column ? 2 : Column - left.size(), ' ');
    for (size_t start = 0; start <= help.size();) {
      size_t end = help.find('\n', start);
      if (end == std::string_view::npos) end = help.size();
      if (start > 0) left.assign(Column, ' ');
      text.append(left).append(help.substr(start, end - start)).append("\n");
      start = end + 1;
    }
  };
  for (std::span<const Option> table : tables) {
    for (const Option& option : table) {
      std::string left(option.name);
      if (!option.arg.empty()) left.append(" ").append(option.arg);
      row(left, option.help);
    }
  }
  row("-h, --help", "this help");
  row("--version", "the version");
  if (!notes.empty()) text.append("\n").append(notes);
  if (text.back() != '\n') text.append("\n");
  std::fputs(text.c_str(), out);
}

void PrintVersion(std::FILE* out, std::string_view name) {
  std::fprintf(out, "%.*s %s\n", static_cast<int>(name.size()), name.data(), TUBE_VERSION);
}

void PrintTryHelp(std::FILE* out, std::string_view name) {
  std::fprintf(out, "Try '%.*s --help' for the options.\n", static_cast<int>(name.size()),
               name.data());
}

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
