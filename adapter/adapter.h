// The emulated display adapter as the front ends see it: power-on, the clock
// behind the retrace, the picture of the current mode through the palette, and
// a hook called whenever a vertical retrace begins.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tube {

namespace adapter {

enum class Clock {
  // Between retraces a status read finds the bit clear; a second clear read in
  // a row, with no other port access between, waits for the next retrace.
  Real,     // 70 retraces a second of wall time; that wait sleeps
  Virtual,  // each read takes 10 us; that wait jumps straight to the retrace
};

// Resets every unit to its power-on state: text mode 3, default DAC, memory clear.
void PowerOn(Clock clock);

// Size of the visible picture of the current mode; 0 x 0 in text mode.
uint16_t PictureWidth();
uint16_t PictureHeight();
bool InTextMode();

// Writes the current picture as PictureHeight() rows of PictureWidth() pixels of
// 0x00RRGGBB, rows stride pixels apart in out, each 6-bit DAC value v shown as
// (v << 2) | (v >> 4).
void RenderPicture(uint32_t* out, size_t stride);
// The same picture as a canvas takes it: each pixel the bytes red, green, blue
// and 255 in memory order, from a colour table of its own rebuilt only when the
// colours change, so that a page needs no pass of its own over the pixels.
void RenderRgba(uint32_t* out, size_t stride);
// The same picture as pixel values (the bytes of a 256-colour mode, 0 to 15 in a
// 16-colour mode) into out, and into rgb the 256 colours they show as, red, green
// and blue of 8 bits each: pixel p of RenderPicture is entry out[p] of rgb.
void RenderIndexed(uint8_t* out, size_t stride, uint8_t* rgb);

// The DAC as it holds its entries: 256 x red, green, blue, six bits each.
const uint8_t* DacEntries();
// Grows whenever the DAC is written; front ends compare it to rebuild colour tables.
uint32_t DacChanges();

// Number of vertical retraces that have begun since PowerOn.
uint64_t RetraceCount();

// Called at the start of every retrace that a status poll waits for or meets.
void SetRetraceHook(void (*hook)());

// A runner that calls a program's frame once a retrace (run::Program's frame
// form) waits NsToRetrace before each frame and brackets the frame with
// BeginRetraceFrame and EndRetraceFrame, and the frame runs in the retrace:
// its first retrace wait meets it without sleeping, however late the runner
// was woken (a lone status read still finds the bit clear), and the frame's
// other polls find it in progress as they would in any retrace. A frame that
// waits for no retrace has it met when it ends, so the front end presents once
// a frame either way. On the virtual clock the wait is 0 and the frame's first
// wait jumps to the next retrace, as any wait does there.
//
// NsToRetrace: the time until the next retrace that no poll has met begins,
// 0 once it has begun.
uint64_t NsToRetrace();
void BeginRetraceFrame();
void EndRetraceFrame();

}  // namespace adapter

}  // namespace tube
