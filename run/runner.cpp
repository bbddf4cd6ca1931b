// The parts of the program runners that need no front end: the frame hook, the
// program's part of the command line, the check of the data files, the
// program's font, and the frame form's loop on the adapter's retraces.
#include "run/runner.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "adapter/adapter.h"
#include "assets/font.h"
#include "graphics/types.h"
#include "system/files.h"
#include "system/program.h"
#include "system/signals.h"
#include "system/sleep.h"

#ifndef TUBE_VERSION
#define TUBE_VERSION "unknown"
#endif

namespace tube {

namespace run {

const char* const LibraryVersion = TUBE_VERSION;

namespace {

bool NoStopSignal() { return StopSignal() == 0; }
bool (*FrameHook)() = NoStopSignal;

std::string FontName(const FontFile& font) { return FindDataFile(font.name, font.folder); }

void LoadProgramFont(const Program& program) {
  if (program.font == nullptr) return;
  const std::string font = FontName(*program.font);
  if (FileProblem(font).empty()) LoadFont(font, Font);
}

// The program's arguments, kept while it runs as a C program's are: a program
// of the frame form may hold on to them past start.
std::vector<std::string> Words;
std::vector<char*> Argv;

// Loads the font and fills Argv: name, the operands, a null; gives argc.
int Arguments(const Program& program, const char* name, std::span<const std::string> operands) {
  LoadProgramFont(program);
  Words.assign(operands.begin(), operands.end());
  Argv.assign(1, const_cast<char*>(name));
  for (std::string& word : Words) Argv.push_back(word.data());
  Argv.push_back(nullptr);
  return static_cast<int>(Argv.size() - 1);
}

// "NAME: no WHAT: PATH not found, running without it" for a file that cannot
// be read, "NAME: no WHAT: PATH: REASON, running without it" for one its check
// refuses; nothing for a good one. A file looked for in a second place, also,
// when it was not in the first, is said not to be there either ("PATH not
// found, nor ALSO (not found)"). Put together without printf, which the web
// page would otherwise link.
void Warn(const char* name, const char* what, const std::string& path,
          std::string (*problem)(std::string_view), const std::string& also = {}) {
  std::string line = name;
  line.append(": no ").append(what).append(": ").append(path);
  if (const std::string unread = FileProblem(path); !unread.empty()) {
    line.append(" ").append(unread);
    if (!also.empty() && also != path) {
      line.append(", nor ").append(also).append(" (").append(FileProblem(also)).append(")");
    }
  } else if (const std::string broken = problem != nullptr ? problem(path) : ""; !broken.empty()) {
    line.append(": ").append(broken);
  } else {
    return;
  }
  std::fputs(line.append(", running without it\n").c_str(), stderr);
}

}  // namespace

bool FrameDone() { return FrameHook(); }

const char* WindowTitle(const Program& program) {
  return program.title != nullptr ? program.title : program.name;
}

std::optional<int> ReadCommandLine(int argc, char** argv, const Program& program,
                                   options::Command command, std::vector<std::string>& operands) {
  const std::string version =
      program.version != nullptr
          ? std::string(program.version)
          : std::string("(no version of its own; the tube library ") + LibraryVersion + ")";
  command.version = version;
  command.operands = program.operands != nullptr ? program.operands : "";
  std::string error;
  const options::Parsed parsed = options::Parse(argc, argv, command, operands, error);
  return options::Finish(command, parsed, error);
}

void SetFrameHook(bool (*hook)()) { FrameHook = hook != nullptr ? hook : NoStopSignal; }

void WarnAboutData(const Program& program, const char* name) {
  // The loaders' strings hold 255 characters, so a longer name reaches them cut
  // and names another file: it is said whole, with its length. Up to the limit
  // the name is the one they open.
  constexpr size_t Longest = sizeof(ShortString::Chars);
  const std::string dir = ProgramFolder();
  for (const DataFile& file : program.data) {
    const std::string path = dir + file.name;
    if (path.size() > Longest) {
      std::string line = name;
      line.append(": no ").append(file.what).append(": ");
      line.append("path too long (").append(std::to_string(path.size()));
      line.append(" characters, at most ").append(std::to_string(Longest)).append("): ");
      std::fputs(line.append(path).append(", running without it\n").c_str(), stderr);
      continue;
    }
    Warn(name, file.what, path, file.problem);
  }
  if (program.font == nullptr) return;
  // Beside the program, then in the font's folder.
  std::string there;
  if (const std::string_view folder = program.font->folder; !folder.empty()) {
    there.assign(folder);
    if (there.back() != '/') there += '/';
    there.append(program.font->name);
  }
  Warn(name, "font", FontName(*program.font), FontProblem, there);
}

std::vector<options::Rule> ProgramRules(const Program& program,
                                        std::span<const std::span<const options::Option>> runner,
                                        const std::vector<std::string>& operands) {
  std::vector<options::Rule> rules;
  if (program.checkOperands != nullptr) {
    rules.emplace_back([&program, &operands] { return program.checkOperands(operands); });
  }
  rules.emplace_back([&program, runner]() -> std::string {
    const options::Option* instead = InsteadGiven(program);
    if (instead == nullptr) return {};
    for (std::span<const options::Option> table : runner) {
      for (const options::Option& option : table) {
        if (!option.value->empty()) {
          return std::string(option.name) + " has no use with " + std::string(instead->name);
        }
      }
    }
    return {};
  });
  return rules;
}

const options::Option* InsteadGiven(const Program& program) {
  for (const options::Option& option : program.options) {
    if (option.instead != nullptr && !option.value->empty()) return &option;
  }
  return nullptr;
}

std::optional<int> RunInstead(const Program& program) {
  const options::Option* instead = InsteadGiven(program);
  if (instead == nullptr) return std::nullopt;
  LoadProgramFont(program);
  return instead->instead(*instead->value);
}

int CallMain(const Program& program, const char* name, std::span<const std::string> operands) {
  if (program.frame == nullptr) {
    const int argc = Arguments(program, name, operands);
    return program.main(argc, Argv.data(), program.context);
  }
  if (const int code = StartFrames(program, name, operands); code != 0) return code;
  do {
    if (const uint64_t ns = adapter::NsToRetrace(); ns > 0) SleepFor(ns);
  } while (CallFrame(program));
  return program.end(program.context);
}

int StartFrames(const Program& program, const char* name, std::span<const std::string> operands) {
  const int argc = Arguments(program, name, operands);
  return program.start(argc, Argv.data(), program.context);
}

bool CallFrame(const Program& program) {
  adapter::BeginRetraceFrame();
  const bool goOn = program.frame(program.context);
  adapter::EndRetraceFrame();
  // Marked after every frame, the last too, as a program of the loop form
  // marks its own.
  const bool more = FrameDone();
  return goOn && more;
}

}  // namespace run

}  // namespace tube
