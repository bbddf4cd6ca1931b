// The planar driver's pixel, line, fill, triangle and text entries. Every one
// starts with the standard set-up for its colour and then paints whole bytes of
// pixels through the graphics controller; masks pick the pixels of a byte.
#include <algorithm>

#include "drivers/planar_internal.h"
#include "drivers/raster.h"

namespace tube {

namespace planar {

namespace {

uint8_t PatternByte() { return static_cast<uint8_t>(LinePattern); }

// One solid row from x1 to x2 (x1 <= x2) on the row at rowOffset: the end bytes
// masked, the bytes between stored without a read. Bar and FlatTriangle rows.
void SolidRow(uint16_t rowOffset, int32_t x1, int32_t x2) {
  const ByteSpan span = SpanBytes(x1, x2);
  uint16_t offset = static_cast<uint16_t>(rowOffset + span.First);
  if (span.Count == 0) {
    MaskedWrite(offset, span.Left & span.Right);
    return;
  }
  MaskedWrite(offset, span.Left);
  for (int32_t i = 1; i < span.Count; ++i)
    hw::WriteDisplay(static_cast<uint16_t>(offset + i), 0xFF);
  MaskedWrite(static_cast<uint16_t>(offset + span.Count), span.Right);
}

}  // namespace

void Clear() {
  StandardSetup(FillColor);
  // A page beyond the segment wraps onto itself, so then the whole segment is
  // the page; the page size taken modulo 65536 would leave part of it as it was.
  uint32_t bytes = PageSize >= hw::WindowSize ? hw::WindowSize : PageSize & ~1u;
  for (uint32_t i = 0; i < bytes; ++i) hw::WriteDisplay(static_cast<uint16_t>(i), 0xFF);
}

void PutPixel(int16_t x, int16_t y) {
  if (!raster::Inside(Viewport, x, y)) return;
  StandardSetup(DrawColor);
  MaskedWrite(static_cast<uint16_t>(RowOffset(y) + (x >> 3)), PixelBit[x & 7]);
}

uint8_t GetPixel(int16_t x, int16_t y) {
  SetGraphics(hw::GcMode, 0x00);
  hw::Registers r;
  r.ax = 0x0D00;
  r.bx = 0;  // page 0
  r.cx = static_cast<uint16_t>(x);
  r.dx = static_cast<uint16_t>(y);
  hw::VideoBios(r);
  SetGraphics(hw::GcMode, 0x0B);
  SetGraphics(hw::GcBitMask, 0xFF);
  return r.al();
}

void HLine(int16_t x1, int16_t x2, int16_t y) {
  uint8_t p = PatternByte();
  StandardSetup(DrawColor, p);
  int16_t y2 = y;
  if (!raster::ClipBar(Viewport, x1, y, x2, y2)) return;
  const ByteSpan span = SpanBytes(x1, x2);
  const int32_t n = span.Count;
  uint16_t offset = static_cast<uint16_t>(RowOffset(y) + span.First);
  uint16_t last = static_cast<uint16_t>(offset + n);
  uint8_t left = span.Left, right = span.Right;

  if ((OpaquePattern & 1) == 0) {
    // The Bit Mask register holds the pattern and limits every write to it.
    if (n == 0) {
      MaskedWrite(offset, left & right);
      return;
    }
    MaskedWrite(offset, left);
    for (int32_t i = 1; i < n; ++i) MaskedWrite(static_cast<uint16_t>(offset + i), 0xFF);
    MaskedWrite(last, right);
    return;
  }

  // Opaque: pattern pixels in DrawColor, the others in FillColor. The scratch
  // byte gets both colours so that the latches can paint the bytes between.
  if (n == 0) right &= left;
  SetGraphics(hw::GcBitMask, 0xFF);
  auto paint = [&](uint8_t mask) {
    MaskedWrite(PatternScratch, mask);
    if (n != 0) MaskedWrite(offset, left & mask);
    MaskedWrite(last, right & mask);
  };
  paint(p);
  SetGraphics(hw::GcSetReset, FillColor);
  paint(static_cast<uint8_t>(~p));
  if (n > 1) {
    SetGraphics(hw::GcBitMask, 0x00);
    hw::ReadDisplay(PatternScratch);
    for (int32_t i = 1; i < n; ++i) hw::WriteDisplay(static_cast<uint16_t>(offset + i), 0xFF);
  }
}

void VLine(int16_t x, int16_t y1, int16_t y2) {
  StandardSetup(DrawColor);
  int16_t x2 = x;
  if (!raster::ClipBar(Viewport, x, y1, x2, y2)) return;
  int32_t n = y2 - y1 + 1;
  uint16_t top = static_cast<uint16_t>(RowOffset(y1) + (x >> 3));
  uint8_t bit = PixelBit[x & 7];
  uint8_t p = PatternByte();
  // Pixel k (k = 0 at the clipped top) is drawn when bit k mod 8 of the pattern
  // is set; a zero pattern draws solid. want selects the pixels of one pass.
  auto pass = [&](bool want) {
    uint16_t offset = top;
    for (int32_t k = 0; k < n; ++k) {
      if (p == 0 || (((p >> (k & 7)) & 1) != 0) == want) MaskedWrite(offset, bit);
      offset = static_cast<uint16_t>(offset + BytesPerRow);
    }
  };
  pass(true);
  if (p != 0 && (OpaquePattern & 1) != 0) {
    SetGraphics(hw::GcSetReset, FillColor);
    pass(false);
  }
}

void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (x1 == x2) {
    VLine(x1, y1, y2);
    return;
  }
  if (y1 == y2) {
    HLine(x1, x2, y1);
    return;
  }
  if (!raster::ClipLine(Viewport, x1, y1, x2, y2)) return;
  StandardSetup(DrawColor);
  raster::LineSteps steps = raster::PlanLine(x1, y1, x2, y2);
  uint8_t p = PatternByte();
  raster::WalkLinePixels(steps, [&](int16_t x, int16_t y) {
    // A shallow line's pattern follows the screen column, a steep line's the
    // pixel count from its upper end.
    if (p != 0) {
      int bit = steps.XMajor ? 7 - (x & 7) : (y - steps.Y) & 7;
      if (((p >> bit) & 1) == 0) return;
    }
    MaskedWrite(static_cast<uint16_t>(RowOffset(y) + (x >> 3)), PixelBit[x & 7]);
  });
}

void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (!raster::ClipBar(Viewport, x1, y1, x2, y2)) return;
  StandardSetup(FillColor);
  if ((SolidFill & 1) != 0) {
    for (int32_t y = y1; y <= y2; ++y) SolidRow(RowOffset(y), x1, x2);
    return;
  }

  const ByteSpan span = SpanBytes(x1, x2);
  const int32_t n = span.Count;
  uint8_t left = span.Left, right = span.Right;
  if (n == 0) right &= left;
  auto rowStart = [&](int32_t y) { return static_cast<uint16_t>(RowOffset(y) + span.First); };
  // The end bytes of every row with the row's pattern byte, or its complement.
  auto ends = [&](bool complement) {
    for (int32_t y = y1; y <= y2; ++y) {
      uint8_t q = FillPattern[y & 7];
      if (complement) q = static_cast<uint8_t>(~q);
      uint16_t offset = rowStart(y);
      if (n != 0) MaskedWrite(offset, left & q);
      MaskedWrite(static_cast<uint16_t>(offset + n), right & q);
    }
  };

  if ((OpaquePattern & 1) == 0) {
    ends(false);
    for (int32_t y = y1; y <= y2; ++y) {
      uint8_t q = FillPattern[y & 7];
      uint16_t offset = rowStart(y);
      for (int32_t i = 1; i < n; ++i) MaskedWrite(static_cast<uint16_t>(offset + i), q);
    }
    return;
  }

  // Opaque: set pattern bits in FillColor, clear ones in DrawColor; the bytes
  // between are painted from the latches, loaded from the scratch pattern.
  ends(false);
  SetGraphics(hw::GcSetReset, DrawColor);
  ends(true);
  if (n > 1) {
    for (uint16_t i = 0; i < 8; ++i) {
      auto scratch = static_cast<uint16_t>(PatternScratch + i);
      SetGraphics(hw::GcSetReset, FillColor);
      MaskedWrite(scratch, FillPattern[i]);
      SetGraphics(hw::GcSetReset, DrawColor);
      MaskedWrite(scratch, static_cast<uint8_t>(~FillPattern[i]));
    }
    SetGraphics(hw::GcSetReset, FillColor);
    SetGraphics(hw::GcBitMask, 0x00);
    for (int32_t y = y1; y <= y2; ++y) {
      hw::ReadDisplay(static_cast<uint16_t>(PatternScratch + (y & 7)));
      uint16_t offset = rowStart(y);
      for (int32_t i = 1; i < n; ++i) hw::WriteDisplay(static_cast<uint16_t>(offset + i), 0xFF);
    }
  }
}

void FlatTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3) {
  StandardSetup(FillColor);
  raster::WalkFlatTriangle<6>(Viewport, x1, y1, x2, y2, x3, y3,
                              [](int32_t y, int32_t left, int32_t right) {
                                if (left <= right) SolidRow(RowOffset(y), left, right);
                              });
}

// Edge positions carry 7 fraction bits here; each pixel's colour goes through
// Set/Reset before its bit is written.
void ShadedTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                    uint16_t c1, uint16_t c2, uint16_t c3) {
  StandardSetup(DrawColor);
  raster::WalkShadedTriangle<7>(
      Viewport, x1, y1, x2, y2, x3, y3, c1, c2, c3,
      [](int32_t y, int32_t left, int32_t count, uint32_t value, uint32_t step) {
        uint16_t row = RowOffset(y);
        for (int32_t x = left; x < left + count; ++x, value += step) {
          SetGraphics(hw::GcSetReset, static_cast<uint8_t>(value >> 8));
          MaskedWrite(static_cast<uint16_t>(row + (x >> 3)), PixelBit[x & 7]);
        }
      });
}

void OutText(int16_t x, int16_t y, TextView s) {
  OutChars(x, y, raster::TextCodes(s), raster::TextLength(s));
}

void OutChars(int16_t x, int16_t y, const uint8_t* codes, uint8_t count) {
  raster::WalkText(
      x, codes, count, Font.Proportional == 1 ? Font.Widths : nullptr,
      [&](int16_t at, uint8_t code) { DrawGlyph(at, y, &Font.Glyphs[16 * code], 16); });
}

// A glyph row lands in two display bytes: the row byte shifted by x mod 8, its
// left part in the byte of x and the rest in the next one.
void DrawGlyph(int16_t x, int16_t y, const uint8_t* rows, uint8_t height) {
  raster::GlyphClip clip;
  if (!raster::ClipGlyph(Viewport, x, y, rows, height, clip)) return;
  StandardSetup(DrawColor);
  int shift = x & 7;
  for (int32_t r = clip.FirstRow; r <= clip.LastRow; ++r) {
    unsigned b = rows[r] & clip.Mask;
    auto offset = static_cast<uint16_t>(RowOffset(y + r) + (x >> 3));
    MaskedWrite(offset, static_cast<uint8_t>(b >> shift));
    MaskedWrite(static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(b << (8 - shift)));
  }
}

}  // namespace planar

}  // namespace tube
