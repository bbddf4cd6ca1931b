// The 16-colour image-target routines (image kind 1): pixel access, clearing and
// sequential reading of an image held as four bit planes, column 0 of a byte in
// its bit 7. Installed into six ImageOps slots by SetImageTarget.
#include "drivers/image16.h"

#include <cstring>

#include "drivers/raster.h"

namespace tube {

namespace image16 {

namespace {

// The plane loops visit PlaneCount planes, and there are never more than four.
int PlanesToVisit() { return ImageTarget.PlaneCount < 4 ? ImageTarget.PlaneCount : 4; }

// The colour of the pixels of mask in byte offset of the planes; offsets
// outside a plane read 0, so a zero-sized image's null planes are never read.
uint8_t ColorAt(int64_t offset, uint8_t mask) {
  if (offset < 0 || offset >= ImageTarget.Size) return 0;
  uint8_t color = 0;
  for (int p = 0; p < PlanesToVisit(); ++p) {
    if (ImageTarget.Planes[p][offset] & mask) color = static_cast<uint8_t>(color | 1 << p);
  }
  return color;
}

void PutPixel(int16_t x, int16_t y) {
  if (!raster::Inside(ImageTarget.Clip, x, y)) return;
  // The row table ends at row 800; taller images multiply.
  uint32_t row = y < RowOffsetCount ? ImageTarget.RowOffsets[y]
                                    : static_cast<uint32_t>(y) * ImageTarget.BytesPerRow;
  uint32_t offset = row + static_cast<uint32_t>(x) / 8;
  uint8_t mask = static_cast<uint8_t>(0x80 >> (x % 8));
  // All four planes are written whatever PlaneCount says: every planar image
  // owns four, and SetImageTarget takes all four.
  for (int p = 0; p < 4; ++p) {
    uint8_t& b = ImageTarget.Planes[p][offset];
    b = static_cast<uint8_t>((DrawColor >> p) & 1 ? b | mask : b & ~mask);
  }
}

uint8_t GetPixel(int16_t x, int16_t y) {
  if (!raster::Inside(ImageTarget.Clip, x, y)) return 0;
  return ColorAt(static_cast<int64_t>(y) * ImageTarget.BytesPerRow + x / 8,
                 static_cast<uint8_t>(0x80 >> (x % 8)));
}

// Every pixel becomes colour 0, whatever FillColor is.
void Clear() {
  if (ImageTarget.Size == 0) return;
  for (int p = 0; p < PlanesToVisit(); ++p) std::memset(ImageTarget.Planes[p], 0, ImageTarget.Size);
}

// A negative x counts from the byte before the row, as a right shift would.
void SetRunPos(int16_t x, int16_t y) {
  ImageTarget.RunPos =
      static_cast<uint32_t>(static_cast<int64_t>(y) * ImageTarget.BytesPerRow + (x >> 3));
  ImageTarget.RunMask = static_cast<uint8_t>(0x80 >> (x & 7));
}

// Walks on along the row and into the next one with no test at the row's end:
// the spare columns of a row's last byte are read like any other.
uint8_t ReadNext() {
  uint8_t color = ColorAt(static_cast<int32_t>(ImageTarget.RunPos), ImageTarget.RunMask);
  ImageTarget.RunMask = static_cast<uint8_t>(ImageTarget.RunMask >> 1);
  if (ImageTarget.RunMask == 0) {
    ImageTarget.RunMask = 0x80;
    ++ImageTarget.RunPos;
  }
  return color;
}

// Sprites pixel by pixel through PutPixel.
void PutStretched(int16_t x, int16_t y, uint16_t w, uint16_t h, Image* image,
                  uint16_t transparent) {
  raster::PutStretchedByPixels<PutPixel>(ImageTarget.Clip, x, y, w, h, image, transparent);
}

}  // namespace

void Install(ImageOpsTable& ops) {
  ops.Clear = Clear;
  ops.PutPixel = PutPixel;
  ops.GetPixel = GetPixel;
  ops.SetRunPos = SetRunPos;
  ops.WriteRun = Nothing;  // sequential writing is not offered for 16-colour images
  ops.ReadNext = ReadNext;
  ops.PutTransparent = raster::PutAtOwnSize<PutStretched>;
  ops.PutStretched = PutStretched;
  ops.GrabImage = Nothing;
}

}  // namespace image16

}  // namespace tube
