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
#include <span>
#include <string>

using namespace tube;

namespace {

// The runner refuses any other command line before it starts the program.
std::string OneFile(std::span<const std::string> files) {
  if (files.size() == 1) return {};
  return files.empty() ? "no FILE given" : "one FILE, not " + std::to_string(files.size());
}

// argv[0] is the name the runner speaks as: pcx-view, or pcx-view-capture.
int View(int, char** argv, void*) {
  // The loader takes any file; the check says why one would show as nothing.
  if (const std::string problem = PcxProblem(argv[1]); !problem.empty()) {
    std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], problem.c_str());
    return 1;
  }
  InitGraphics(ModeRow(8));
  ReserveColors(0, 1);  // entry 0, black, stays the screen's around the picture
  Image* picture = LoadPcx(argv[1], PcxChunky | PcxRemap);
  if (picture != nullptr) {
    ScreenOps.PutImage(static_cast<int16_t>((320 - picture->Width) / 2),
                       static_cast<int16_t>((200 - picture->Height) / 2), picture);
  }
  WaitFrame();       // a window shows the picture at the next retrace
  run::FrameDone();  // the picture is complete: a capture takes it here
  ReadKey();
  FreeImage(picture);
  CloseGraphics();
  return 0;
}

}  // namespace

const run::Program run::TubeProgram = {
    .name = "pcx-view",
    .version = run::LibraryVersion,  // the library's own examples go with its version
    .title = "PCX viewer",
    .summary =
        "Shows an 8-bit PCX picture in mode 13h, its palette mapped through the\n"
        "palette unit; any key quits.",
    .operands = "FILE",
    .checkOperands = OneFile,
    .marksFrames = true,
    .withoutScreen = "or use pcx-view-capture to make its frame without a screen",
    .main = View,
    .font = nullptr,  // it draws no text
};
