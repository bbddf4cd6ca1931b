// The linear 256-colour screen driver (kind 3): one byte per pixel, the page in
// one block addressed from TargetBase, so it draws into any block laid out like
// the screen. Besides its record and Install it shows the routines behind its
// slots: the demo's frame loop calls Clear, OutText, AddImage and PutImage
// directly, without the table's indirect call, as any program may; the tests
// and benchmarks reach each routine by name.
#pragma once

#include <cstdint>

#include "graphics/graphics.h"

namespace tube {

namespace linear {

// Fills ops with this driver's routines and fast with its forms of the
// compound operations.
void Install(ScreenOpsTable& ops, FastOpsTable& fast);

// 13h is BIOS mode 13h; any other number would be the VBE mode 4000h + number
// (a linear frame buffer), which SetMode does not serve.
constexpr uint16_t DisplayMode(uint8_t number) {
  return number == 0x13 ? number : static_cast<uint16_t>(0x4000 + number);
}

// A byte a pixel, the page in one block from TargetBase.
inline constexpr ScreenDriver Driver = {KindLinear, "linear", Install, 1, DisplayMode};

// The routines behind the ScreenOps slots of the same names, to be called
// directly for speed (docs/library.md describes each slot).
bool SetMode(uint8_t mode);                                 // BIOS mode set
void Clear();                                               // the page in FillColor
void PutPixel(int16_t x, int16_t y);                        // one pixel in DrawColor
uint8_t GetPixel(int16_t x, int16_t y);                     // a pixel's value, unclipped
void HLine(int16_t x1, int16_t x2, int16_t y);              // a row of pixels
void VLine(int16_t x, int16_t y1, int16_t y2);              // a column of pixels
void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);  // any line, clipped
void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2);   // a filled box in FillColor
// Line's clipper against Viewport (raster::ClipLine).
bool ClipLine(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2);
void SetRunPos(int16_t x, int16_t y);  // where WriteRun and ReadNext go on from
void WriteRun(uint16_t n);             // n pixels in DrawColor from the run position
uint8_t ReadNext();                    // the pixel at the run position, then one on

// Filled in FillColor / with colours c1 to c3 (palette indices) interpolated.
void FlatTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3);
void ShadedTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                    uint16_t c1, uint16_t c2, uint16_t c3);

void OutText(int16_t x, int16_t y, TextView s);  // text in Font, DrawColor
void OutChars(int16_t x, int16_t y, const uint8_t* codes, uint8_t count);   // character codes
void DrawGlyph(int16_t x, int16_t y, const uint8_t* rows, uint8_t height);  // one 8-wide glyph
void PutImage(int16_t x, int16_t y, Image* image);              // a chunky image's pixels, clipped
Image* GetImage(int16_t x, int16_t y, uint16_t w, uint16_t h);  // a new image of the rectangle
// Adds the image's pixels into the target, (s & mask) + (d & mask) saturating
// at 63, keeping the target's top two bits. No table slot: called directly.
void AddImage(int16_t x, int16_t y, uint8_t mask, const Image* image);

}  // namespace linear

}  // namespace tube
