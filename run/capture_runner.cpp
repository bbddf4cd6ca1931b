// RunCaptured: the capture options, the key script fed frame by frame, the
// frame recorded at the end of every frame, and the outputs written after the
// program has ended (the GIF's frames as they come).
#include "run/capture_runner.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "adapter/adapter.h"
#include "adapter/hardware.h"
#include "run/key_script.h"
#include "run/options.h"
#include "system/frontend.h"
#include "system/gif_writer.h"
#include "system/keyboard.h"
#include "system/png_writer.h"
#include "system/program.h"

namespace run {
namespace {

constexpr uint32_t ScreenBytes = 320 * 200;
constexpr uint32_t DacBytes = 256 * 3;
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

// What the outputs keep of the last frame: the display window and the DAC, and
// the picture through the palette.
std::vector<uint8_t> Shot(ScreenBytes + DacBytes);
std::vector<uint32_t> Picture;
uint16_t PictureWidth = 0, PictureHeight = 0;

void KeepRaw() {
  std::memcpy(Shot.data(), hw::DisplayWindow(), ScreenBytes);
  std::memcpy(Shot.data() + ScreenBytes, adapter::DacEntries(), DacBytes);
}

void KeepPicture() {
  const bool text = adapter::InTextMode();
  PictureWidth = text ? 0 : adapter::PictureWidth();
  PictureHeight = text ? 0 : adapter::PictureHeight();
  Picture.resize(size_t{PictureWidth} * PictureHeight);
  if (!Picture.empty()) adapter::RenderPicture(Picture.data(), PictureWidth);
}

bool WriteRaw(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(Shot.data(), 1, Shot.size(), file) == Shot.size();
  const int writeErrno = errno;
  if (std::fclose(file) != 0 || !written) {
    error = "cannot write " + path + ": " + std::strerror(written ? errno : writeErrno);
    std::remove(path.c_str());
    return false;
  }
  return true;
}

bool WritePicture(const std::string& path, std::string& error) {
  if (Picture.empty()) {
    error = "cannot write " + path + ": the screen was in text mode, no picture";
    return false;
  }
  if (WritePng(path, Picture.data(), PictureWidth, PictureHeight, error)) return true;
  std::remove(path.c_str());
  return false;
}

// The animation: every other frame from frame From on, at the adapter's 70
// retraces a second. A frame waits for the next one (or the end of the run) to
// learn how long it stays on the screen; the canvas is the first frame's size.
constexpr uint32_t FramesPerSecond = 70;
uint32_t From = 1;
GifWriter Gif;
std::string GifPath, GifError;
uint32_t GifFrames = 0;
uint32_t PendingFrame = 0;  // 0: none waiting
std::vector<uint8_t> Pending, PendingColors(DacBytes), Indexed;

bool WritePending(uint32_t until) {
  if (PendingFrame == 0 || Gif.File == nullptr) return true;
  const uint16_t delay = GifDelay(From, PendingFrame, until, FramesPerSecond);
  PendingFrame = 0;
  if (!GifAddFrame(Gif, Pending.data(), PendingColors.data(), delay, GifError)) return false;
  ++GifFrames;
  return true;
}

void KeepGifFrame() {
  if (!GifError.empty() || Completed < From || (Completed - From) % 2 != 0) return;
  if (adapter::InTextMode()) return;
  const uint16_t width = adapter::PictureWidth(), height = adapter::PictureHeight();
  if (Gif.File == nullptr && !GifOpen(Gif, GifPath, width, height, GifError)) return;
  if (!WritePending(Completed)) return;
  // A frame of another mode is cut or padded to the canvas.
  Indexed.resize(size_t{width} * height);
  adapter::RenderIndexed(Indexed.data(), width, PendingColors.data());
  Pending.assign(size_t{Gif.Width} * Gif.Height, 0);
  for (uint32_t y = 0; y < std::min(height, Gif.Height); ++y) {
    std::memcpy(&Pending[y * Gif.Width], &Indexed[y * width], std::min(width, Gif.Width));
  }
  PendingFrame = Completed;
}

bool WriteGif(const std::string& path, std::string& error) {
  if (GifError.empty() && Gif.File == nullptr) {
    GifError = "cannot write " + path + ": no frame from " + std::to_string(From) + " on";
  }
  if (GifError.empty() && WritePending(Completed + 1)) GifClose(Gif, GifError);
  std::string ignored;
  GifClose(Gif, ignored);
  if (GifError.empty()) return true;
  error = GifError;
  std::remove(path.c_str());
  return false;
}

// The outputs: each option names a file, keeps what it needs of every frame
// and writes it after the run.
struct Output {
  options::Option option;
  void (*keep)();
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

// The end of a frame: the outputs keep the screen; false once the last frame
// asked for has been kept.
bool EndFrame() {
  if (Enough) return false;
  ++Completed;
  for (const Output& output : Outputs) {
    if (Asked(output)) output.keep();
  }
  if (Completed >= Frames) {
    // A program that does not mark its frames learns of the end from the key,
    // which comes before any the script still has in the buffer.
    Enough = true;
    RequestClose();
    EscapeGiven = true;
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
  if (parsed == options::Parsed::Bad) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
    options::PrintTryHelp(stderr, name);
    return 2;
  }

  SetProgramArgument(argv[0]);
  if (!data.empty()) SetProgramDirectory(data);
  WarnAboutData(program, name.c_str());
  Completed = 0;
  GifFrames = 0;
  PendingFrame = 0;
  GifError.clear();
  Enough = false;
  EscapeGiven = false;
  CountRetraces = !program.marksFrames;
  frontend::Install({TypeAhead, WaitForKey, AtRetrace, Nothing});
  adapter::PowerOn(adapter::Clock::Virtual);
  adapter::SetRetraceHook(frontend::Present);
  ClearKeyboard();
  keyscript::Feed(Script, 0);
  SetFrameHook(EndFrame);
  const int code = CallMain(program, argv[0], operands);
  SetFrameHook(nullptr);
  frontend::Shutdown();
  if (code != 0) return code;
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
