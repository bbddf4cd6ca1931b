// RunCaptured: the capture options, the key script fed frame by frame, the
// outputs (capture_outputs.cpp) keeping the screen at the end of every frame,
// and their files written after the program has ended.
#include "run/capture_runner.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "adapter/adapter.h"
#include "run/capture_outputs.h"
#include "run/key_script.h"
#include "run/options.h"
#include "system/frontend.h"
#include "system/keyboard.h"
#include "system/program.h"
#include "system/signals.h"

namespace run {
namespace {

using namespace capture;

constexpr uint32_t MaxCount = keyscript::MaxCount;

// The key script's grammar for --help; FRAME stands for the program's name of
// a frame.
constexpr std::string_view ScriptHelp =
    "The key script: a printable character is that key; {Tab}, {Esc}, {Enter},\n"
    "{Space}, {LBrace} ({), {RBrace} (}), {F1} ... {F10}, {Up}, {Down}, {Left} and\n"
    "{Right} are the named keys; {wait N} lets N FRAMEs complete before the keys\n"
    "after it go into the keyboard buffer. The keys before the first wait are\n"
    "there from the start.\n";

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
void EndProgram() {
  Enough = true;
  PushKey(KeyEscape);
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

// The program waits for a key that only the script can bring.
bool WaitForKey() {
  if (EscapeGiven) return false;
  EndFrame();
  return true;
}

void Nothing() {}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

int RunCaptured(int argc, char** argv, const Program& program) {
  const std::string name = std::string(program.name) + "-capture";
  const char* frameName = program.frameName ? program.frameName : "frame";
  const std::string framesHelp = Replace(
      "record the screen at the end of FRAME N (default 1), then end\nthe program as Escape would",
      "FRAME", frameName);
  const std::string fromHelp =
      Replace("the first FRAME recorded in the GIF (default 1)", "FRAME", frameName);
  std::string data, keys, frames, from;
  const options::Option runOptions[] = {
      {"--data", "DIR", "where the data files are (default: beside the program)", &data},
      {"--keys", "SCRIPT", "keys to press, in the key script below", &keys, true},
      {"--frames", "N", framesHelp, &frames},
      {"--from", "K", fromHelp, &from},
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
  const std::span<const options::Option> tables[] = {runOptions, outputOptions};

  std::vector<std::string> operands;
  std::string error;
  options::Parsed parsed =
      options::Parse(argc, argv, tables, program.operands ? &operands : nullptr, error);
  if (parsed == options::Parsed::Help) {
    std::string summary = "Runs " + std::string(program.name) +
                          " headless, on a virtual clock, and writes what the screen\n"
                          "shows at the end of a " +
                          frameName + ". The same inputs give the same bytes.\n\n" +
                          program.summary;
    const std::string plural =
        std::string(frameName) + (frameName[std::strlen(frameName) - 1] == 's' ? "es" : "s");
    std::string notes = Replace(Replace(ScriptHelp, "FRAMEs", plural), "FRAME", frameName);
    notes.append("\n").append(StopHelp);
    if (program.notes != nullptr) notes.append("\n").append(program.notes);
    options::PrintHelp(stdout, name, program.operands ? program.operands : "", summary, tables,
                       notes);
    return 0;
  }
  if (parsed == options::Parsed::Version) {
    options::PrintVersion(stdout, name);
    return 0;
  }
  Frames = 1;
  if (parsed == options::Parsed::Run && !frames.empty() &&
      !options::ParseCount(frames, MaxCount, Frames)) {
    error = "bad number of frames " + frames;
    parsed = options::Parsed::Bad;
  }
  From = 1;
  if (parsed == options::Parsed::Run && !from.empty() &&
      !options::ParseCount(from, MaxCount, From)) {
    error = "bad first frame " + from;
    parsed = options::Parsed::Bad;
  }
  if (parsed == options::Parsed::Run && From > Frames) {
    error = "--from " + from + " is after the last frame " + std::to_string(Frames);
    parsed = options::Parsed::Bad;
  }
  if (parsed == options::Parsed::Run && !keyscript::Load(keys, Script, error))
    parsed = options::Parsed::Bad;
  bool anything = false;
  for (const Output& output : Outputs) anything = anything || Asked(output);
  if (parsed == options::Parsed::Run && !anything) {
    error = "nothing to write: give --png FILE, --raw FILE or --gif FILE";
    parsed = options::Parsed::Bad;
  }
  if (parsed == options::Parsed::Run && !data.empty() && !IsDirectory(data)) {
    error = "--data " + data + ": no such directory";
    parsed = options::Parsed::Bad;
  }
  if (parsed == options::Parsed::Run && !CheckPaths(outputOptions, error))
    parsed = options::Parsed::Bad;
  if (parsed == options::Parsed::Bad) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
    options::PrintTryHelp(stderr, name);
    return 2;
  }

  SetProgramArgument(argv[0]);
  if (!data.empty()) SetProgramDirectory(data);
  WarnAboutData(program, name.c_str());
  Completed = 0;
  StartOutputs();
  Enough = false;
  EscapeGiven = false;
  CountRetraces = !program.marksFrames;
  frontend::Install({Nothing, WaitForKey, AtRetrace, Nothing});
  adapter::PowerOn(adapter::Clock::Virtual);
  adapter::SetRetraceHook(frontend::Present);
  ClearKeyboard();
  keyscript::Feed(Script, 0);
  CatchStopSignals();
  SetFrameHook(EndFrame);
  const int code = CallMain(program, argv[0], operands);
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
