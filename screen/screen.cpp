// InitGraphics installing the driver a row names, SetImageTarget choosing the
// image routines by the image's kind, the retrace wait and the return to text mode.
#include "screen/screen.h"

#include "adapter/hardware.h"
#include "drivers/image16.h"
#include "drivers/image256.h"
#include "palette/palette.h"

namespace tube {

namespace {

// Row i at i * bytesPerRow for rows 0 to height; rows past the table's end are
// not kept (the tallest mode has more rows than the table).
void FillRowOffsets(Target& target, uint16_t height) {
  uint32_t last = height < RowOffsetCount - 1 ? height : RowOffsetCount - 1;
  for (uint32_t i = 0; i <= last; ++i) {
    target.RowOffsets[i] = static_cast<uint16_t>(i * target.BytesPerRow);
  }
}

}  // namespace

bool InitGraphics(const ModeEntry& entry) {
  FastOps = DefaultFastOps;
  const ScreenDriver* driver = entry.Driver;
  // No driver, or an entry made by hand whose kind is not its record's: leave
  // the display alone.
  if (driver == nullptr || !driver->CanDraw() || driver->Kind != entry.Kind) return false;
  driver->Install(ScreenOps, FastOps);
  InstalledDriver = driver;
  ScreenTarget.Kind = entry.Kind;
  ScreenTarget.Mode = entry.Mode;
  ColorCount = entry.Colors;
  ScreenTarget.Width = entry.Width;
  ScreenTarget.Height = entry.Height;
  TargetBase = hw::DisplayWindow();
  BytesPerRow = entry.Width / driver->PixelsPerByte;
  ScreenRect = {0, 0, static_cast<int16_t>(entry.Width - 1),
                static_cast<int16_t>(entry.Height - 1)};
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

bool SetImageTarget(const Image& image) {
  if (image.Kind != ImageChunky && image.Kind != ImagePlanar) return false;  // no routines for it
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
  } else {
    // Every planar image owns four plane blocks whatever its PlaneCount says, so
    // all four are taken: the routines that write four planes then write the
    // image's own, never pointers left over from an earlier target.
    for (int p = 0; p < 4; ++p) ImageTarget.Planes[p] = image.Data[p];
    image16::Install(ImageOps);
  }
  return true;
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

}  // namespace tube
