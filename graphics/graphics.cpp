// The graphics core's state: the routine tables, the installed driver's record,
// the targets, colours, styles and font, with their program-start values; and
// the plain forms of the screen's compound operations.
#include "graphics/graphics.h"

#include <cstring>
#include <functional>

#include "graphics/utils.h"

namespace tube {

namespace {
// A target not set up: no pixels and an empty clip, so that the routines that
// clip draw nothing into it.
constexpr Target Unset() {
  Target t{};
  t.Bounds = t.Clip = {0, 0, -1, -1};
  return t;
}
}  // namespace

Target ScreenTarget = Unset();
Target ImageTarget = Unset();
uint8_t DrawColor;
uint8_t FillColor;
uint8_t WriteMode;
uint16_t LinePattern;
uint8_t FillPattern[8];
uint8_t OpaquePattern;
uint8_t SolidFill;
FontRecord Font;
ScreenOpsTable ScreenOps = NoScreenOps;
ImageOpsTable ImageOps = NoImageOps;
FastOpsTable FastOps = DefaultFastOps;
const ScreenDriver* InstalledDriver = &NoScreenDriver;

namespace {
// The graphics core's start-up step: the font starts blank.
[[maybe_unused]] const bool FontClearedAtStart = (ClearFont(), true);
}  // namespace

namespace {

bool PointsInto(const uint8_t* pointer, const Image& image) {
  const std::less<const uint8_t*> before;
  const int blocks = image.Kind == ImagePlanar ? 4 : image.Kind == ImageChunky ? 1 : 0;
  for (int p = 0; p < blocks; ++p) {
    const uint8_t* block = image.Data[p];
    if (block != nullptr && !before(pointer, block) && before(pointer, block + image.PlaneSize)) {
      return true;
    }
  }
  return false;
}

void Empty(Target& target) {
  target.Width = target.Height = 0;
  target.Base = nullptr;
  for (auto& plane : target.Planes) plane = nullptr;
  target.Size = 0;
  target.RunPos = 0;
  target.Bounds = target.Clip = {0, 0, -1, -1};
}

}  // namespace

void DetachTargetsFrom(const Image& image) {
  bool imageTarget = PointsInto(ImageTarget.Base, image);
  if (ImageTarget.Kind == ImagePlanar) {
    for (const uint8_t* plane : ImageTarget.Planes) {
      imageTarget = imageTarget || PointsInto(plane, image);
    }
  }
  if (imageTarget) Empty(ImageTarget);
  if (PointsInto(TargetBase, image)) Empty(ScreenTarget);
}

void FlatCellByTriangles(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                         int16_t x4, int16_t y4) {
  ScreenOps.FlatTriangle(x1, y1, x2, y2, x3, y3);
  ScreenOps.FlatTriangle(x2, y2, x3, y3, x4, y4);
}

void BarGridByBars(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t columns, uint8_t rows,
                   uint8_t first) {
  FillColor = first;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      int16_t x1 = Wrap16(x + c * w);
      int16_t y1 = Wrap16(y + r * h);
      ScreenOps.Bar(x1, y1, Wrap16(x1 + w - 1), Wrap16(y1 + h - 1));
      ++FillColor;
    }
  }
}

void ClearFont() { std::memset(Font.Glyphs, 0, 255 * 16); }

void ResetStyles() {
  LinePattern = 0xFFFF;
  OpaquePattern = 0;
  SolidFill = 1;
}

void ResetGraphics() {
  ScreenOps = NoScreenOps;
  ImageOps = NoImageOps;
  FastOps = DefaultFastOps;
  InstalledDriver = &NoScreenDriver;
  ScreenTarget = ImageTarget = Unset();
  DrawColor = FillColor = WriteMode = 0;
  LinePattern = 0;
  std::memset(FillPattern, 0, sizeof FillPattern);
  OpaquePattern = SolidFill = 0;
  Font = {};
  ClearFont();
}

}  // namespace tube
