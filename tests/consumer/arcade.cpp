// arcade [FILE]: a small game on the installed library, in 640 x 480 x 256. A
// ship that the arrows move, held, over a full-screen picture (FILE, a PCX of
// up to 640 x 480 whose pixel values are kept, or bars of the program's own);
// its stretched copies in the top right corner; a cursor that follows the
// pointer; a click stamps the ship three times its size into the picture under
// the pointer; F fades the whole palette to black over FadeFrames frames;
// Escape quits. Every 35 passes it prints "pass N ms T" (its pace) on stdout.
//
// The rules its tests draw their references from:
// - entry i of the palette is (i mod 64, (i div 4) mod 64, 63 - i mod 64);
// - without FILE, pixel (x, y) of the picture is 16 + (x div 40) + 16 (y div 40)
//   mod 12;
// - ship pixel (i, j) of 16 x 16 is 0 (transparent) where (i + 2j) mod 5 = 0,
//   else 192 + (3i + j) mod 64; it starts at (ShipX, ShipY) and moves Step
//   pixels a pass for each arrow held, kept on the screen;
// - cursor pixel (i, j) of 7 x 7 is 1 on its edges i = 0, j = 0 and i = j,
//   255 (transparent) elsewhere, its corner at the pointer while inside;
// - each pass: the input, then the picture, the ship, the stretches, the cursor.
#include <tube/effects.h>
#include <tube/graphics.h>
#include <tube/image.h>
#include <tube/keyboard.h>
#include <tube/palette.h>
#include <tube/pcx.h>
#include <tube/pointer.h>
#include <tube/runner.h>
#include <tube/screen.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

using namespace tube;

namespace {

constexpr int16_t Width = 640, Height = 480, Side = 16, CursorSide = 7;
constexpr int16_t ShipX = 100, ShipY = 200, Step = 4;
constexpr uint16_t FadeFrames = 8;

// A picture of bars, for a run without FILE.
Image* Bars() {
  Image* picture = NewScreenImage(Width, Height);
  if (picture == nullptr) return nullptr;
  SetImageTarget(*picture);
  for (int16_t y = 0; y < Height; y += 40) {
    for (int16_t x = 0; x < Width; x += 40) {
      FillColor = static_cast<uint8_t>(16 + x / 40 + 16 * ((y / 40) % 12));
      ImageOps.Bar(x, y, static_cast<int16_t>(x + 39), static_cast<int16_t>(y + 39));
    }
  }
  return picture;
}

// A w x h chunky image whose pixel (i, j) is colour(i, j).
template <typename Colour>
Image* Painted(int16_t w, int16_t h, Colour colour) {
  Image* image = NewImage(static_cast<uint16_t>(w), static_cast<uint16_t>(h), 8, ImageChunky);
  SetImageTarget(*image);
  for (int16_t j = 0; j < h; ++j) {
    for (int16_t i = 0; i < w; ++i) {
      DrawColor = colour(i, j);
      ImageOps.PutPixel(i, j);
    }
  }
  return image;
}

int Arcade(int argc, char** argv, void*) {
  if (argc == 2) {
    if (const std::string problem = ScreenPcxProblem(argv[1]); !problem.empty()) {
      std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], problem.c_str());
      return 1;
    }
  }
  if (!InitGraphics(ModeRow(10))) return 1;  // 640 x 480 x 256
  Image* picture = argc == 2 ? LoadScreenPcx(argv[1], 0) : Bars();
  if (picture == nullptr) {
    std::fprintf(stderr, "%s: no room for the picture\n", argv[0]);
    CloseGraphics();
    return 1;
  }
  for (int i = 0; i < 256; ++i) {
    SetDacEntry(static_cast<uint8_t>(i), static_cast<uint8_t>(i % 64),
                static_cast<uint8_t>((i / 4) % 64), static_cast<uint8_t>(63 - i % 64));
  }
  Image* ship = Painted(Side, Side, [](int16_t i, int16_t j) {
    return static_cast<uint8_t>((i + 2 * j) % 5 == 0 ? 0 : 192 + (3 * i + j) % 64);
  });
  Image* cursor = Painted(CursorSide, CursorSide, [](int16_t i, int16_t j) {
    return static_cast<uint8_t>(i == 0 || j == 0 || i == j ? 1 : 255);
  });

  int16_t x = ShipX, y = ShipY;
  uint32_t stamps = 0;
  PaletteFade fade;
  bool fading = false;
  for (uint32_t pass = 1;; ++pass) {
    x = static_cast<int16_t>(
        std::clamp(x + Step * (KeysDown[ScanRight] - KeysDown[ScanLeft]), 0, Width - Side));
    y = static_cast<int16_t>(
        std::clamp(y + Step * (KeysDown[ScanDown] - KeysDown[ScanUp]), 0, Height - Side));
    for (KeyEvent event{}; NextKeyEvent(event);) {
      if (event.down && event.key == ScanOf('f')) {
        StartFade(fade, 0, 255, nullptr, FadeFrames);
        fading = true;
      }
    }
    // A click between two passes stamps once, where the pointer is now.
    for (; stamps < Pointer.Presses[0]; ++stamps) {
      SetImageTarget(*picture);
      ImageOps.PutStretched(static_cast<int16_t>(Pointer.X - 24),
                            static_cast<int16_t>(Pointer.Y - 24), 48, 48, ship, 0);
    }
    if (fading) fading = FadeStep(fade);

    ScreenOps.PutImage(0, 0, picture);
    ScreenOps.PutTransparent(x, y, ship, 0);
    ScreenOps.PutStretched(560, 16, 40, 24, ship, NoTransparent);  // 2.5 by 1.5
    ScreenOps.PutStretched(610, 16, 8, 8, ship, 0);                // a half
    if (Pointer.Inside) ScreenOps.PutTransparent(Pointer.X, Pointer.Y, cursor, 255);

    WaitFrame();
    if (!run::FrameDone()) break;
    if (pass % 35 == 0) {
      std::printf("pass %u ms %u\n", pass, ClockMs());
      std::fflush(stdout);
    }
    bool escape = false;
    while (KeyPressed()) escape = ReadKey() == KeyEscape || escape;
    if (escape) break;
  }
  FreeImage(cursor);
  FreeImage(ship);
  FreeImage(picture);
  CloseGraphics();
  return 0;
}

}  // namespace

const run::Program run::TubeProgram = {
    .name = "arcade",
    .version = "1.0",
    .title = "Arcade",
    .summary = "A ship over a picture in 640 x 480; arrows, the pointer, F fades, Escape quits.",
    .operands = "[FILE]",
    .marksFrames = true,
    .main = Arcade,
    .font = nullptr,  // it writes no text
};
