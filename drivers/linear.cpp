// The linear 256-colour screen driver (kind 3): BIOS mode 13h and the chunky
// routines run on the screen target, so it draws wherever TargetBase points;
// its forms of the compound operations walk a cell once and fill a grid at once.
#include "drivers/linear.h"

#include "adapter/hardware.h"
#include "drivers/chunky.h"
#include "drivers/raster.h"

namespace tube {

namespace linear {

// Only 13h is served: the linear-frame-buffer VBE modes are not, and no row of
// the mode table asks for them.
bool SetMode(uint8_t mode) {
  if (DisplayMode(mode) != 0x13) return false;
  hw::Registers r;
  r.ax = 0x0013;
  hw::VideoBios(r);
  return true;
}

void Clear() { chunky::Clear<ScreenTarget>(); }
void PutPixel(int16_t x, int16_t y) { chunky::PutPixel<ScreenTarget>(x, y); }
uint8_t GetPixel(int16_t x, int16_t y) { return chunky::GetPixel<ScreenTarget>(x, y); }
void HLine(int16_t x1, int16_t x2, int16_t y) { chunky::HLine<ScreenTarget>(x1, x2, y); }
void VLine(int16_t x, int16_t y1, int16_t y2) { chunky::VLine<ScreenTarget>(x, y1, y2); }
void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  chunky::Line<ScreenTarget>(x1, y1, x2, y2);
}
void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  chunky::Bar<ScreenTarget>(x1, y1, x2, y2);
}
bool ClipLine(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2) {
  return raster::ClipLine(Viewport, x1, y1, x2, y2);
}
void SetRunPos(int16_t x, int16_t y) { chunky::SetRunPos<ScreenTarget>(x, y); }
void WriteRun(uint16_t n) { chunky::WriteRun<ScreenTarget>(n); }
uint8_t ReadNext() { return chunky::ReadNext<ScreenTarget>(); }

void FlatTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3) {
  chunky::FlatTriangle<ScreenTarget>(x1, y1, x2, y2, x3, y3);
}
void ShadedTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                    uint16_t c1, uint16_t c2, uint16_t c3) {
  chunky::ShadedTriangle<ScreenTarget>(x1, y1, x2, y2, x3, y3, c1, c2, c3);
}

void OutText(int16_t x, int16_t y, TextView s) { chunky::OutText<ScreenTarget>(x, y, s); }
void OutChars(int16_t x, int16_t y, const uint8_t* codes, uint8_t count) {
  chunky::OutChars<ScreenTarget>(x, y, codes, count);
}
void DrawGlyph(int16_t x, int16_t y, const uint8_t* rows, uint8_t height) {
  chunky::DrawGlyph<ScreenTarget>(x, y, rows, height);
}
void PutImage(int16_t x, int16_t y, Image* image) { chunky::PutImage<ScreenTarget>(x, y, image); }
Image* GetImage(int16_t x, int16_t y, uint16_t w, uint16_t h) {
  return chunky::GetImage<ScreenTarget>(x, y, w, h);
}
void AddImage(int16_t x, int16_t y, uint8_t mask, const Image* image) {
  chunky::AddImage<ScreenTarget>(x, y, mask, image);
}

namespace {

// The driver's forms of the compound operations set what the plain forms set
// through this driver's own slots, so they serve only while those slots still
// hold its routines; a slot that a caller has replaced gets the plain calls.
void FlatCellInOneWalk(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                       int16_t x4, int16_t y4) {
  if (ScreenOps.FlatTriangle != FlatTriangle) {
    return FlatCellByTriangles(x1, y1, x2, y2, x3, y3, x4, y4);
  }
  if (chunky::FillCellUnion<ScreenTarget>(x1, y1, x2, y2, x3, y3, x4, y4)) return;
  FlatTriangle(x1, y1, x2, y2, x3, y3);
  FlatTriangle(x2, y2, x3, y3, x4, y4);
}

void BarGridInOneGo(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t columns, uint8_t rows,
                    uint8_t first) {
  if (ScreenOps.Bar == Bar && chunky::FillBarGrid<ScreenTarget>(x, y, w, h, columns, rows, first)) {
    FillColor = static_cast<uint8_t>(first + rows * columns);
    return;
  }
  BarGridByBars(x, y, w, h, columns, rows, first);
}

}  // namespace

void Install(ScreenOpsTable& ops, FastOpsTable& fast) {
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
      .SaveBank = Nothing,
      .RestoreBank = Nothing,
      .PutTransparent = raster::PutAtOwnSize<chunky::PutStretched<ScreenTarget>>,
      .PutStretched = chunky::PutStretched<ScreenTarget>,
      .GrabImage = chunky::GrabImage<ScreenTarget>,
  };
  fast = {.FlatCell = FlatCellInOneWalk, .BarGrid = BarGridInOneGo};
}

}  // namespace linear

}  // namespace tube
