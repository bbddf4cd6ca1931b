// Image records: creation with cleared pixel blocks, release, and SetRect.
#include "graphics/image.h"

#include <cstring>

#include "graphics/graphics.h"
#include "system/heap.h"

namespace tube {

namespace {
// Builds and releases image records whose row and block sizes all come from one formula. The
// header keeps the block size, so release gives the heap back the same byte count that was taken.
uint8_t* TakeBlock(uint32_t size) {
  auto* block = static_cast<uint8_t*>(HeapTake(size));
  if (block != nullptr) std::memset(block, 0, size);
  return block;
}

uint16_t RowBytes(uint16_t width, uint8_t kind) {
  // A planar row of 320 pixels takes 41 bytes, one of 7 takes 1.
  return kind == ImagePlanar ? static_cast<uint16_t>(width / 8 + 1) : width;
}
}  // namespace

uint32_t PlaneBytes(uint16_t width, uint16_t height, uint8_t kind) {
  return static_cast<uint32_t>(height) * RowBytes(width, kind);
}

Image* NewImage(uint16_t width, uint16_t height, uint8_t bits, uint8_t kind) {
  const uint16_t bytesPerRow = RowBytes(width, kind);
  const uint32_t planeSize = PlaneBytes(width, height, kind);
  // Chunky 320 x 200 needs 64000 bytes and passes; 320 x 205 needs 65600 and is refused before
  // anything is taken. Other kinds get a header without blocks.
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
    // Takes all four planes whatever bits says, matching the four FreeImage gives back.
    for (auto& plane : image->Data) plane = TakeBlock(planeSize);
  }
  return image;
}

void FreeImage(Image* image) {
  if (image == nullptr) return;
  DetachTargetsFrom(*image);
  if (image->Kind == ImagePlanar) {
    for (auto* plane : image->Data) HeapGive(plane, image->PlaneSize);
  } else if (image->Kind == ImageChunky) {
    HeapGive(image->Data[0], image->PlaneSize);
  }
  // The header goes last because Kind and PlaneSize are read from it above.
  HeapGive(image, sizeof(Image));
}

void SetRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Rect& r) { r = {x1, y1, x2, y2}; }

}  // namespace tube
