// RunCaptured, step by step: the command line (the run's options, the
// outputs' from their table in capture_outputs.cpp, the rules), the run with
// the key script fed frame by frame and the outputs keeping the screen at the
// end of every frame, and their files written after the program has ended.
#include "run/capture_runner.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/headless/headless.h"
#include "run/capture_outputs.h"
#include "run/key_script.h"
#include "run/options.h"
#include "system/files.h"
#include "system/frontend.h"
#include "system/keyboard.h"
#include "system/program.h"
#include "system/signals.h"

namespace tube {

namespace run {
namespace {

using namespace capture;

constexpr uint32_t MaxCount = keyscript::MaxCount;

// The key script's grammar for --help; FRAME stands for the program's name of
// a frame.
constexpr std::string_view ScriptHelp =
    "The key script: a printable character is that key, so 1F1 is the keys 1, F\n"
    "and 1; {Tab}, {Esc}, {Enter}, {Space}, {LBrace} ({), {RBrace} (}), {F1} ...\n"
    "{F10}, {Up}, {Down}, {Left} and {Right} are the named keys, in any case\n"
    "({esc} is {Esc}); {wait N} lets N FRAMEs complete before the keys after it go\n"
    "into the keyboard buffer. The keys before the first wait are there from the\n"
    "start. {down KEY} and {up KEY} hold and release a key (a character, a named\n"
    "key, or Shift, Ctrl, Alt); a key typed is pressed and released at once.\n"
    "{move X Y} puts the pointer at pixel (X, Y) of the program's mode, {press},\n"
    "{release} and {click} work its left button ({click right}, {press middle}),\n"
    "{wheel N} turns its wheel N notches (-N back).\n";

std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
  std::string out(text);
  for (size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size())) {
    out.replace(at, from.size(), to);
  }
  return out;
}

// The key script -------------------------------------------------------------

keyscript::Player Script;

// The frames --------------------------------------------------------------------

uint32_t Frames = 1;
uint32_t Completed = 0;
bool Enough = false;       // frame Frames has been recorded
bool EscapeGiven = false;  // Escape is in the keyboard buffer: the program is asked to end
bool CountRetraces = false;

bool Asked(const Output& output) { return !output.option.value->empty(); }

// The program is asked to end. A program that does not mark its frames learns
// of the end from the key, which comes before any the script still has in the
// buffer.
void EndProgram() {
  Enough = true;
  RequestClose();
  EscapeGiven = true;
}

// The end of a frame: the outputs keep the screen; false once the last frame
// asked for has been kept, or a stop signal came.
bool EndFrame() {
  if (Enough) return false;
  if (StopSignal() != 0) {
    EndProgram();
    return false;
  }
  ++Completed;
  for (const Output& output : Outputs) {
    if (Asked(output)) output.keep(Completed);
  }
  if (Completed >= Frames) {
    EndProgram();
    return false;
  }
  keyscript::Feed(Script, Completed);
  return true;
}

void AtRetrace() {
  if (CountRetraces) EndFrame();
}

// The program waits for a key that only the script can bring: one it has
// typed already, when the buffer was full, or one of a later frame.
bool WaitForKey() {
  if (EscapeGiven) return false;
  if (!keyscript::Type(Script)) EndFrame();
  return true;
}

// Keys the script has typed are waiting to be read, as a window's events are.
void TypeAhead() { keyscript::Type(Script); }

// The command line's parts --------------------------------------------------

// What a capture of the program is called, its frame, and the texts of --help
// that name the frame.
struct Names {
  std::string tool;   // "tube-capture"
  const char* frame;  // "pass"
  std::string frames, from, summary, notes;
};

Names NamesOf(const Program& program) {
  Names names;
  names.tool = std::string(program.name) + "-capture";
  names.frame = program.frameName ? program.frameName : "frame";
  const std::string frame = names.frame;
  names.frames = Replace(
      "record the screen at the end of FRAME N (default 1), then end\nthe program as Escape would",
      "FRAME", frame);
  names.from = Replace("the first FRAME recorded in the GIF (default 1)", "FRAME", frame);
  names.summary = "Runs " + std::string(program.name) +
                  " headless, on a virtual clock, and writes what the screen\n"
                  "shows at the end of a " +
                  frame + ". The same inputs give the same bytes.\n\n" + program.summary;
  const std::string plural = frame + (frame.back() == 's' ? "es" : "s");
  names.notes = Replace(Replace(ScriptHelp, "FRAMEs", plural), "FRAME", frame);
  names.notes.append("\n").append(StopHelp);
  if (program.notes != nullptr) names.notes.append("\n").append(program.notes);
  return names;
}

// The values of the run's own options, as given.
struct Given {
  std::string data, keys, frames, from;
};

// --data, --keys, --frames and --from; their checks set what the run reads.
std::vector<options::Option> RunOptions(const Names& names, Given& given) {
  return {
      {.name = "--data",
       .arg = "DIR",
       .help = "where the data files are (default: beside the program)",
       .value = &given.data,
       .check = [](const std::string& value) -> std::string {
         const std::string problem = FileProblem(value);
         if (problem == "is a directory") return "";
         // A file that opens is there, but is no folder to look in, nor is a
         // device or a FIFO.
         return "--data " + value + ": " +
                (problem == "not found"                                  ? "no such directory"
                 : problem.empty() || problem == "is not a regular file" ? "not a directory"
                                                                         : problem);
       }},
      {.name = "--keys",
       .arg = "SCRIPT",
       .help = "keys to press, in the key script below",
       .value = &given.keys,
       .mayBeEmpty = true,
       .check =
           [](const std::string& value) {
             std::string error;
             keyscript::Load(value, Script, error);
             return error;
           }},
      {.name = "--frames",
       .arg = "N",
       .help = names.frames,
       .value = &given.frames,
       .check =
           [](const std::string& value) {
             return options::ParseCount(value, MaxCount, Frames) ? ""
                                                                 : "bad number of frames " + value;
           }},
      {.name = "--from",
       .arg = "K",
       .help = names.from,
       .value = &given.from,
       .check =
           [](const std::string& value) {
             if (!GifAsked()) return std::string("--from applies only to --gif");
             return options::ParseCount(value, MaxCount, From) ? "" : "bad first frame " + value;
           }},
  };
}

// The outputs' options, each cleared and with FRAME in its help named;
// helps keeps the texts the options' views point into.
std::vector<options::Option> OutputOptions(const Names& names, std::vector<std::string>& helps) {
  std::vector<options::Option> table;
  helps.clear();
  helps.reserve(Outputs.size());
  for (const Output& output : Outputs) {
    helps.push_back(Replace(output.option.help, "FRAME", names.frame));
    output.option.value->clear();
    table.push_back(output.option);
    table.back().help = helps.back();
  }
  return table;
}

// "--png FILE, --raw FILE or --gif FILE"
std::string OutputList() {
  std::string list;
  for (size_t i = 0; i < Outputs.size(); ++i) {
    const options::Option& option = Outputs[i].option;
    if (i > 0) list += i + 1 == Outputs.size() ? " or " : ", ";
    list.append(option.name).append(" ").append(option.arg);
  }
  return list;
}

// The checks across options: the program's, --from within the run, something
// to write, and outputs that can be written, each to a file of its own.
std::vector<options::Rule> Rules(const Program& program,
                                 std::span<const std::span<const options::Option>> runner,
                                 std::span<const options::Option> outputs, const Given& given,
                                 const std::vector<std::string>& operands) {
  std::vector<options::Rule> rules = ProgramRules(program, runner, operands);
  rules.emplace_back([&given]() -> std::string {
    if (From <= Frames) return {};
    return "--from " + given.from + " is after the last frame " + std::to_string(Frames);
  });
  rules.emplace_back([&program]() -> std::string {
    for (const Output& output : Outputs) {
      if (Asked(output)) return {};
    }
    if (InsteadGiven(program) != nullptr) return {};
    return "nothing to write: give " + OutputList();
  });
  rules.emplace_back([outputs]() -> std::string {
    std::string error;
    return CheckPaths(outputs, error) ? std::string() : error;
  });
  return rules;
}

// The run ------------------------------------------------------------------

// Runs the program on the headless front end until it ends: its exit code.
int Record(const Program& program, const Names& names, std::span<const std::string> operands) {
  Completed = 0;
  StartOutputs();
  Enough = false;
  EscapeGiven = false;
  CountRetraces = !program.marksFrames && program.frame == nullptr;
  frontend::OpenHeadless(
      {.pump = TypeAhead, .waitForEvent = WaitForKey, .present = AtRetrace, .close = nullptr});
  ClearKeyboard();
  keyscript::Feed(Script, 0);
  SetFrameHook(EndFrame);
  const int code = CallMain(program, names.tool.c_str(), operands);
  SetFrameHook(nullptr);
  frontend::Shutdown();
  return code;
}

// The outputs after a run that ended: each file written whatever became of the
// others, and one line for each that failed. The exit code.
int WriteOutputs(const Names& names) {
  std::vector<std::string> written, failed;
  for (const Output& output : Outputs) {
    if (!Asked(output)) continue;
    const std::string& path = *output.option.value;
    if (std::string error; output.write(path, error)) {
      written.push_back(path);
    } else {
      failed.push_back(error);
    }
  }
  std::string also;
  for (const std::string& path : written) also += (also.empty() ? "" : ", ") + path;
  for (const std::string& line : failed) {
    std::fprintf(stderr, "%s: %s (%s)\n", names.tool.c_str(), line.c_str(),
                 also.empty() ? "nothing was written" : ("written: " + also).c_str());
  }
  return failed.empty() ? 0 : 1;
}

// What the run's end leaves to write: the exit code when there is nothing,
// after the line that says why.
std::optional<int> Unwritten(const Program& program, const Names& names, int code) {
  // A stop signal is heeded until the program has ended: from then on the
  // outputs are written as asked.
  if (const int signal = StopSignal(); signal != 0) {
    DropOutputs();
    const std::string when =
        Completed == 0 ? std::string("before its first ") + names.frame
                       : "after " + std::string(names.frame) + " " + std::to_string(Completed);
    std::fprintf(stderr, "%s: stopped by %s %s; nothing written\n", names.tool.c_str(),
                 SignalName(signal), when.c_str());
    return 128 + signal;
  }
  if (code != 0) {
    DropOutputs();
    return code;
  }
  if (Completed == 0) {
    std::fprintf(stderr, "%s: %s ended before its first %s; nothing written\n", names.tool.c_str(),
                 program.name, names.frame);
    return 1;
  }
  return std::nullopt;
}

}  // namespace

int RunCaptured(int argc, char** argv, const Program& program) {
  argv = Utf8Arguments(argc, argv);
  const Names names = NamesOf(program);
  Frames = 1;
  From = 1;
  Script = {};
  Given given;
  const std::vector<options::Option> runOptions = RunOptions(names, given);
  std::vector<std::string> helps;
  const std::vector<options::Option> outputOptions = OutputOptions(names, helps);
  const std::span<const options::Option> tables[] = {runOptions, outputOptions, program.options};
  std::vector<std::string> operands;
  const std::vector<options::Rule> rules =
      Rules(program, std::span(tables).first(2), outputOptions, given, operands);
  const options::Command command = {
      .name = names.tool,
      .summary = names.summary,
      .notes = names.notes,
      .tables = tables,
      .rules = rules,
  };
  if (const std::optional<int> code = ReadCommandLine(argc, argv, program, command, operands)) {
    return *code;
  }

  SetProgramArgument(argv[0]);
  if (!given.data.empty()) SetProgramDirectory(given.data);
  CatchStopSignals();
  WarnAboutData(program, names.tool.c_str());
  if (const std::optional<int> code = RunInstead(program)) return *code;
  const int code = Record(program, names, operands);
  if (const std::optional<int> end = Unwritten(program, names, code)) return *end;
  if (!Enough) std::printf("quit after %s %u\n", names.frame, Completed);
  return WriteOutputs(names);
}

}  // namespace run

}  // namespace tube
