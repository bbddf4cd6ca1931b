// Animated GIF output through giflib: frames of palette indices, each frame with
// its own 256-colour table, so a picture of a 256-colour mode is kept exactly.
#pragma once

#include <cstdint>
#include <string>

#include "system/out_file.h"

namespace tube {

struct GifWriter {
  void* File = nullptr;  // GifFileType*, kept out of this header
  uint16_t Width = 0;
  uint16_t Height = 0;
  OutFile Out;  // the file being written, which takes its name at GifClose
};

// Starts an endlessly looping animation of width x height frames, to be path.
// Until GifClose path keeps what it held before. Every function returns false
// with a one-line reason in error on failure; the writer is then closed and
// its file gone.
bool GifOpen(GifWriter& gif, const std::string& path, uint16_t width, uint16_t height,
             std::string& error);
// Appends one frame: Height rows of Width indices, the 256 entries of rgb (red,
// green, blue, 8 bits each) as its colour table, shown for delay hundredths of a
// second.
bool GifAddFrame(GifWriter& gif, const uint8_t* pixels, const uint8_t* rgb, uint16_t delay,
                 std::string& error);
// Ends the file and gives it its name. Safe on a writer that failed or was
// never opened.
bool GifClose(GifWriter& gif, std::string& error);
// Drops the file: path keeps what it held. Safe on any writer.
void GifAbandon(GifWriter& gif);

// Delay of a frame shown from pass start to pass end (end > start) of a
// recording that began at pass first, for a loop of passesPerSecond passes:
// hundredths of a second rounded on the recording's own clock, so that the
// delays of consecutive frames add up to the recording's length to within half
// a hundredth however long it runs.
inline uint16_t GifDelay(uint32_t first, uint32_t start, uint32_t end, uint32_t passesPerSecond) {
  // Hundredths since the first pass, rounded half up.
  auto at = [&](uint32_t pass) {
    return (uint64_t{pass - first} * 200 + passesPerSecond) / (2 * uint64_t{passesPerSecond});
  };
  const uint64_t delay = at(end) - at(start);
  return static_cast<uint16_t>(delay < 65535 ? delay : 65535);
}

}  // namespace tube
