// Image records: creation with cleared pixel blocks, release, and SetRect.
#include "graphics/image.h"

#include <cstring>

#include "graphics/graphics.h"
#include "system/heap.h"

namespace tube {

namespace {
uint8_t* TakeBlock(uint32_t size) {
  auto* block = static_cast<uint8_t*>(HeapTake(size));
  if (block != nullptr) std::memset(block, 0, size);
  return block;
}

// A planar row gets one byte beyond width / 8, so 320 pixels take 41 bytes and a BitOffset of up
// to 7 still lands inside the row: (319 + 7) / 8 = 40.
uint16_t RowBytes(uint16_t width, uint8_t kind) {
  return kind == ImagePlanar ? static_cast<uint16_t>(width / 8 + 1) : width;
}
}  // namespace

uint32_t PlaneBytes(uint16_t width, uint16_t height, uint8_t kind) {
  return static_cast<uint32_t>(height) * RowBytes(width, kind);
}

Image* NewImage(uint16_t width, uint16_t height, uint8_t bits, uint8_t kind) {
  const uint16_t bytesPerRow = RowBytes(width, kind);
  const uint32_t planeSize = PlaneBytes(width, height, kind);
  // Tested before anything is taken from the heap, so a refusal has nothing to give back. Other
  // kinds get no pixel blocks and pass whatever their size.
  if ((kind == ImagePlanar || kind == ImageChunky) && planeSize > MaxPlaneSize) return nullptr;

  auto* image = static_cast<Image*>(HeapTake(sizeof(Image)));
  std::memset(image, 0, sizeof(Image));
  image->Kind = kind;
  image->Width = width;
  image->Height = height;
  image->BitOffset = 0;
  if (kind == ImageChunky) {
    image->Bits = 8;
    image->PlaneCount = 1;
    image->BytesPerRow = bytesPerRow;
    image->PlaneSize = planeSize;
    image->Data[0] = TakeBlock(planeSize);
  } else if (kind == ImagePlanar) {
    image->BytesPerRow = bytesPerRow;
    image->PlaneCount = bits;
    image->PlaneSize = planeSize;
    // All four planes are taken whatever bits says, and FreeImage gives back all four.
    for (auto& plane : image->Data) plane = TakeBlock(planeSize);
  }
  return image;
}

Image* NewScreenImage(uint16_t width, uint16_t height) {
  if (width == 0 || height == 0 || width > MaxScreenWidth || height > MaxScreenHeight) {
    return nullptr;
  }
  const uint32_t size = uint32_t{width} * height;
  auto* image = static_cast<Image*>(HeapTry(sizeof(Image)));
  auto* block = static_cast<uint8_t*>(HeapTry(size));
  // One of the two requests may have succeeded, so both go back before the refusal.
  if (image == nullptr || block == nullptr) {
    HeapGive(block, size);
    HeapGive(image, sizeof(Image));
    return nullptr;
  }
  std::memset(image, 0, sizeof(Image));
  std::memset(block, 0, size);
  image->Kind = ImageChunky;
  image->Width = image->BytesPerRow = width;
  image->Height = height;
  image->Bits = 8;
  image->PlaneCount = 1;
  image->PlaneSize = size;
  image->Data[0] = block;
  return image;
}

Image* GetScreenImage(int16_t x, int16_t y, uint16_t w, uint16_t h) {
  // Nothing is a template, so the typed pointer picks the instance that the slot can be compared
  // with. Without this test, a driver lacking GrabImage would yield a blank image instead of null.
  const GrabImageOp nothing = Nothing;
  if (ScreenOps.GrabImage == nothing) return nullptr;
  Image* image = NewScreenImage(w, h);
  if (image != nullptr) ScreenOps.GrabImage(x, y, image);
  return image;
}

uint8_t ImagePixel(const Image& image, uint32_t x, uint32_t y) {
  if (x >= image.Width || y >= image.Height) return 0;
  if (image.Kind == ImageChunky) {
    const uint32_t at = y * image.BytesPerRow + x;
    return at < image.PlaneSize ? image.Data[0][at] : 0;
  }
  if (image.Kind != ImagePlanar) return 0;
  // BitOffset moves the whole row right: x = 5 with offset 6 is bit 11, so byte 1 of the row and
  // mask 10h.
  const uint32_t bit = x + image.BitOffset;
  const uint32_t at = y * image.BytesPerRow + bit / 8;
  if (at >= image.PlaneSize) return 0;
  const auto mask = static_cast<uint8_t>(0x80 >> (bit & 7));
  uint8_t colour = 0;
  for (int p = 0; p < 4; ++p) {
    // Plane p supplies bit p of the colour: set in planes 0 and 2 gives 5. A missing plane counts
    // as 0.
    if (image.Data[p] != nullptr && (image.Data[p][at] & mask) != 0) colour |= 1 << p;
  }
  return colour;
}

void FreeImage(Image* image) {
  if (image == nullptr) return;
  // Must come before the blocks are released, because it finds the targets to empty by comparing
  // their pointers with this image's Data and PlaneSize.
  DetachTargetsFrom(*image);
  if (image->Kind == ImagePlanar) {
    for (auto* plane : image->Data) HeapGive(plane, image->PlaneSize);
  } else if (image->Kind == ImageChunky) {
    HeapGive(image->Data[0], image->PlaneSize);
  }
  HeapGive(image, sizeof(Image));
}

// The corners are stored as given, without sorting.
void SetRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Rect& r) { r = {x1, y1, x2, y2}; }

}  // namespace tube
