// The planar driver's face: its routine table, the mask tables, the register
// helpers every entry starts with, the mode set and the entries that do nothing.
#include "drivers/planar_internal.h"
#include "drivers/raster.h"

namespace tube {

namespace planar {

const uint8_t PixelBit[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
const uint8_t LeftMask[8] = {0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
const uint8_t RightMask[8] = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};

void SetGraphics(uint8_t index, uint8_t value) {
  hw::OutPort(hw::GraphicsIndex, index);
  hw::OutPort(hw::GraphicsData, value);
}

void StandardSetup(uint8_t color, uint8_t bitMask) {
  SetGraphics(hw::GcRotateFunction, WriteMode);
  SetGraphics(hw::GcSetReset, color);
  SetGraphics(hw::GcMode, 0x0B);
  SetGraphics(hw::GcColorDontCare, 0x00);
  SetGraphics(hw::GcBitMask, bitMask);
}

// The row table ends at row 800; the 1024-row mode's lower rows take the same
// 16-bit product the table would hold, so they wrap inside the segment as every
// other offset of this driver does.
uint16_t RowOffset(int32_t y) {
  if (y >= 0 && y < RowOffsetCount) return RowOffsets[y];
  return static_cast<uint16_t>(static_cast<uint32_t>(y) * BytesPerRow);
}

bool SetMode(uint8_t mode) {
  hw::Registers r;
  if (const uint16_t number = DisplayMode(mode); number >= 0x100) {
    r.ax = 0x4F02;
    r.bx = number;
  } else {
    r.ax = number;  // AH 00h: set video mode
  }
  hw::VideoBios(r);
  StandardSetup(0);
  // Palette register c shows DAC entry c, the entry the palette unit sets;
  // register 0 keeps the BIOS's value.
  for (uint8_t i = 15; i >= 1; --i) {
    hw::InPort(hw::InputStatus);  // the flip-flop back to index
    hw::OutPort(hw::AttributePort, i);
    hw::OutPort(hw::AttributePort, i);
  }
  hw::InPort(hw::InputStatus);
  hw::OutPort(hw::AttributePort, 0x20);  // display on
  return true;
}

namespace {

// Sprites go pixel by pixel through PutPixel: every write then takes the
// hardware's raster operation, as PutImage's do.
void PutStretched(int16_t x, int16_t y, uint16_t w, uint16_t h, Image* image,
                  uint16_t transparent) {
  raster::PutStretchedByPixels<PutPixel>(Viewport, x, y, w, h, image, transparent);
}

}  // namespace

void Install(ScreenOpsTable& ops, FastOpsTable&) {
  ops = {
      .SetMode = SetMode,
      .Bar = Bar,
      .ShadedTriangle = ShadedTriangle,
      .FlatTriangle = FlatTriangle,
      .Unused1 = Nothing,
      .Unused2 = Nothing,
      .Line = Line,
      .HLine = HLine,
      .VLine = VLine,
      .Clear = Clear,
      .PutPixel = PutPixel,
      .GetPixel = GetPixel,
      .OutText = OutText,
      .OutChars = OutChars,
      .DrawGlyph = DrawGlyph,
      .PutBitmap = PutBitmap,
      .CopyRect = CopyRect,
      .PutImage = PutImage,
      .GetImage = GetImage,
      .SetRunPos = Nothing,
      .WriteRun = Nothing,
      .ReadNext = Nothing,  // gives 0
      .SaveBank = Nothing,
      .RestoreBank = Nothing,
      .PutTransparent = raster::PutAtOwnSize<PutStretched>,
      .PutStretched = PutStretched,
      .GrabImage = Nothing,  // GetImage's planar grabs are the kind's own
  };
}

}  // namespace planar

}  // namespace tube
