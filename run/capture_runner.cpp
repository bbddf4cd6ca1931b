// RunCaptured: the capture options, the key script fed frame by frame, the
// outputs (capture_outputs.cpp) keeping the screen at the end of every frame,
// and their files written after the program has ended.
#include "run/capture_runner.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

// The outputs: each option names a file, keeps what it needs of every frame
// and writes it after the run.
struct Output {
  options::Option option;
  void (*keep)(uint32_t frame);
  bool (*write)(const std::string& path, std::string& error);
};

std::string PngPath, RawPath;
const Output Outputs[] = {
    {{"--png", "FILE", "the screen as a PNG, through the palette", &PngPath},
     KeepPicture,
     WritePicture},
    {{"--raw", "FILE",
      "the 64000 bytes of display memory at A000h (mode 13h's pixels),\n"
      "then the 768 six-bit DAC values (red, green, blue for entries 0 to 255)",
      &RawPath},
     KeepRaw,
     WriteRaw},
    {{"--gif", "FILE",
      "an animated GIF, each FRAME with its own exact 256-colour palette.\n"
      "GIF delays are hundredths of a second and browsers slow anything under\n"
      "2, so one FRAME in two is recorded, from --from on, at the adapter's 70\n"
      "a second: delays of 3, 3, 3, 2, 3, 3, 3 hundredths, 2/70 s on average,\n"
      "and the file lasts as long as the run it covers",
      &GifPath},
     KeepGifFrame,
     WriteGif},
};

bool Asked(const Output& output) { return !output.option.value->empty(); }

// The program is asked to end; one that does not mark its frames learns of it
// from the key.
// A program that does not mark its frames learns of the end from the key,
// which comes before any the script still has in the buffer.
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

}  // namespace

int RunCaptured(int argc, char** argv, const Program& program) {
  argv = Utf8Arguments(argc, argv);
  const std::string name = std::string(program.name) + "-capture";
  const char* frameName = program.frameName ? program.frameName : "frame";
  const std::string framesHelp = Replace(
      "record the screen at the end of FRAME N (default 1), then end\nthe program as Escape would",
      "FRAME", frameName);
  const std::string fromHelp =
      Replace("the first FRAME recorded in the GIF (default 1)", "FRAME", frameName);
  std::string data, keys, frames, from;
  Frames = 1;
  From = 1;
  Script = {};
  const options::Option runOptions[] = {
      {.name = "--data",
       .arg = "DIR",
       .help = "where the data files are (default: beside the program)",
       .value = &data,
       .check = [](const std::string& value) -> std::string {
         const std::string problem = FileProblem(value);
         if (problem == "is a directory") return "";
         // A file that opens is there, but is no folder to look in.
         return "--data " + value + ": " +
                (problem == "not found" ? "no such directory"
                 : problem.empty()      ? "not a directory"
                                        : problem);
       }},
      {.name = "--keys",
       .arg = "SCRIPT",
       .help = "keys to press, in the key script below",
       .value = &keys,
       .mayBeEmpty = true,
       .check =
           [](const std::string& value) {
             std::string error;
             keyscript::Load(value, Script, error);
             return error;
           }},
      {.name = "--frames",
       .arg = "N",
       .help = framesHelp,
       .value = &frames,
       .check =
           [](const std::string& value) {
             return options::ParseCount(value, MaxCount, Frames) ? ""
                                                                 : "bad number of frames " + value;
           }},
      {.name = "--from",
       .arg = "K",
       .help = fromHelp,
       .value = &from,
       .check =
           [](const std::string& value) {
             if (GifPath.empty()) return std::string("--from applies only to --gif");
             return options::ParseCount(value, MaxCount, From) ? "" : "bad first frame " + value;
           }},
  };
  std::vector<options::Option> outputOptions;
  std::vector<std::string> outputHelp;  // kept alive for the options' views
  outputHelp.reserve(std::size(Outputs));
  for (const Output& output : Outputs) {
    outputHelp.push_back(Replace(output.option.help, "FRAME", frameName));
    output.option.value->clear();
    outputOptions.push_back(output.option);
    outputOptions.back().help = outputHelp.back();
  }
  const std::span<const options::Option> tables[] = {runOptions, outputOptions, program.options};

  const std::string summary = "Runs " + std::string(program.name) +
                              " headless, on a virtual clock, and writes what the screen\n"
                              "shows at the end of a " +
                              frameName + ". The same inputs give the same bytes.\n\n" +
                              program.summary;
  const std::string plural =
      std::string(frameName) + (frameName[std::strlen(frameName) - 1] == 's' ? "es" : "s");
  std::string notes = Replace(Replace(ScriptHelp, "FRAMEs", plural), "FRAME", frameName);
  notes.append("\n").append(StopHelp);
  if (program.notes != nullptr) notes.append("\n").append(program.notes);
  std::vector<std::string> operands;
  std::vector<options::Rule> rules = ProgramRules(program, std::span(tables).first(2), operands);
  rules.emplace_back([&]() -> std::string {
    if (From <= Frames) return {};
    return "--from " + from + " is after the last frame " + std::to_string(Frames);
  });
  rules.emplace_back([&]() -> std::string {
    for (const Output& output : Outputs) {
      if (Asked(output)) return {};
    }
    if (InsteadGiven(program) != nullptr) return {};
    return "nothing to write: give --png FILE, --raw FILE or --gif FILE";
  });
  rules.emplace_back([&]() -> std::string {
    std::string error;
    return CheckPaths(outputOptions, error) ? std::string() : error;
  });
  const std::string version = VersionText(program);
  const options::Command command = {
      .name = name,
      .version = version,
      .operands = program.operands != nullptr ? program.operands : "",
      .summary = summary,
      .notes = notes,
      .tables = tables,
      .rules = rules,
  };
  std::string error;
  const options::Parsed parsed = options::Parse(argc, argv, command, operands, error);
  if (const std::optional<int> code = options::Finish(command, parsed, error)) return *code;

  SetProgramArgument(argv[0]);
  if (!data.empty()) SetProgramDirectory(data);
  WarnAboutData(program, name.c_str());
  if (const std::optional<int> code = RunInstead(program)) return *code;
  Completed = 0;
  StartOutputs();
  Enough = false;
  EscapeGiven = false;
  CountRetraces = !program.marksFrames;
  frontend::OpenHeadless(
      {.pump = TypeAhead, .waitForEvent = WaitForKey, .present = AtRetrace, .close = nullptr});
  ClearKeyboard();
  keyscript::Feed(Script, 0);
  CatchStopSignals();
  SetFrameHook(EndFrame);
  const int code = CallMain(program, name.c_str(), operands);
  SetFrameHook(nullptr);
  frontend::Shutdown();
  // A stop signal is heeded until the program has ended: from then on the
  // outputs are written as asked.
  if (const int signal = StopSignal(); signal != 0) {
    DropOutputs();
    const std::string when =
        Completed == 0 ? std::string("before its first ") + frameName
                       : "after " + std::string(frameName) + " " + std::to_string(Completed);
    std::fprintf(stderr, "%s: stopped by %s %s; nothing written\n", name.c_str(),
                 SignalName(signal), when.c_str());
    return 128 + signal;
  }
  if (code != 0) {
    DropOutputs();
    return code;
  }
  if (Completed == 0) {
    std::fprintf(stderr, "%s: %s ended before its first %s; nothing written\n", name.c_str(),
                 program.name, frameName);
    return 1;
  }
  if (!Enough) std::printf("quit after %s %u\n", frameName, Completed);

  // Each output is written whatever became of the others.
  std::vector<std::string> written, failed;
  for (const Output& output : Outputs) {
    if (!Asked(output)) continue;
    const std::string& path = *output.option.value;
    if (output.write(path, error)) {
      written.push_back(path);
    } else {
      failed.push_back(error);
    }
  }
  for (const std::string& line : failed) {
    std::string also;
    for (const std::string& path : written) also += (also.empty() ? "" : ", ") + path;
    std::fprintf(stderr, "%s: %s (%s)\n", name.c_str(), line.c_str(),
                 also.empty() ? "nothing was written" : ("written: " + also).c_str());
  }
  return failed.empty() ? 0 : 1;
}

}  // namespace run

}  // namespace tube
