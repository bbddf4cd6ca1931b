// The out-of-line half of the shared raster algorithms: image, line and glyph
// clipping and the set-up of Line's Bresenham walk.
#include "drivers/raster.h"

#include <cstdlib>

namespace tube {

namespace raster {

bool ClipImage(const Rect& clip, int16_t x, int16_t y, uint16_t width, uint16_t height,
               ImageClip& out) {
  int32_t right = x + width, bottom = y + height;  // one past the image
  if (y > clip.Y2 || x > clip.X2 || right <= clip.X1 || bottom <= clip.Y1) return false;
  if (width == 0 || height == 0) return false;
  uint32_t source = 0;
  if (x < clip.X1) source += static_cast<uint32_t>(clip.X1 - x);
  if (y < clip.Y1) source += static_cast<uint32_t>(clip.Y1 - y) * width;
  int32_t left = std::max<int32_t>(x, clip.X1), top = std::max<int32_t>(y, clip.Y1);
  right = std::min<int32_t>(right, clip.X2 + 1);
  bottom = std::min<int32_t>(bottom, clip.Y2 + 1);
  if (right <= left || bottom <= top) return false;
  out = {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<uint16_t>(right - left),
         static_cast<uint16_t>(bottom - top), source};
  return true;
}

StretchStep StretchFrom(uint32_t first, uint32_t from, uint32_t to) {
  const uint64_t span = 2 * uint64_t{to};
  const uint64_t at = (2 * uint64_t{first} + 1) * from;
  const uint64_t step = 2 * uint64_t{from};
  return {static_cast<uint32_t>(at / span), static_cast<uint32_t>(at % span),
          static_cast<uint32_t>(step / span), static_cast<uint32_t>(step % span),
          static_cast<uint32_t>(span)};
}

namespace {

enum : uint8_t { Right = 1, Below = 2, Left = 4, Above = 8 };

uint8_t OutCode(const Rect& clip, int16_t x, int16_t y) {
  return static_cast<uint8_t>((x > clip.X2 ? Right : 0) | (y > clip.Y2 ? Below : 0) |
                              (x < clip.X1 ? Left : 0) | (y < clip.Y1 ? Above : 0));
}

// from + (toward - from) * num / den, truncated toward zero. The product is exact
// (it can pass 32 bits); the result lies between from and toward.
int16_t Interpolate(int16_t from, int16_t toward, int32_t num, int32_t den) {
  int64_t product = static_cast<int64_t>(toward - from) * num;
  return static_cast<int16_t>(from + product / den);
}

}  // namespace

bool ClipLine(const Rect& clip, int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2) {
  for (;;) {
    uint8_t c2 = OutCode(clip, x2, y2);
    uint8_t c1 = OutCode(clip, x1, y1);
    if ((c1 & c2) != 0) return false;
    if ((c1 | c2) == 0) return true;
    if (c2 == 0) {
      std::swap(x1, x2);
      std::swap(y1, y2);
      std::swap(c1, c2);
    }
    // The divisors are never 0: a point outside an edge whose partner has the
    // same coordinate shares the out-code bit and was rejected above.
    if (c2 & Below) {
      x2 = Interpolate(x2, x1, clip.Y2 - y2, y1 - y2);
      y2 = clip.Y2;
    } else if (c2 & Above) {
      x2 = Interpolate(x2, x1, clip.Y1 - y2, y1 - y2);
      y2 = clip.Y1;
    } else if (c2 & Right) {
      y2 = Interpolate(y2, y1, clip.X2 - x2, x1 - x2);
      x2 = clip.X2;
    } else {
      y2 = Interpolate(y2, y1, clip.X1 - x2, x1 - x2);
      x2 = clip.X1;
    }
  }
}

LineSteps PlanLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  int32_t dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  LineSteps s;
  s.XMajor = dx > dy;
  if (s.XMajor) {
    if (x1 > x2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    s.MinorStep = y2 > y1 ? 1 : -1;
    s.Count = dx + 1;
    s.Error = 2 * dy - dx;
    s.Straight = 2 * dy;
    s.Diagonal = 2 * (dy - dx);
  } else {
    if (y1 > y2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    s.MinorStep = x1 <= x2 ? 1 : -1;
    s.Count = dy + 1;
    s.Error = 2 * dx - dy;
    s.Straight = 2 * dx;
    s.Diagonal = 2 * (dx - dy);
  }
  s.X = x1;
  s.Y = y1;
  return s;
}

bool ClipGlyph(const Rect& clip, int16_t x, int16_t y, const uint8_t* rows, uint8_t height,
               GlyphClip& out) {
  int32_t h = height;
  if (rows == nullptr || x + 8 < clip.X1 || x > clip.X2 || y + h - 1 < clip.Y1 || y > clip.Y2)
    return false;
  uint32_t mask = 0xFF;
  if (x < clip.X1) mask = 0xFFu >> (clip.X1 - x);                    // shift of 1 to 8
  if (x + 8 > clip.X2) mask &= (0xFFu << (x + 7 - clip.X2)) & 0xFF;  // shift of 0 to 7
  out.Mask = static_cast<uint8_t>(mask);
  out.FirstRow = static_cast<int16_t>(y < clip.Y1 ? clip.Y1 - y : 0);
  out.LastRow = static_cast<int16_t>(std::min<int32_t>(h - 1, clip.Y2 - y));
  return true;
}

}  // namespace raster

}  // namespace tube
