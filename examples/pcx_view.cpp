// pcx-view FILE: shows an 8-bit PCX picture in mode 13h, its colours mapped onto
// the display's palette through the palette unit, until a key is pressed.
#include <tube/graphics.h>
#include <tube/image.h>
#include <tube/keyboard.h>
#include <tube/palette.h>
#include <tube/pcx.h>
#include <tube/runner.h>
#include <tube/screen.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

int View(int argc, char** argv, void*) {
  if (argc != 2) {
    std::fputs("usage: pcx-view FILE\n", stderr);
    return 2;
  }
  // The loader takes any file; the check says why one would show as nothing.
  if (const std::string problem = PcxProblem(argv[1]); !problem.empty()) {
    std::fprintf(stderr, "pcx-view: %s: %s\n", argv[1], problem.c_str());
    return 1;
  }
  InitGraphics(ModeRow(8));
  ReserveColors(0, 1);  // entry 0, black, stays the screen's around the picture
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
    .font = nullptr,  // it draws no text
};
