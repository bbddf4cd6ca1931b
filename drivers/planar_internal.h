// What the planar driver's own files share: its entry points (planar_draw.cpp
// draws pixels, lines, fills and text, planar_blocks.cpp moves blocks, planar.cpp
// sets the mode and installs them), the mask tables and the register helpers.
#pragma once

#include <cstdint>

#include "adapter/hardware.h"
#include "drivers/planar.h"
#include "graphics/graphics.h"

namespace tube {

namespace planar {

bool SetMode(uint8_t mode);
void Clear();
void PutPixel(int16_t x, int16_t y);
uint8_t GetPixel(int16_t x, int16_t y);
void HLine(int16_t x1, int16_t x2, int16_t y);
void VLine(int16_t x, int16_t y1, int16_t y2);
void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void FlatTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3);
void ShadedTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                    uint16_t c1, uint16_t c2, uint16_t c3);
void OutText(int16_t x, int16_t y, TextView s);
void OutChars(int16_t x, int16_t y, const uint8_t* codes, uint8_t count);
void DrawGlyph(int16_t x, int16_t y, const uint8_t* rows, uint8_t height);

void PutBitmap(int16_t x, int16_t y, const uint8_t* bits, uint8_t bytesPerRow, uint8_t rows);
void CopyRect(int16_t sx, int16_t sy, int16_t w, int16_t h, int16_t tx, int16_t ty,
              uint8_t sourcePage, uint8_t targetPage);
void PutImage(int16_t x, int16_t y, Image* image);
Image* GetImage(int16_t x, int16_t y, uint16_t w, uint16_t h);

// Indexed by a bit position n, 0 (leftmost pixel of a byte) to 7.
extern const uint8_t PixelBit[8];   // 80h >> n
extern const uint8_t LeftMask[8];   // FFh >> n: pixels n to 7
extern const uint8_t RightMask[8];  // the pixels before n

// The display bytes of pixels x1 to x2 (x1 <= x2) of a row: the byte of x1, the
// byte Count bytes after it that holds the pixel after x2 (the same byte when
// Count is 0), and the masks of the pixels from x1 and before x2 + 1 in those two.
struct ByteSpan {
  int32_t First;  // x1 >> 3
  int32_t Count;
  uint8_t Left, Right;
};
inline ByteSpan SpanBytes(int32_t x1, int32_t x2) {
  int32_t e = x2 + 1;
  return {x1 >> 3, (e >> 3) - (x1 >> 3), LeftMask[x1 & 7], RightMask[e & 7]};
}

// Eight bytes of display memory that hold a two-colour pattern for the latches.
inline constexpr uint16_t PatternScratch = 0xFBAB;

void SetGraphics(uint8_t index, uint8_t value);
// Write mode 3, read mode 1, Color Don't Care 0: a read gives FFh and loads the
// latches, a write of m paints the pixels set in m (and in bitMask) in color.
void StandardSetup(uint8_t color, uint8_t bitMask = 0xFF);
// Read-modify-write of one display byte with mask: the pixels set in mask take
// the Set/Reset colour, the others keep their latched values.
inline void MaskedWrite(uint16_t offset, uint8_t mask) {
  hw::WriteDisplay(offset, static_cast<uint8_t>(hw::ReadDisplay(offset) & mask));
}
// Offset of row y in the display segment, 16 bits.
uint16_t RowOffset(int32_t y);

}  // namespace planar

}  // namespace tube
