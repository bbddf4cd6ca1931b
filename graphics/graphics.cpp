// The graphics core's state and its dispatch: the mode table, InitGraphics
// choosing a driver by kind, SetImageTarget choosing the image routines by image
// kind, the retrace wait and the return to text mode.
#include "graphics/graphics.h"

#include <cstring>
#include <functional>

#include "drivers/image16.h"
#include "drivers/image256.h"
#include "drivers/linear.h"
#include "drivers/planar.h"
#include "drivers/vesa.h"
#include "graphics/hardware.h"
#include "palette/palette.h"

const ModeEntry ModeTable[ModeRows] = {
    {KindPlanar, 0x0D, 16, 320, 200},    // 1
    {KindPlanar, 0x0E, 16, 640, 200},    // 2
    {KindPlanar, 0x10, 16, 640, 350},    // 3
    {KindPlanar, 0x12, 16, 640, 480},    // 4
    {KindPlanar, 0x66, 16, 800, 600},    // 5: VBE 102h
    {KindPlanar, 0x68, 16, 1024, 768},   // 6: VBE 104h
    {KindPlanar, 0x6A, 16, 1280, 1024},  // 7: VBE 106h
    {KindLinear, 0x13, 256, 320, 200},   // 8: the demo's mode
    {KindVesa, 0x00, 256, 640, 400},     // 9: VBE 100h
    {KindVesa, 0x01, 256, 640, 480},     // 10: VBE 101h
    {KindVesa, 0x03, 256, 800, 600},     // 11: VBE 103h
    {KindVesa, 0x05, 256, 1024, 768},    // 12: VBE 105h
    {KindVesa, 0x12, 256, 640, 480},     // 13: VBE 112h
    {KindNoDriver, 0x14, 256, 320, 200},
    {KindNoDriver, 0x15, 256, 320, 240},
    {KindNoDriver, 0x16, 256, 400, 300},
    {KindNoDriver, 0x18, 256, 640, 400},
    {KindNoDriver, 0x17, 256, 400, 600},
};

Target ScreenTarget;
Target ImageTarget;
uint8_t DrawColor;
uint8_t FillColor;
uint8_t WriteMode;
uint16_t LinePattern;
uint8_t FillPattern[8];
uint8_t OpaquePattern;
uint8_t SolidFill;
FontRecord Font;
ScreenOpsTable ScreenOps;
ImageOpsTable ImageOps;

namespace {

// Row i at i * bytesPerRow for rows 0 to height; rows past the table's end are
// not kept (the tallest mode has more rows than the table).
void FillRowOffsets(Target& target, uint16_t height) {
  uint32_t last = height < RowOffsetCount - 1 ? height : RowOffsetCount - 1;
  for (uint32_t i = 0; i <= last; ++i) {
    target.RowOffsets[i] = static_cast<uint16_t>(i * target.BytesPerRow);
  }
}

// The graphics core's start-up step: the font starts blank.
[[maybe_unused]] const bool FontClearedAtStart = (ClearFont(), true);

}  // namespace

bool InitGraphics(const ModeEntry& entry) {
  switch (entry.Kind) {
    case KindLinear: linear::Install(ScreenOps); break;
    case KindVesa: vesa::Install(ScreenOps); break;
    case KindPlanar: planar::Install(ScreenOps); break;
    default: return false;  // no driver: leave the display alone
  }
  ScreenTarget.Kind = entry.Kind;
  ScreenTarget.Mode = entry.Mode;
  ColorCount = entry.Colors;
  ScreenTarget.Width = entry.Width;
  ScreenTarget.Height = entry.Height;
  TargetBase = hw::DisplayWindow();
  BytesPerRow = entry.Kind == KindPlanar ? entry.Width / 8u : entry.Width;
  ScreenRect = {0, 0, static_cast<int16_t>(entry.Width - 1), static_cast<int16_t>(entry.Height - 1)};
  Viewport = ScreenRect;
  PageSize = static_cast<uint32_t>(entry.Height) * BytesPerRow;
  ScreenTarget.RunMask = 0x80;
  RunPos = 0;
  ScreenOps.SetMode(entry.Mode);
  OpenPalette(static_cast<int16_t>(ColorCount));
  FillRowOffsets(ScreenTarget, entry.Height);
  FillColor = 0;
  DrawColor = static_cast<uint8_t>(ColorCount - 1);
  WriteMode = WriteReplace;
  ResetStyles();
  ScreenOps.Clear();
  return true;
}

void SetImageTarget(const Image& image) {
  ImageTarget.PlaneCount = image.PlaneCount;
  ImageTarget.BytesPerRow = image.BytesPerRow;
  ImageTarget.Width = image.Width;
  ImageTarget.Height = image.Height;
  ImageTarget.Bounds = {0, 0, static_cast<int16_t>(image.Width - 1),
                        static_cast<int16_t>(image.Height - 1)};
  ImageTarget.Clip = ImageTarget.Bounds;
  ImageTarget.Size = image.PlaneSize;
  ImageTarget.RunMask = 0x80;
  ImageTarget.Base = image.Data[0];
  ImageTarget.RunPos = 0;
  FillRowOffsets(ImageTarget, image.Height);
  ImageTarget.Kind = image.Kind;
  if (image.Kind == ImageChunky) {
    image256::Install(ImageOps);
  } else if (image.Kind == ImagePlanar) {
    // Every planar image owns four plane blocks whatever its PlaneCount says, so
    // all four are taken: the routines that write four planes then write the
    // image's own, never pointers left over from an earlier target.
    for (int p = 0; p < 4; ++p) ImageTarget.Planes[p] = image.Data[p];
    image16::Install(ImageOps);
  }
}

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
    for (const uint8_t* plane : ImageTarget.Planes) imageTarget = imageTarget || PointsInto(plane, image);
  }
  if (imageTarget) Empty(ImageTarget);
  if (PointsInto(TargetBase, image)) Empty(ScreenTarget);
}

void WaitRetrace() {
  while ((hw::InPort(hw::InputStatus) & hw::RetraceBit) == 0) {
  }
}

void CloseGraphics() {
  ClosePalette();
  hw::Registers r;
  r.ax = 0x0003;
  hw::VideoBios(r);
}

void ClearFont() { std::memset(Font.Glyphs, 0, 255 * 16); }

void ResetStyles() {
  LinePattern = 0xFFFF;
  OpaquePattern = 0;
  SolidFill = 1;
}

void ResetGraphics() {
  ScreenOps = {};
  ImageOps = {};
  ScreenTarget = {};
  ImageTarget = {};
  DrawColor = FillColor = WriteMode = 0;
  LinePattern = 0;
  std::memset(FillPattern, 0, sizeof FillPattern);
  OpaquePattern = SolidFill = 0;
  Font = {};
  ClearFont();
}
