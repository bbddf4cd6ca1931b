// pcx-view FILE: shows an 8-bit PCX picture in mode 13h, its colours mapped onto
// the display's palette through the palette unit, until a key is pressed.
#include <tube/graphics.h>
#include <tube/image.h>
#include <tube/keyboard.h>
#include <tube/palette.h>
#include <tube/pcx.h>
#include <tube/runner.h>
#include <tube/screen.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Why the viewer cannot show the file, or nothing when it can. The loader
// itself takes anything; these are the files it would show as noise.
std::string Problem(const char* path) {
  // Looked at before it is opened: opening a FIFO to read waits for a writer.
  std::error_code error;
  const std::filesystem::file_type type = std::filesystem::status(path, error).type();
  if (!error && type != std::filesystem::file_type::regular) return "not a regular file";
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string("cannot open it: ") + std::strerror(errno);
  uint8_t h[128] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  if (!in || h[0] != 10) return "not a PCX picture";
  if (h[3] != 8 || h[65] != 1) {
    return "a picture of " + std::to_string(h[3]) + " bits in " + std::to_string(h[65]) +
           " planes; only 8-bit pictures in one plane can be shown";
  }
  char marker = 0;
  if (!in.seekg(0, std::ios::end) || in.tellg() < 128 + 769) {
    return "cut short: no room for a 256-colour palette after its header";
  }
  if (!in.seekg(-769, std::ios::end) || !in.get(marker) || marker != 12) {
    return "no 256-colour palette at its end";
  }
  const auto word = [&](int at) { return static_cast<uint16_t>(h[at] | h[at + 1] << 8); };
  const uint16_t width = static_cast<uint16_t>(word(8) - word(4) + 1);
  const uint16_t height = static_cast<uint16_t>(word(10) - word(6) + 1);
  if (width == 0 || height == 0 || uint32_t{width} * height > MaxPlaneSize) {
    return std::to_string(width) + " x " + std::to_string(height) +
           " pixels is more than an image holds (65535 pixels)";
  }
  return {};
}

int View(int argc, char** argv, void*) {
  if (argc != 2) {
    std::fputs("usage: pcx-view FILE\n", stderr);
    return 2;
  }
  if (const std::string problem = Problem(argv[1]); !problem.empty()) {
    std::fprintf(stderr, "pcx-view: %s: %s\n", argv[1], problem.c_str());
    return 1;
  }
  InitGraphics(ModeRow(8));
  NearestColor(0, 0, 0);  // entry 0, the screen around the picture, stays black
  Image* picture = LoadPcx(argv[1], PcxChunky | PcxRemap);
  if (picture != nullptr) {
    ScreenOps.PutImage(static_cast<int16_t>((320 - picture->Width) / 2),
                       static_cast<int16_t>((200 - picture->Height) / 2), picture);
  }
  WaitRetrace();     // a window shows the picture at the retrace
  run::FrameDone();  // the picture is complete: a capture takes it here
  ReadKey();
  FreeImage(picture);
  CloseGraphics();
  return 0;
}

}  // namespace

const run::Program run::TubeProgram = {
    .name = "pcx-view",
    .title = "PCX viewer",
    .summary =
        "Shows an 8-bit PCX picture in mode 13h, its palette mapped through the\n"
        "palette unit; any key quits.",
    .notes = nullptr,
    .operands = "FILE",
    .data = {},
    .marksFrames = true,
    .frameName = "frame",
    .withoutScreen = "or use pcx-view-capture to make its frame without a screen",
    .main = View,
    .context = nullptr,
};
