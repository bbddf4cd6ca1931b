// The 256-colour routines, one byte per pixel, written once for any Target: the
// linear screen driver runs them on ScreenTarget, the kind-2 image routines on
// ImageTarget.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>

#include "drivers/raster.h"
#include "graphics/graphics.h"
#include "graphics/image.h"

namespace tube {

// Pixel (x, y) is the byte at Base + y * BytesPerRow + x. Drawing clips to the
// target's Clip; the accesses that do not clip (GetPixel, the runs) still stay
// inside its Size bytes, since Base may point at a block just one page long.
namespace chunky {

// The byte loops behind the routines (chunky.cpp).
// d := (s & mask) + (d & mask), at most 63, plus d's top two bits, for n bytes.
void AddRow(uint8_t* d, const uint8_t* s, uint32_t n, uint8_t mask);

// rows runs of n >= 1 bytes of colour, the first at p, each pitch bytes after
// the one before. The stores are chosen once for all the rows: a short run is
// two overlapping stores of the widest size that fits it, a long one memset.
inline void FillRows(uint8_t* p, uint32_t n, int32_t rows, uint32_t pitch, uint8_t color) {
  const uint64_t v = 0x0101010101010101u * color;
  auto each = [&](auto store) {
    for (; rows > 0; --rows, p += pitch) store(p);
  };
  if (n > 64) {
    each([&](uint8_t* q) { std::memset(q, color, n); });
  } else if (n >= 8) {
    each([&](uint8_t* q) {
      uint8_t* const last = q + n - 8;
      for (; q < last; q += 8) std::memcpy(q, &v, 8);
      std::memcpy(last, &v, 8);
    });
  } else if (n >= 4) {
    each([&](uint8_t* q) {
      std::memcpy(q, &v, 4);
      std::memcpy(q + n - 4, &v, 4);
    });
  } else if (n >= 2) {
    each([&](uint8_t* q) {
      std::memcpy(q, &v, 2);
      std::memcpy(q + n - 2, &v, 2);
    });
  } else {
    each([&](uint8_t* q) { *q = color; });
  }
}

inline void Fill(uint8_t* p, uint32_t n, uint8_t color) { FillRows(p, n, 1, 0, color); }

// DrawColor into n bytes from p, each pitch after the one before: stored, or
// exclusive-ored in under WriteMode 18h. The replace path is the plain store.
inline void Paint(uint8_t* p, uint32_t n, uint32_t pitch) {
  const uint8_t color = DrawColor;
  if (WriteMode == WriteXor) {
    for (; n > 0; --n, p += pitch) *p ^= color;
  } else if (pitch == 1) {
    Fill(p, n, color);
  } else {
    for (; n > 0; --n, p += pitch) *p = color;
  }
}

// n pixels of a stretched row into d from the source row s, the walk columns
// giving each its source column and left standing after them; pixels of value
// transparent (NoTransparent: none) are left as d holds them.
inline void StretchRow(uint8_t* d, const uint8_t* s, uint32_t n, raster::StretchStep& columns,
                       uint16_t transparent) {
  if (columns.OneToOne()) {
    s += columns.Source;
    columns.Source += n;
    if (transparent == NoTransparent) {
      std::memmove(d, s, n);
      return;
    }
    // A select rather than a skip, so that the loop vectorises: the bytes of
    // the key are written back as they were.
    const auto key = static_cast<uint8_t>(transparent);
    for (uint32_t i = 0; i < n; ++i) d[i] = s[i] != key ? s[i] : d[i];
    return;
  }
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t v = s[columns.Next()];
    if (v != transparent) d[i] = v;
  }
}

// For n = 0 to 16: FFh in the first n of 16 bytes, 00h in the rest.
inline constexpr auto HeadMasks = [] {
  std::array<std::array<uint8_t, 16>, 17> masks{};
  for (int n = 0; n <= 16; ++n) {
    for (int b = 0; b < n; ++b) masks[n][b] = 0xFF;
  }
  return masks;
}();

// The first n (at most 16) of the 16 bytes at p take the colour of pattern (one
// colour in all eight bytes), the others keep theirs. Triangle spans are a few
// pixels of lengths that no branch predictor learns, so they are set by one
// read-modify-write of fixed size, with no branch on n; the bytes past the span
// are written back as they were. The caller keeps all 16 inside the block.
inline void MergeShort(uint8_t* p, uint32_t n, uint64_t pattern) {
  uint64_t old[2], mask[2];
  std::memcpy(old, p, 16);
  std::memcpy(mask, HeadMasks[n].data(), 16);
  old[0] = (old[0] & ~mask[0]) | (pattern & mask[0]);
  old[1] = (old[1] & ~mask[1]) | (pattern & mask[1]);
  std::memcpy(p, old, 16);
}

namespace shade {

// Bits 8 to 15 of a sum depend only on the low 16 bits of its terms, so the
// shades are summed in 16-bit lanes, eight to a vector.
using Lanes16 = uint16_t __attribute__((vector_size(16)));
using Bytes16 = uint8_t __attribute__((vector_size(16)));

// The shades of pixels 0 to 7 from first in the low eight bytes and of pixels
// 0 to 7 from second in the high eight: the step is spread over the lanes once,
// and the lanes' high bytes are gathered from both vectors in one shuffle.
struct Sixteen {
  uint64_t Low, High;
};
inline Sixteen ShadeTwoEights(uint32_t first, uint32_t second, uint32_t step) {
  const Lanes16 steps = Lanes16{0, 1, 2, 3, 4, 5, 6, 7} * static_cast<uint16_t>(step);
  const Lanes16 a = static_cast<uint16_t>(first) + steps;
  const Lanes16 b = static_cast<uint16_t>(second) + steps;
  const Bytes16 shades =
      __builtin_shufflevector(reinterpret_cast<Bytes16>(a), reinterpret_cast<Bytes16>(b), 1, 3, 5,
                              7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
  Sixteen out;
  std::memcpy(&out, &shades, 16);
  return out;
}

template <class W>
inline void Put(uint8_t* p, uint64_t bytes) {
  const auto w = static_cast<W>(bytes);
  std::memcpy(p, &w, sizeof w);
}

}  // namespace shade

// count >= 1 pixels from p, pixel k in bits 8 to 15 of value + k * step. Up to
// 16 pixels are stored as two overlapping stores of the widest size w that
// fits, longer spans sixteen at a time with the last sixteen ending the span, so
// no byte outside the span is read or written: a read of bytes the neighbouring
// triangle has just written would wait for its stores. Each store's pixels are
// shaded from their own first value, so it takes its bytes whole, with no
// shifts joining two halves and no branch on what is left. Inline: a shaded
// row is a few pixels, and a call costs as much.
inline void ShadeSpan(uint8_t* p, int32_t count, uint32_t value, uint32_t step) {
  using shade::Put;
  auto sixteen = [&](uint8_t* q, uint32_t from) {
    const shade::Sixteen s = shade::ShadeTwoEights(from, from + 8 * step, step);
    Put<uint64_t>(q, s.Low);
    Put<uint64_t>(q + 8, s.High);
  };
  if (count > 16) {
    const auto tail = static_cast<uint32_t>(count - 16);
    for (uint32_t k = 0; k < tail; k += 16) sixteen(p + k, value + k * step);
    sixteen(p + tail, value + tail * step);
    return;
  }
  const auto n = static_cast<uint32_t>(count);
  const uint32_t w = n >= 8 ? 8 : n >= 4 ? 4 : n >= 2 ? 2 : 1;
  const shade::Sixteen s = shade::ShadeTwoEights(value, value + (n - w) * step, step);
  if (n >= 8) {
    Put<uint64_t>(p, s.Low);
    Put<uint64_t>(p + n - 8, s.High);
  } else if (n >= 4) {
    Put<uint32_t>(p, s.Low);
    Put<uint32_t>(p + n - 4, s.High);
  } else if (n >= 2) {
    Put<uint16_t>(p, s.Low);
    Put<uint16_t>(p + n - 2, s.High);
  } else if (n == 1) {
    *p = static_cast<uint8_t>(s.Low);
  }
}

template <Target& T>
inline int32_t OffsetOf(int32_t x, int32_t y) {
  return y * static_cast<int32_t>(T.BytesPerRow) + x;
}

template <Target& T>
void Clear() {
  // Whole words only: a block of odd size keeps its last byte.
  if (T.Size >= 2) std::memset(T.Base, FillColor, T.Size & ~1u);
}

template <Target& T>
void PutPixel(int16_t x, int16_t y) {
  if (!raster::Inside(T.Clip, x, y)) return;
  T.Base[OffsetOf<T>(x, y)] = DrawColor;
}

// No clipping: callers keep (x, y) inside the target. A position outside the
// pixel block reads 0.
template <Target& T>
uint8_t GetPixel(int16_t x, int16_t y) {
  int64_t o = static_cast<int64_t>(y) * T.BytesPerRow + x;
  return o >= 0 && o < T.Size ? T.Base[o] : 0;
}

template <Target& T>
void HLine(int16_t x1, int16_t x2, int16_t y) {
  int16_t y2 = y;
  if (!raster::ClipBar(T.Clip, x1, y, x2, y2)) return;
  Paint(T.Base + OffsetOf<T>(x1, y), static_cast<uint32_t>(x2 - x1 + 1), 1);
}

template <Target& T>
void VLine(int16_t x, int16_t y1, int16_t y2) {
  int16_t x2 = x;
  if (!raster::ClipBar(T.Clip, x, y1, x2, y2)) return;
  Paint(T.Base + OffsetOf<T>(x, y1), static_cast<uint32_t>(y2 - y1 + 1), T.BytesPerRow);
}

template <Target& T>
void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (!raster::ClipBar(T.Clip, x1, y1, x2, y2)) return;
  FillRows(T.Base + OffsetOf<T>(x1, y1), static_cast<uint32_t>(x2 - x1 + 1), y2 - y1 + 1,
           T.BytesPerRow, FillColor);
}

// Bars of w x h pixels in columns x rows, left to right and then down, the
// first at (x, y), in the colours from first on (wrapping past 255): what Bar
// sets for each in turn, where the grid lies wholly within the clip, w, h >= 1
// (so that no two bars meet and none is cut) and it is at most 256 pixels
// wide. Returns false, having drawn nothing, elsewhere. Each line of a grid
// row is the row's first colour added to one line of bar numbers: a grid of
// small bars costs far more as one clipped call a bar.
template <Target& T>
bool FillBarGrid(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t columns, uint8_t rows,
                 uint8_t first) {
  const Rect c = T.Clip;
  const int32_t width = int32_t{columns} * w;
  if (w < 1 || h < 1 || width > 256 || x < c.X1 || y < c.Y1 || x + width - 1 > c.X2 ||
      y + int32_t{rows} * h - 1 > c.Y2) {
    return false;
  }
  uint8_t bars[256];  // the bar number of each column of the grid
  for (int32_t k = 0, bar = 0; k < width; ++bar) {
    for (int32_t i = 0; i < w; ++i) bars[k++] = static_cast<uint8_t>(bar);
  }
  const auto pitch = static_cast<int32_t>(T.BytesPerRow);
  uint8_t* line = T.Base + OffsetOf<T>(x, y);
  for (int32_t r = 0; r < rows; ++r) {
    const auto colour = static_cast<uint8_t>(first + r * columns);
    for (int32_t l = 0; l < h; ++l, line += pitch) {
      for (int32_t k = 0; k < width; ++k) line[k] = static_cast<uint8_t>(colour + bars[k]);
    }
  }
  return true;
}

template <Target& T>
void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  // Straight lines go to HLine and VLine unclipped: they clip themselves.
  if (x1 == x2) return VLine<T>(x1, y1, y2);
  if (y1 == y2) return HLine<T>(x1, x2, y1);
  if (!raster::ClipLine(T.Clip, x1, y1, x2, y2)) return;
  raster::LineSteps s = raster::PlanLine(x1, y1, x2, y2);
  int32_t row = static_cast<int32_t>(T.BytesPerRow);
  int32_t major = s.XMajor ? 1 : row;
  int32_t minor = s.XMajor ? s.MinorStep * row : s.MinorStep;
  uint8_t* base = T.Base;
  uint8_t color = DrawColor;
  if (WriteMode == WriteXor) {
    raster::WalkLine(s, OffsetOf<T>(s.X, s.Y), major, minor, [=](int32_t o) { base[o] ^= color; });
    return;
  }
  raster::WalkLine(s, OffsetOf<T>(s.X, s.Y), major, minor, [=](int32_t o) { base[o] = color; });
}

// A flat fill's view of its target, read once, since the pixel stores could
// alias the target's fields.
struct FlatFill {
  uint8_t* Base;
  int32_t Pitch;
  int64_t MergeLimit;  // the last offset with 16 bytes after it
  uint8_t Color;
  uint64_t Pattern;  // Color in every byte
};
template <Target& T>
inline FlatFill FlatFillOf() {
  return {T.Base, static_cast<int32_t>(T.BytesPerRow), int64_t{T.Size} - 16, FillColor,
          0x0101010101010101u * FillColor};
}

// Columns left to right of the row at row, none when left > right. Spans of up
// to 16 pixels are merged into 16 bytes wherever those stay inside the block;
// up to 32 (a cell's rows are often wider than 16) they take two overlapping
// 16-byte stores within the span, up to 64 four when Wide.
template <bool Wide>
inline void FillSpan(const FlatFill& f, uint8_t* row, int32_t left, int32_t right) {
  if (left > right) return;
  uint8_t* const p = row + left;
  const auto n = static_cast<uint32_t>(right - left + 1);
  const uint64_t sixteen[2] = {f.Pattern, f.Pattern};
  if (n <= 16 && p - f.Base <= f.MergeLimit) {
    MergeShort(p, n, f.Pattern);
  } else if (n <= 32 && n >= 16) {
    std::memcpy(p, sixteen, 16);
    std::memcpy(p + n - 16, sixteen, 16);
  } else if (Wide && n <= 64 && n >= 16) {
    std::memcpy(p, sixteen, 16);
    std::memcpy(p + 16, sixteen, 16);
    std::memcpy(p + n - 32, sixteen, 16);
    std::memcpy(p + n - 16, sixteen, 16);
  } else {
    Fill(p, n, f.Color);
  }
}

// The walks visit consecutive rows: one addition a row.
template <Target& T>
void FlatTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3) {
  const FlatFill f = FlatFillOf<T>();
  uint8_t* row = nullptr;
  raster::WalkFlatTriangle<6>(
      T.Clip, x1, y1, x2, y2, x3, y3,
      [&](int32_t, int32_t left, int32_t right) {
        FillSpan<false>(f, row, left, right);
        row += f.Pitch;
      },
      [&](int32_t y) { row = f.Base + y * f.Pitch; });
}

// What FlatTriangle(p1, p2, p3) and FlatTriangle(p2, p3, p4) set, in one walk
// of their union, where raster::WalkCellUnion takes the cell; returns false,
// having drawn nothing, where it does not, and the caller draws both triangles.
template <Target& T>
[[gnu::always_inline]] inline bool FillCellUnion(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                                                 int16_t x3, int16_t y3, int16_t x4, int16_t y4) {
  const FlatFill f = FlatFillOf<T>();
  uint8_t* row = nullptr;
  return raster::WalkCellUnion<6>(
      T.Clip, x1, y1, x2, y2, x3, y3, x4, y4,
      [&](int32_t, int32_t left, int32_t right) {
        FillSpan<true>(f, row, left, right);
        row += f.Pitch;
      },
      [&](int32_t y) { row = f.Base + y * f.Pitch; });
}

template <Target& T>
void ShadedTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                    uint16_t c1, uint16_t c2, uint16_t c3) {
  uint8_t* const base = T.Base;
  const int32_t pitch = static_cast<int32_t>(T.BytesPerRow);
  uint8_t* row = nullptr;
  raster::WalkShadedTriangle<6>(
      T.Clip, x1, y1, x2, y2, x3, y3, c1, c2, c3,
      [&](int32_t, int32_t left, int32_t count, uint32_t value, uint32_t step) {
        if (count > 0) ShadeSpan(row + left, count, value, step);
        row += pitch;
      },
      [&](int32_t y) { row = base + y * pitch; });
}

// Transparent: clear bits of the glyph leave the pixel as it was; set bits
// store DrawColor, or exclusive-or it in under WriteMode 18h.
template <Target& T>
void DrawGlyph(int16_t x, int16_t y, const uint8_t* rows, uint8_t height) {
  raster::GlyphClip g;
  if (!raster::ClipGlyph(T.Clip, x, y, rows, height, g)) return;
  uint8_t* base = T.Base;
  const uint8_t color = DrawColor;
  auto walk = [&](auto paint) {
    int32_t o = OffsetOf<T>(x, y + g.FirstRow);
    for (int32_t r = g.FirstRow; r <= g.LastRow; ++r, o += static_cast<int32_t>(T.BytesPerRow)) {
      uint8_t bits = rows[r] & g.Mask;
      for (int32_t c = 0; bits != 0; ++c, bits = static_cast<uint8_t>(bits << 1)) {
        if (bits & 0x80) paint(base[o + c]);
      }
    }
  };
  if (WriteMode == WriteXor) return walk([color](uint8_t& p) { p ^= color; });
  walk([color](uint8_t& p) { p = color; });
}

template <Target& T>
void OutChars(int16_t x, int16_t y, const uint8_t* codes, uint8_t count) {
  raster::WalkText(
      x, codes, count, Font.Proportional == 1 ? Font.Widths : nullptr,
      [&](int16_t at, uint8_t code) { DrawGlyph<T>(at, y, &Font.Glyphs[16 * code], 16); });
}

template <Target& T>
void OutText(int16_t x, int16_t y, TextView s) {
  OutChars<T>(x, y, raster::TextCodes(s), raster::TextLength(s));
}

// The visible rows of a kind-2 image placed at (x, y): row(target, source, n) for
// each, the source advancing by the image's Width, the target by BytesPerRow.
// Whole rows of an image as wide as the target lie back to back on both sides;
// they go as one row (a whole-frame copy is one call) when block(target, source,
// n) says that this keeps the row-by-row result.
template <Target& T, class Row, class Block>
void ForImageRows(int16_t x, int16_t y, const Image& image, Row row, Block block) {
  raster::ImageClip c;
  if (!raster::ClipImage(T.Clip, x, y, image.Width, image.Height, c)) return;
  const uint8_t* source = image.Data[0] + c.SourceOffset;
  uint8_t* target = T.Base + OffsetOf<T>(c.X, c.Y);
  const uint32_t pitch = T.BytesPerRow;
  const uint32_t whole = uint32_t{c.Width} * c.Height;
  if (c.Width == image.Width && c.Width == pitch && block(target, source, whole)) {
    row(target, source, whole);
    return;
  }
  for (uint16_t n = c.Height; n > 0; --n, source += image.Width, target += pitch) {
    row(target, source, c.Width);
  }
}

// Every pixel is copied, colour 0 included. Only kind-2 images are drawn. An
// image may be put onto its own pixels: its rows then go one by one from the top,
// which one block move matches unless the target starts inside the source.
template <Target& T>
void PutImage(int16_t x, int16_t y, Image* image) {
  if (image == nullptr || image->Kind != ImageChunky) return;
  ForImageRows<T>(
      x, y, *image, [](uint8_t* d, const uint8_t* s, uint32_t n) { std::memmove(d, s, n); },
      [](const uint8_t* d, const uint8_t* s, uint32_t n) {
        const std::less<const uint8_t*> before;
        return !before(s, d) || !before(d, s + n);
      });
}

// Byte by byte in address order, so rows back to back run as one row. Only
// kind-2 images are added, as only they are put.
template <Target& T>
void AddImage(int16_t x, int16_t y, uint8_t mask, const Image* image) {
  if (image == nullptr || image->Kind != ImageChunky) return;
  ForImageRows<T>(
      x, y, *image, [mask](uint8_t* d, const uint8_t* s, uint32_t n) { AddRow(d, s, n, mask); },
      [](const uint8_t*, const uint8_t*, uint32_t) { return true; });
}

// A kind-2 image drawn into the w x h rectangle at (x, y), nearest pixel,
// leaving out the pixels of value transparent (NoTransparent: none).
template <Target& T>
void PutStretched(int16_t x, int16_t y, uint16_t w, uint16_t h, Image* image,
                  uint16_t transparent) {
  if (image == nullptr || image->Kind != ImageChunky) return;
  const uint8_t* const source = image->Data[0];
  const uint32_t pitch = image->BytesPerRow;
  raster::ForStretchedRows(
      T.Clip, x, y, w, h, image->Width, image->Height,
      [&](int32_t tx, int32_t ty, uint32_t n, uint32_t sy, raster::StretchStep columns) {
        StretchRow(T.Base + OffsetOf<T>(tx, ty), source + sy * pitch, n, columns, transparent);
      });
}

// The rectangle at (x, y) of a kind-2 image's size copied into it; its pixels
// outside the target's Bounds keep what they held. The clip does not cut a
// grab: it reads what the target holds, as GetPixel does.
template <Target& T>
void GrabImage(int16_t x, int16_t y, Image* image) {
  raster::ImageClip c;
  if (image == nullptr || image->Kind != ImageChunky ||
      !raster::ClipImage(T.Bounds, x, y, image->Width, image->Height, c)) {
    return;
  }
  uint8_t* to = image->Data[0] + c.SourceOffset;
  const uint8_t* from = T.Base + OffsetOf<T>(c.X, c.Y);
  for (uint16_t n = c.Height; n > 0; --n, to += image->Width, from += T.BytesPerRow) {
    std::memmove(to, from, c.Width);
  }
}

// A new kind-2 image of the w x h rectangle at (x, y), owned by the caller; its
// pixels outside the target's Bounds stay 0, as NewImage leaves them.
template <Target& T>
Image* GetImage(int16_t x, int16_t y, uint16_t w, uint16_t h) {
  Image* image = NewImage(w, h, 8, ImageChunky);
  GrabImage<T>(x, y, image);
  return image;
}

template <Target& T>
void SetRunPos(int16_t x, int16_t y) {
  T.RunPos = static_cast<uint32_t>(static_cast<int64_t>(y) * T.BytesPerRow + x);
}

// A run passes from one row into the next. RunPos is read as a signed position,
// so a run may start left of the block; only its bytes inside the block are
// written.
template <Target& T>
void WriteRun(uint16_t n) {
  int64_t start = static_cast<int32_t>(T.RunPos);
  int64_t from = std::max<int64_t>(start, 0), to = std::min<int64_t>(start + n, T.Size);
  if (from < to) std::memset(T.Base + from, DrawColor, static_cast<size_t>(to - from));
  T.RunPos += n;
}

template <Target& T>
uint8_t ReadNext() {
  int64_t o = static_cast<int32_t>(T.RunPos);
  ++T.RunPos;
  return o >= 0 && o < T.Size ? T.Base[o] : 0;
}

}  // namespace chunky

}  // namespace tube
