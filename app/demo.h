// The demo: its parameters, start-up, the frame loop and shutdown, the keys and
// the overlays. Tools and tests run it through RunDemo or pass by pass.
#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/image.h"
#include "graphics/types.h"
#include "run/runner.h"

namespace tube {

extern uint8_t ClearEachFrame;
extern uint8_t ShowBackground;
extern uint8_t LightOn;  // the light at the far end of the tube
extern uint8_t DrawMode;
extern uint8_t Hue;
extern uint8_t Saturation;
extern uint8_t Brightness;
extern uint8_t HueOffset;
extern uint8_t HelpOn;
extern uint16_t ReadoutFrames;
extern uint8_t LastKey;
extern uint8_t KeyStep;
extern Image* FrameImage;
extern Image* Background;  // null when the picture was refused
extern ShortString ProgramDir;

// Calls that let a tool watch the frame loop. Either may be null; both get
// context, the tool's own state. Passes count from 1 since StartDemo.
struct DemoHooks {
  // Right after the pass copied its frame out.
  void (*frameShown)(void* context, uint32_t pass);
  // After every pass, the last too; false ends the loop.
  bool (*passEnded)(void* context, uint32_t pass);
  void* context;
};

// The demo for RunInWindow and RunCaptured: each pass is one frame.
extern const run::Program DemoProgram;

// Start-up, the frame loop until Escape (or a hook, or a stop signal), shutdown.
// Returns the exit code: 0, or 128 + the stop signal.
int RunDemo(const DemoHooks* hooks = nullptr);

// The same in pieces, for tests.
void StartDemo();
// One pass of the frame loop; false once Escape was handled or passEnded said so.
bool RunPass(const DemoHooks* hooks = nullptr);
void StopDemo();  // shutdown

// Restores the program-start values of the demo's variables, the tube's, the
// graphics core's and the keyboard buffer; frees images still held.
void ResetDemo();

// Reads one key (two codes for a key without a character) and handles it.
void HandleKey();

// Overlays.
inline constexpr int HelpLineCount = 10;
extern const std::string_view HelpLines[HelpLineCount];
ShortString ReadoutText();
void DrawReadout();
void DrawSwatch(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t columns, uint8_t rows,
                uint8_t first);
void DrawHelp();

}  // namespace tube
