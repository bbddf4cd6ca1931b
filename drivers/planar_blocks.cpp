// The planar driver's block entries: one-bit bitmaps, rectangle copies between
// pages through the latches, image grabs into planar images, and drawing planar
// images plane by plane or chunky images pixel by pixel.
#include "drivers/planar_internal.h"
#include "drivers/raster.h"

namespace tube {

namespace planar {

namespace {

void SetMapMask(uint8_t planes) {
  hw::OutPort(hw::SequencerIndex, hw::SeqMapMask);
  hw::OutPort(hw::SequencerData, planes);
}

// Offset of (x, y) in the segment with x div 8 rounding down, negative x too.
uint16_t ByteOffset(int32_t x, int32_t y) {
  return static_cast<uint16_t>(static_cast<uint32_t>(y) * BytesPerRow + (x >> 3));
}

// Rows of display bytes copied through the latches in write mode 1: each read
// loads all four planes, each write stores them.
void CopyRows(uint16_t skip, uint16_t source, uint16_t target, int32_t bytes, int32_t rows) {
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t i = 0; i < bytes; ++i) {
      hw::ReadDisplay(source++);
      hw::WriteDisplay(target++, 0);
    }
    source = static_cast<uint16_t>(source + skip);
    target = static_cast<uint16_t>(target + skip);
  }
}

void PutPlanarImage(int16_t x, int16_t y, Image& m) {
  const Rect& v = Viewport;
  uint8_t s = x & 7;
  if (s != m.BitOffset) {
    // Every planar image owns four planes and all four are drawn, so all four
    // are realigned, whatever its PlaneCount says.
    for (uint8_t* plane : m.Data) {
      if (s > m.BitOffset) {
        RotateRowsRight(plane, m.BytesPerRow, m.Height, static_cast<uint8_t>(s - m.BitOffset));
      } else {
        RotateRowsLeft(plane, m.BytesPerRow, m.Height, static_cast<uint8_t>(m.BitOffset - s));
      }
    }
    m.BitOffset = s;
  }

  // Row byte i holds columns x - s + 8i to x - s + 8i + 7. Unclipped, a row
  // draws from bit s of its first byte to the bit before s of its last, the
  // 8 * (BytesPerRow - 1) columns from x; the viewport cuts that at a column,
  // whatever bit of a byte it falls on.
  uint8_t left = LeftMask[s];
  uint8_t right = static_cast<uint8_t>(~left);
  int32_t first = 0, last = m.BytesPerRow - 1;
  int32_t rows = m.Height;
  if (x < v.X1) {
    int32_t t = v.X1 - x + s;
    left = LeftMask[t & 7];
    first = t >> 3;
  }
  if (x + 8 * (m.BytesPerRow - 1) - 1 > v.X2) {
    int32_t t = v.X2 - x + s;
    right = static_cast<uint8_t>(0xFF00 >> ((t & 7) + 1));
    last = t >> 3;
  }
  int32_t c = last - first + 1;
  uint32_t source = static_cast<uint32_t>(first);
  auto target = static_cast<uint16_t>(RowOffset(y) + (x >> 3) + first);
  if (y < v.Y1) {
    int32_t t = v.Y1 - y;
    rows -= t;
    source += static_cast<uint32_t>(t) * m.BytesPerRow;
    target = static_cast<uint16_t>(target + static_cast<uint32_t>(t) * BytesPerRow);
  }
  if (y + m.Height > v.Y2) rows -= y + m.Height - v.Y2 - 1;
  // A width that is no multiple of 8 can leave no byte of the row to draw.
  if (c <= 0) return;
  // A one-byte row takes both masks in its one byte; the last byte's write
  // would have an empty mask, so it is left out (it changes nothing).
  if (c == 1) left &= right;

  SetGraphics(hw::GcRotateFunction, WriteMode);
  SetGraphics(hw::GcMode, 0x00);
  SetGraphics(hw::GcColorDontCare, 0x00);
  // CopyRect leaves Enable Set/Reset on for plane 1; write mode 0 would take
  // that plane from Set/Reset instead of the image.
  SetGraphics(hw::GcEnableSetReset, 0x00);
  for (int p = 3; p >= 0; --p) {
    SetMapMask(static_cast<uint8_t>(1 << p));
    const uint8_t* from = m.Data[p] + source;
    uint16_t row = target;
    for (int32_t k = 0; k < rows; ++k, from += m.BytesPerRow) {
      SetGraphics(hw::GcBitMask, left);
      hw::ReadDisplay(row);
      hw::WriteDisplay(row, from[0]);
      if (c > 1) {
        SetGraphics(hw::GcBitMask, 0xFF);
        for (int32_t i = 1; i < c - 1; ++i) {
          hw::WriteDisplay(static_cast<uint16_t>(row + i), from[i]);
        }
        auto last = static_cast<uint16_t>(row + c - 1);
        SetGraphics(hw::GcBitMask, right);
        hw::ReadDisplay(last);
        hw::WriteDisplay(last, from[c - 1]);
      }
      row = static_cast<uint16_t>(row + BytesPerRow);
    }
  }
  SetMapMask(0x0F);
}

// Write mode 2: the low four bits of each source byte are the pixel's colour in
// the four planes, the Bit Mask picks the pixel.
void PutChunkyImage(int16_t x, int16_t y, const Image& m) {
  raster::ImageClip clip;
  if (!raster::ClipImage(Viewport, x, y, m.Width, m.Height, clip)) return;
  SetGraphics(hw::GcRotateFunction, WriteMode);
  SetGraphics(hw::GcMode, 0x02);
  const uint8_t* source = m.Data[0] + clip.SourceOffset;
  for (int32_t r = 0; r < clip.Height; ++r, source += m.Width) {
    uint16_t offset = ByteOffset(clip.X, clip.Y + r);
    int bit = clip.X & 7;
    for (int32_t i = 0; i < clip.Width; ++i) {
      SetGraphics(hw::GcBitMask, PixelBit[bit]);
      hw::ReadDisplay(offset);
      hw::WriteDisplay(offset, source[i]);
      if (++bit == 8) {
        bit = 0;
        ++offset;
      }
    }
  }
}

}  // namespace

void PutBitmap(int16_t x, int16_t y, const uint8_t* bits, uint8_t w, uint8_t h) {
  const Rect& v = Viewport;
  int32_t width = 8 * w;
  if (bits == nullptr || x > v.X2 || y > v.Y2 || x + width < v.X1 || y + h <= v.Y1 || w == 0 ||
      h == 0)
    return;
  uint16_t target = ByteOffset(x, y);
  const uint8_t* source = bits;
  uint8_t left = 0xFF, right = 0xFF;
  int32_t c = w;  // bytes drawn per row
  int32_t s = 0;  // bytes skipped per source row
  if (x < v.X1) {
    int32_t t = v.X1 - x;
    left = static_cast<uint8_t>(0xFF >> (t & 7));
    t >>= 3;
    source += t;
    target = static_cast<uint16_t>(target + t);
    s += t;
    c -= t;
    if (s == w) return;
  }
  if (x + width > v.X2) {
    int32_t t = x + width - v.X2 - 1;
    right = static_cast<uint8_t>(0xFF << (t & 7));
    c -= t >> 3;
    s += t >> 3;
  }
  int32_t rows = y + h > v.Y2 ? v.Y2 - y + 1 : h;
  if (y < v.Y1) {
    int32_t skip = v.Y1 - y;
    source += skip * w;
    target = static_cast<uint16_t>(target + static_cast<uint32_t>(skip) * BytesPerRow);
    rows -= skip;
  }

  StandardSetup(DrawColor);
  int shift = x & 7;
  for (int32_t r = 0; r < rows; ++r, source += c + s) {
    for (int32_t i = 0; i < c; ++i) {
      unsigned b = source[i];
      if (i == 0) b &= left;
      if (i == c - 1) b &= right;
      auto offset = static_cast<uint16_t>(target + i);
      MaskedWrite(offset, static_cast<uint8_t>(b >> shift));
      MaskedWrite(static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(b << (8 - shift)));
    }
    target = static_cast<uint16_t>(target + BytesPerRow);
  }
}

// Whole bytes from page sp to page tp; only the target's right and bottom edges
// are clipped, the rest is the caller's to keep on the page.
void CopyRect(int16_t sx, int16_t sy, int16_t w, int16_t h, int16_t tx, int16_t ty, uint8_t sp,
              uint8_t tp) {
  int32_t width = w, height = h;
  if (tx + width > Viewport.X2 + 1) width = Viewport.X2 + 1 - tx;
  if (ty + height > Viewport.Y2 + 1) height = Viewport.Y2 + 1 - ty;
  if (height < 1) height = 1;
  SetGraphics(hw::GcMode, 0x01);
  SetGraphics(hw::GcEnableSetReset, 0x02);
  SetGraphics(hw::GcSetReset, 0x00);
  SetGraphics(hw::GcBitMask, 0xFF);
  auto source = static_cast<uint16_t>(sp * PageSize + ByteOffset(sx, sy));
  auto target = static_cast<uint16_t>(tp * PageSize + ByteOffset(tx, ty));
  int32_t bytes = width > 0 ? width >> 3 : 0;
  CopyRows(static_cast<uint16_t>(BytesPerRow - bytes), source, target, bytes, height);
}

Image* GetImage(int16_t x, int16_t y, uint16_t w, uint16_t h) {
  Image* m = NewImage(static_cast<uint16_t>(w + 8), static_cast<uint16_t>(h + 1), 4, ImagePlanar);
  if (m == nullptr) return nullptr;
  SetGraphics(hw::GcMode, 0x00);
  m->BitOffset = x & 7;
  uint16_t start = ByteOffset(x, y);
  for (uint8_t p = 0; p < m->PlaneCount; ++p) {
    SetGraphics(hw::GcReadMap, p);
    uint8_t* to = m->Data[p];
    for (uint32_t r = 0; r < m->Height; ++r) {
      auto from = static_cast<uint16_t>(start + r * BytesPerRow);
      for (uint16_t i = 0; i < m->BytesPerRow; ++i) {
        *to++ = hw::ReadDisplay(static_cast<uint16_t>(from + i));
      }
    }
  }
  SetGraphics(hw::GcReadMap, 3);
  return m;
}

void PutImage(int16_t x, int16_t y, Image* m) {
  const Rect& v = Viewport;
  if (m == nullptr || m->Width == 0 || m->Height == 0) return;
  if (x > v.X2 || y > v.Y2 || x + m->Width <= v.X1 || y + m->Height <= v.Y1) return;
  if (m->Kind == ImagePlanar) {
    PutPlanarImage(x, y, *m);
  } else if (m->Kind == ImageChunky) {
    PutChunkyImage(x, y, *m);
  }
}

void RotateRowsRight(uint8_t* block, uint16_t bytesPerRow, uint16_t rows, uint8_t n) {
  if (bytesPerRow == 0) return;
  for (uint32_t r = 0; r < rows; ++r, block += bytesPerRow) {
    // The bits leaving the row's last byte enter the top of its first.
    auto carry = static_cast<uint8_t>(block[bytesPerRow - 1] << (8 - n));
    for (uint16_t i = 0; i < bytesPerRow; ++i) {
      uint8_t b = block[i];
      block[i] = static_cast<uint8_t>((b >> n) | carry);
      carry = static_cast<uint8_t>(b << (8 - n));
    }
  }
}

void RotateRowsLeft(uint8_t* block, uint16_t bytesPerRow, uint16_t rows, uint8_t n) {
  if (bytesPerRow == 0) return;
  for (uint32_t r = 0; r < rows; ++r, block += bytesPerRow) {
    auto carry = static_cast<uint8_t>(block[0] >> (8 - n));
    for (int32_t i = bytesPerRow - 1; i >= 0; --i) {
      uint8_t b = block[i];
      block[i] = static_cast<uint8_t>((b << n) | carry);
      carry = static_cast<uint8_t>(b >> (8 - n));
    }
  }
}

}  // namespace planar

}  // namespace tube
