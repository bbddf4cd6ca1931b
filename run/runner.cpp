// The parts of the program runners that need no front end: the frame hook, the
// program's part of the command line, and the check of the data files.
#include "run/runner.h"

#include <cstdio>
#include <string>
#include <vector>

#include "assets/font.h"
#include "system/files.h"
#include "system/program.h"
#include "system/signals.h"

namespace run {
namespace {

bool NoStopSignal() { return StopSignal() == 0; }
bool (*FrameHook)() = NoStopSignal;

}  // namespace

bool FrameDone() { return FrameHook(); }

void SetFrameHook(bool (*hook)()) { FrameHook = hook != nullptr ? hook : NoStopSignal; }

void WarnAboutData(const Program& program, const char* name) {
  // The name as the program's loaders see it, cut where their strings cut it.
  const ShortString dir = DirOfPath(ProgramPath());
  for (const DataFile& file : program.data) {
    ShortString full = dir;
    full.Append(file.name);
    const std::string path(full.View());
    const std::string problem = FileProblem(path);
    if (!problem.empty()) {
      std::string line = name;
      line.append(": no ").append(file.what).append(": ").append(path).append(" ");
      std::fputs(line.append(problem).append(", running without it\n").c_str(), stderr);
    }
  }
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

int CallMain(const Program& program, const char* name, std::span<const std::string> operands) {
  std::vector<std::string> words(operands.begin(), operands.end());
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(name));
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return program.main(static_cast<int>(argv.size() - 1), argv.data(), program.context);
}

}  // namespace run
