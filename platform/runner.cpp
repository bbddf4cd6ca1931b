// The parts of the program runners that need no front end: the frame hook and
// the check of the data files.
#include "platform/runner.h"

#include <cstdio>
#include <vector>

#include "platform/files.h"
#include "platform/program.h"
#include "platform/signals.h"

namespace run {
namespace {

bool NoStopSignal() { return StopSignal() == 0; }
bool (*FrameHook)() = NoStopSignal;

}  // namespace

bool FrameDone() { return FrameHook(); }

void SetFrameHook(bool (*hook)()) { FrameHook = hook != nullptr ? hook : NoStopSignal; }

void WarnAboutData(const Program& program, const char* name) {
  // The name as the program's loaders see it: a string of at most 255
  // characters, cut where it is cut.
  constexpr size_t Longest = 255;
  const std::string path = ProgramPath();
  const std::string dir = path.substr(0, path.rfind('/') + 1);
  for (const DataFile& file : program.data) {
    const std::string full = (dir + file.name).substr(0, Longest);
    const std::string problem = FileProblem(full);
    if (!problem.empty()) {
      std::fprintf(stderr, "%s: no %s: %s %s, running without it\n", name, file.what, full.c_str(),
                   problem.c_str());
    }
  }
}

int CallMain(const Program& program, const char* argv0, std::span<const std::string> operands) {
  std::vector<std::string> words(operands.begin(), operands.end());
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(argv0));
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return program.main(static_cast<int>(argv.size() - 1), argv.data(), program.context);
}

}  // namespace run
