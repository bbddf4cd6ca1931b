// The VESA banked driver: the linear driver's 256-colour algorithms written
// through VBE window A, offset o in bank o div 65536, a bank selected only when
// the next byte lies in another one, a span split where it reaches the window's end.
#include "drivers/vesa.h"

#include <algorithm>
#include <cstring>

#include "adapter/hardware.h"
#include "drivers/chunky.h"
#include "drivers/raster.h"

namespace tube {

namespace vesa {

uint32_t WindowFunction;
uint16_t CurrentBank;
uint16_t BankCount;
uint16_t SavedWindow;
uint8_t VbeInfoBuffer[512];
uint8_t ModeInfoBuffer[256];

void ResetVesa() {
  WindowFunction = 0;
  CurrentBank = BankCount = SavedWindow = 0;
  std::memset(VbeInfoBuffer, 0, sizeof VbeInfoBuffer);
  std::memset(ModeInfoBuffer, 0, sizeof ModeInfoBuffer);
}

namespace {

// Sets window A's position to bank n through the window function.
void SelectBank(uint16_t n) {
  if (WindowFunction == 0) return;  // nothing to call: SetMode refused the mode
  hw::Registers r;
  r.bx = 0;  // set the position of window A
  r.dx = n;
  hw::FarCall(WindowFunction, r);
}

// VBE functions 4F00h and 4F01h; each returns the status word, 004Fh on success.
uint16_t GetVbeInfo(uint8_t* buffer) {
  hw::Registers r;
  r.ax = 0x4F00;
  r.buffer = buffer;
  hw::VideoBios(r);
  return r.ax;
}

uint16_t GetVbeModeInfo(uint8_t* buffer, uint16_t mode) {
  hw::Registers r;
  r.ax = 0x4F01;
  r.cx = mode;
  r.buffer = buffer;
  hw::VideoBios(r);
  return r.ax;
}

void Map(uint16_t bank) {
  CurrentBank = bank;
  SelectBank(bank);
}

// The byte of linear offset o in the window, its bank mapped.
uint8_t* At(uint32_t o) {
  auto bank = static_cast<uint16_t>(o >> 16);
  if (bank != CurrentBank) Map(bank);
  return TargetBase + (o & 0xFFFF);
}

uint32_t OffsetOf(int32_t x, int32_t y) {
  return static_cast<uint32_t>(y) * BytesPerRow + static_cast<uint32_t>(x);
}

// n bytes from linear offset o: write(p, count) once, or twice when the span
// reaches the window's end. A span that ends exactly there still maps the next
// bank, where the caller's next row starts.
template <class Write>
void Span(uint32_t o, uint32_t n, Write write) {
  uint8_t* p = At(o);
  uint32_t offset = o & 0xFFFF;
  if (offset + n < hw::WindowSize) {
    write(p, n);
    return;
  }
  uint32_t first = hw::WindowSize - offset;
  write(p, first);
  Map(static_cast<uint16_t>(CurrentBank + 1));
  if (n > first) write(TargetBase, n - first);
}

void Fill(uint8_t* p, uint32_t n, uint8_t color) { std::memset(p, color, n); }

// DrawColor stored, or exclusive-ored in under WriteMode 18h.
void Paint(uint8_t* p, uint32_t n) {
  if (WriteMode != WriteXor) return Fill(p, n, DrawColor);
  for (uint32_t i = 0; i < n; ++i) p[i] ^= DrawColor;
}

}  // namespace

bool SetMode(uint8_t mode) {
  if (GetVbeInfo(VbeInfoBuffer) != hw::VbeSuccess) return false;
  const uint16_t vbeMode = DisplayMode(mode);
  if (GetVbeModeInfo(ModeInfoBuffer, vbeMode) == hw::VbeSuccess) {
    const uint8_t* f = ModeInfoBuffer + hw::ModeInfoWindowFunction;
    WindowFunction = f[0] | f[1] << 8 | f[2] << 16 | static_cast<uint32_t>(f[3]) << 24;
  }
  // Without a window function no bank could be reached: leave the display alone.
  if (WindowFunction == 0) return false;
  hw::Registers r;
  r.ax = 0x4F02;
  r.bx = vbeMode;
  hw::VideoBios(r);
  Map(0);
  BankCount = static_cast<uint16_t>(PageSize / 65535u);
  return true;
}

namespace {

// BankCount + 1 whole banks, the last one past the end of the page.
void Clear() {
  for (int32_t b = BankCount; b >= 0; --b) {
    SelectBank(static_cast<uint16_t>(b));
    Fill(TargetBase, hw::WindowSize, FillColor);
  }
  CurrentBank = 0;
}

void PutPixel(int16_t x, int16_t y) {
  if (!raster::Inside(Viewport, x, y)) return;
  *At(OffsetOf(x, y)) = DrawColor;
}

uint8_t GetPixel(int16_t x, int16_t y) { return *At(OffsetOf(x, y)); }

void HLine(int16_t x1, int16_t x2, int16_t y) {
  int16_t y2 = y;
  if (!raster::ClipBar(Viewport, x1, y, x2, y2)) return;
  Span(OffsetOf(x1, y), static_cast<uint32_t>(x2 - x1 + 1), Paint);
}

void VLine(int16_t x, int16_t y1, int16_t y2) {
  int16_t x2 = x;
  if (!raster::ClipBar(Viewport, x, y1, x2, y2)) return;
  uint32_t o = OffsetOf(x, y1);
  for (int32_t n = y2 - y1 + 1; n > 0; --n, o += BytesPerRow) Paint(At(o), 1);
}

void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (x1 == x2) return VLine(x1, y1, y2);
  if (y1 == y2) return HLine(x1, x2, y1);
  if (!raster::ClipLine(Viewport, x1, y1, x2, y2)) return;
  raster::LineSteps s = raster::PlanLine(x1, y1, x2, y2);
  uint32_t start = OffsetOf(s.X, s.Y);
  // A shallow line maps its first bank whatever is mapped.
  if (s.XMajor) Map(static_cast<uint16_t>(start >> 16));
  // Steps of -1 or -BytesPerRow wrap through unsigned arithmetic.
  uint32_t row = BytesPerRow;
  auto minorStep = static_cast<uint32_t>(static_cast<int32_t>(s.MinorStep));
  uint32_t major = s.XMajor ? 1 : row;
  uint32_t minor = s.XMajor ? minorStep * row : minorStep;
  raster::WalkLine(s, start, major, minor, [](uint32_t o) { Paint(At(o), 1); });
}

void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (!raster::ClipBar(Viewport, x1, y1, x2, y2)) return;
  auto w = static_cast<uint32_t>(x2 - x1 + 1);
  uint8_t color = FillColor;
  for (int32_t y = y1; y <= y2; ++y) {
    Span(OffsetOf(x1, y), w, [color](uint8_t* p, uint32_t n) { Fill(p, n, color); });
  }
}

void FlatTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3) {
  uint8_t color = FillColor;
  raster::WalkFlatTriangle<6>(Viewport, x1, y1, x2, y2, x3, y3,
                              [color](int32_t y, int32_t left, int32_t right) {
                                if (left > right) return;
                                Span(OffsetOf(left, y), static_cast<uint32_t>(right - left + 1),
                                     [color](uint8_t* p, uint32_t n) { Fill(p, n, color); });
                              });
}

void ShadedTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                    uint16_t c1, uint16_t c2, uint16_t c3) {
  raster::WalkShadedTriangle<6>(
      Viewport, x1, y1, x2, y2, x3, y3, c1, c2, c3,
      [](int32_t y, int32_t left, int32_t count, uint32_t value, uint32_t step) {
        if (count <= 0) return;
        // The second piece of a split span goes on with the first piece's colour.
        Span(OffsetOf(left, y), static_cast<uint32_t>(count), [&](uint8_t* p, uint32_t n) {
          chunky::ShadeSpan(p, static_cast<int32_t>(n), value, step);
          value += n * step;
        });
      });
}

void DrawGlyph(int16_t x, int16_t y, const uint8_t* rows, uint8_t height) {
  raster::GlyphClip g;
  if (!raster::ClipGlyph(Viewport, x, y, rows, height, g)) return;
  // Only the visible columns are walked, so no offset left of the page is formed.
  int32_t first = std::max<int32_t>(0, Viewport.X1 - x);
  int32_t last = std::min<int32_t>(7, Viewport.X2 - x);
  At(OffsetOf(x + first, y + g.FirstRow));
  for (int32_t r = g.FirstRow; r <= g.LastRow; ++r) {
    uint8_t bits = rows[r] & g.Mask;
    for (int32_t c = first; c <= last; ++c) {
      if ((bits << c) & 0x80) Paint(At(OffsetOf(x + c, y + r)), 1);
    }
  }
}

// Text here always advances by Widths, whatever Proportional holds.
void OutChars(int16_t x, int16_t y, const uint8_t* codes, uint8_t count) {
  raster::WalkText(x, codes, count, Font.Widths, [&](int16_t at, uint8_t code) {
    DrawGlyph(at, y, &Font.Glyphs[16 * code], 16);
  });
}

void OutText(int16_t x, int16_t y, TextView s) {
  OutChars(x, y, raster::TextCodes(s), raster::TextLength(s));
}

void PutImage(int16_t x, int16_t y, Image* m) {
  if (m == nullptr || m->Kind != ImageChunky) return;
  raster::ImageClip clip;
  if (!raster::ClipImage(Viewport, x, y, m->Width, m->Height, clip)) return;
  const uint8_t* source = m->Data[0] + clip.SourceOffset;
  for (int32_t r = 0; r < clip.Height; ++r, source += m->Width) {
    const uint8_t* from = source;
    Span(OffsetOf(clip.X, clip.Y + r), clip.Width, [&from](uint8_t* p, uint32_t n) {
      std::memcpy(p, from, n);
      from += n;
    });
  }
}

// Each visible row goes through Span; a row split at a bank's end goes on
// where its first piece stopped, in the source as in the walk.
void PutStretched(int16_t x, int16_t y, uint16_t w, uint16_t h, Image* m, uint16_t transparent) {
  if (m == nullptr || m->Kind != ImageChunky) return;
  const uint8_t* const source = m->Data[0];
  raster::ForStretchedRows(
      Viewport, x, y, w, h, m->Width, m->Height,
      [&](int32_t tx, int32_t ty, uint32_t n, uint32_t sy, raster::StretchStep columns) {
        const uint8_t* row = source + sy * m->BytesPerRow;
        Span(OffsetOf(tx, ty), n, [&](uint8_t* p, uint32_t count) {
          chunky::StretchRow(p, row, count, columns, transparent);
        });
      });
}

// As the linear driver's: pixels outside the page keep what they held, the
// viewport does not cut it.
void GrabImage(int16_t x, int16_t y, Image* m) {
  raster::ImageClip clip;
  if (m == nullptr || m->Kind != ImageChunky ||
      !raster::ClipImage(ScreenRect, x, y, m->Width, m->Height, clip)) {
    return;
  }
  uint8_t* row = m->Data[0] + clip.SourceOffset;
  for (int32_t r = 0; r < clip.Height; ++r, row += m->Width) {
    uint8_t* to = row;
    Span(OffsetOf(clip.X, clip.Y + r), clip.Width, [&to](uint8_t* p, uint32_t n) {
      std::memcpy(to, p, n);
      to += n;
    });
  }
}

Image* GetImage(int16_t x, int16_t y, uint16_t w, uint16_t h) {
  Image* m = NewImage(w, h, 8, ImageChunky);
  GrabImage(x, y, m);
  return m;
}

void SetRunPos(int16_t x, int16_t y) {
  RunPos = static_cast<uint32_t>(static_cast<int32_t>(y) * static_cast<int32_t>(BytesPerRow) + x);
}

// RunPos is read as a signed position, as the linear driver reads it: a run may
// start before the page or reach past its end, and only its bytes inside the
// page are written; reads outside it give 0.
void WriteRun(uint16_t n) {
  const int64_t start = static_cast<int32_t>(RunPos);
  const int64_t from = std::max<int64_t>(start, 0), to = std::min<int64_t>(start + n, PageSize);
  if (from < to) {
    uint8_t color = DrawColor;
    Span(static_cast<uint32_t>(from), static_cast<uint32_t>(to - from),
         [color](uint8_t* p, uint32_t count) { Fill(p, count, color); });
  }
  RunPos += n;
}

uint8_t ReadNext() {
  const int64_t o = static_cast<int32_t>(RunPos++);
  return o >= 0 && o < PageSize ? *At(static_cast<uint32_t>(o)) : 0;
}

// Through the BIOS rather than the window function; CurrentBank is left alone.
void SaveBank() {
  hw::Registers r;
  r.ax = 0x4F05;
  r.bx = 0x0100;  // get the position of window A
  hw::VideoBios(r);
  SavedWindow = r.dx;
}

void RestoreBank() {
  hw::Registers r;
  r.ax = 0x4F05;
  r.bx = 0x0000;  // set the position of window A
  r.dx = SavedWindow;
  hw::VideoBios(r);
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
      .PutBitmap = Nothing,
      .CopyRect = Nothing,
      .PutImage = PutImage,
      .GetImage = GetImage,
      .SetRunPos = SetRunPos,
      .WriteRun = WriteRun,
      .ReadNext = ReadNext,
      .SaveBank = SaveBank,
      .RestoreBank = RestoreBank,
      .PutTransparent = raster::PutAtOwnSize<PutStretched>,
      .PutStretched = PutStretched,
      .GrabImage = GrabImage,
  };
}

}  // namespace vesa

}  // namespace tube
