// The capture's outputs: their table, the frame each keeps, the GIF's frames
// written as they come, and the files written whole after the run. An output
// is one row of Outputs with its keep and write beside it, over its encoder.
#include "run/capture_outputs.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "adapter/adapter.h"
#include "adapter/hardware.h"
#include "encoders/gif_writer.h"
#include "encoders/png_writer.h"
#include "system/out_file.h"

namespace tube {

namespace run::capture {
namespace {

constexpr uint32_t ScreenBytes = 320 * 200;
constexpr uint32_t DacBytes = 256 * 3;

// What the outputs keep of the last frame: the display window and the DAC, and
// the picture through the palette.
std::vector<uint8_t> Shot(ScreenBytes + DacBytes);
std::vector<uint32_t> Picture;
uint16_t PictureWidth = 0, PictureHeight = 0;

// The animation: every other frame from frame From on, at the adapter's 70
// retraces a second. A frame waits for the next one (or the end of the run) to
// learn how long it stays on the screen; the canvas is the first frame's size.
constexpr uint32_t FramesPerSecond = 70;
GifWriter Gif;
std::string GifError;
uint32_t LastFrame = 0;
uint32_t PendingFrame = 0;  // 0: none waiting
std::vector<uint8_t> Pending, PendingColors(DacBytes), Indexed;

std::string PngPath, RawPath, GifPath;

bool WritePending(uint32_t until) {
  if (PendingFrame == 0 || Gif.File == nullptr) return true;
  const uint16_t delay = GifDelay(From, PendingFrame, until, FramesPerSecond);
  PendingFrame = 0;
  return GifAddFrame(Gif, Pending.data(), PendingColors.data(), delay, GifError);
}

void KeepRaw(uint32_t) {
  std::memcpy(Shot.data(), hw::DisplayWindow(), ScreenBytes);
  std::memcpy(Shot.data() + ScreenBytes, adapter::DacEntries(), DacBytes);
}

void KeepPicture(uint32_t) {
  const bool text = adapter::InTextMode();
  PictureWidth = text ? 0 : adapter::PictureWidth();
  PictureHeight = text ? 0 : adapter::PictureHeight();
  Picture.resize(size_t{PictureWidth} * PictureHeight);
  if (!Picture.empty()) adapter::RenderPicture(Picture.data(), PictureWidth);
}

void KeepGifFrame(uint32_t frame) {
  LastFrame = frame;
  if (!GifError.empty() || frame < From || (frame - From) % 2 != 0) return;
  if (adapter::InTextMode()) return;
  const uint16_t width = adapter::PictureWidth(), height = adapter::PictureHeight();
  if (Gif.File == nullptr && !GifOpen(Gif, GifPath, width, height, GifError)) return;
  if (!WritePending(frame)) return;
  // A frame of another mode is cut or padded to the canvas.
  Indexed.resize(size_t{width} * height);
  adapter::RenderIndexed(Indexed.data(), width, PendingColors.data());
  Pending.assign(size_t{Gif.Width} * Gif.Height, 0);
  for (uint32_t y = 0; y < std::min(height, Gif.Height); ++y) {
    std::memcpy(&Pending[y * Gif.Width], &Indexed[y * width], std::min(width, Gif.Width));
  }
  PendingFrame = frame;
}

bool WriteRaw(const std::string& path, std::string& error) {
  OutFile file;
  if (OutOpen(file, path, error) && OutWrite(file, Shot.data(), Shot.size(), error) &&
      OutCommit(file, error)) {
    return true;
  }
  OutAbandon(file);
  return false;
}

bool WritePicture(const std::string& path, std::string& error) {
  if (Picture.empty()) {
    error = "cannot write " + path + ": the screen was in text mode, no picture";
    return false;
  }
  return WritePng(path, Picture.data(), PictureWidth, PictureHeight, error);
}

bool WriteGif(const std::string& path, std::string& error) {
  if (GifError.empty() && Gif.File == nullptr) {
    GifError = "cannot write " + path + ": no frame from " + std::to_string(From) + " on";
  }
  if (GifError.empty() && WritePending(LastFrame + 1) && GifClose(Gif, GifError)) return true;
  GifAbandon(Gif);
  error = GifError;
  return false;
}

const Output Table[] = {
    {{.name = "--png",
      .arg = "FILE",
      .help = "the screen as a PNG, through the palette",
      .value = &PngPath,
      .once = true},
     KeepPicture,
     WritePicture},
    {{.name = "--raw",
      .arg = "FILE",
      .help = "the 64000 bytes of display memory at A000h (mode 13h's pixels),\n"
              "then the 768 six-bit DAC values (red, green, blue for entries 0 to 255)",
      .value = &RawPath,
      .once = true},
     KeepRaw,
     WriteRaw},
    {{.name = "--gif",
      .arg = "FILE",
      .help = "an animated GIF, each FRAME with its own exact 256-colour palette.\n"
              "GIF delays are hundredths of a second and browsers slow anything under\n"
              "2, so one FRAME in two is recorded, from --from on, at the adapter's 70\n"
              "a second: delays of 3, 3, 3, 2, 3, 3, 3 hundredths, 2/70 s on average,\n"
              "and the file lasts as long as the run it covers",
      .value = &GifPath,
      .once = true},
     KeepGifFrame,
     WriteGif},
};

}  // namespace

const std::span<const Output> Outputs = Table;

uint32_t From = 1;

bool GifAsked() { return !GifPath.empty(); }

void StartOutputs() {
  GifAbandon(Gif);
  GifError.clear();
  LastFrame = 0;
  PendingFrame = 0;
}

void DropOutputs() { GifAbandon(Gif); }

bool CheckPaths(std::span<const options::Option> outputs, std::string& error) {
  std::vector<const options::Option*> seen;
  for (const options::Option& output : outputs) {
    const std::string& path = *output.value;
    if (path.empty()) continue;
    const std::string asked = std::string(output.name) + " " + path;
    const std::string problem = OutOpenProblem(path);
    if (!problem.empty()) {
      error = asked + ": " + problem;
      return false;
    }
    for (const options::Option* other : seen) {
      if (OutSameFile(path, *other->value)) {
        error =
            std::string(other->name) + " " + *other->value + " and " + asked + " are the same file";
        return false;
      }
    }
    seen.push_back(&output);
  }
  return true;
}

}  // namespace run::capture

}  // namespace tube
