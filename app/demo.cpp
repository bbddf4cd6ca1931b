// The demo's parameters and its main procedure: start-up, the frame loop that
// draws every frame into an off-screen image and copies it out after the retrace,
// and shutdown.
#include "app/demo.h"

#include "adapter/hardware.h"
#include "app/bands.h"
#include "assets/font.h"
#include "assets/pcx.h"
#include "drivers/linear.h"
#include "graphics/graphics.h"
#include "palette/palette.h"
#include "screen/screen.h"
#include "system/keyboard.h"
#include "system/program.h"
#include "system/signals.h"
#include "tube/tube.h"

namespace tube {

uint8_t ClearEachFrame;
uint8_t ShowBackground;
uint8_t LightOn;
uint8_t DrawMode;
uint8_t Hue;
uint8_t Saturation;
uint8_t Brightness;
uint8_t HueOffset;
uint8_t HelpOn;
uint16_t ReadoutFrames;
uint8_t LastKey;
uint8_t KeyStep;
Image* FrameImage;
Image* Background;
ShortString ProgramDir;

namespace {

uint32_t PassNumber;

// The program-start values of the variables above, the one place they are
// written: once before main and again by ResetDemo, after it freed the images.
void SetStartValues() {
  ClearEachFrame = 1;
  ShowBackground = 1;
  LightOn = 0;
  DrawMode = 0;
  Hue = 0;
  Saturation = 200;
  Brightness = 255;
  HueOffset = 90;
  HelpOn = 0;
  ReadoutFrames = 0;
  LastKey = 0;
  KeyStep = 0;
  FrameImage = nullptr;
  Background = nullptr;
  ProgramDir = {};
  PassNumber = 0;
}

[[maybe_unused]] const bool DemoAtStart = (SetStartValues(), true);

ShortString DataFile(std::string_view name) {
  ShortString path = ProgramDir;
  path.Append(name);
  return path;
}

}  // namespace

void StartDemo() {
  ProgramDir = ShortString(ProgramFolder());
  InitGraphics(ModeRow(8));
  FrameImage = NewImage(320, 200, 8, ImageChunky);
  Background = LoadPcx(DataFile("Duzevuv.pcx").View(), PcxChunky);
  LoadFont(DataFile("sansf16b.fnt").View(), Font);
  BuildPalette(0, 64, Hue, Saturation, Brightness, HueOffset);
  for (int i = 128; i <= 254; ++i) SetDacEntry(static_cast<uint8_t>(i), 0, 0, 0);
  InitTube(10, 3500);
  // 255, not 63: the table keeps it as given and the DAC keeps its low six bits.
  SetDacEntry(255, 255, 255, 255);
  UpdateTube();
  ReadoutFrames = 0;
  PassNumber = 0;
}

bool RunPass(const DemoHooks* hooks) {
  ++PassNumber;
  TargetBase = FrameImage->Data[0];
  UpdateTube();
  BuildPalette(0, 64, Hue, Saturation, Brightness, HueOffset);
  FillColor = 0;
  if (ClearEachFrame) linear::Clear();
  switch (DrawMode) {
    case 0: DrawTubeFlat(); break;
    case 1: DrawTubeDots(); break;
    case 2:
      DrawTubeFlat();
      DrawTubeDots();
      break;
    case 3: DrawTubeShaded(); break;
  }
  if (ReadoutFrames > 0) {
    DrawReadout();
    --ReadoutFrames;
  }
  DrawSwatch(0, 0, 2, 2, 16, 16, 0);
  if (ShowBackground && Background != nullptr) linear::AddImage(0, 0, 63, Background);
  if (HelpOn) DrawHelp();
  TargetBase = hw::DisplayWindow();
  // The first call waits for the retrace; the other five return within it.
  for (int i = 0; i < 6; ++i) WaitRetrace();
  linear::PutImage(0, 0, FrameImage);
  if (hooks != nullptr && hooks->frameShown != nullptr) {
    hooks->frameShown(hooks->context, PassNumber);
  }
  ++Hue;
  bool goOn = true;
  if (KeyPressed()) {
    HandleKey();
    goOn = LastKey != KeyEscape;
  }
  if (hooks != nullptr && hooks->passEnded != nullptr &&
      !hooks->passEnded(hooks->context, PassNumber)) {
    goOn = false;
  }
  return goOn;
}

void StopDemo() {
  FreeImage(FrameImage);
  FreeImage(Background);  // a refused picture is null, which FreeImage passes over
  FrameImage = nullptr;
  Background = nullptr;
  CloseGraphics();
}

int RunDemo(const DemoHooks* hooks) {
  StartDemo();
  while (RunPass(hooks) && StopSignal() == 0) {
  }
  StopDemo();
  int signal = StopSignal();
  return signal != 0 ? 128 + signal : 0;
}

void ResetDemo() {
  FreeImage(FrameImage);
  FreeImage(Background);
  SetStartValues();
  ResetTube();
  ResetGraphics();
  ClearKeyboard();
}

}  // namespace tube
