// Images in ordinary memory: a header and one chunky 256-colour pixel block
// (kind 2) or four bit planes (kind 1), plus the Rect helper.
#pragma once

#include <cstdint>

#include "graphics/types.h"

namespace tube {

enum ImageKind : uint8_t { ImagePlanar = 1, ImageChunky = 2 };

struct Image {
  uint8_t Kind;
  uint16_t Width;
  uint16_t Height;
  uint32_t PlaneSize;  // bytes in one pixel block: Height * BytesPerRow
  uint8_t Bits;
  uint8_t PlaneCount;
  uint16_t BytesPerRow;
  uint8_t BitOffset;  // planar grabs: bit of the row bytes where column 0 lies
  uint8_t* Data[4];
};

// Largest pixel block an image may have: every routine addresses a block with
// 16-bit offsets.
inline constexpr uint32_t MaxPlaneSize = 65535;

// The bytes of one pixel block of a width x height image of kind (a planar row
// holds width / 8 + 1 bytes): what NewImage takes, and refuses past MaxPlaneSize.
uint32_t PlaneBytes(uint16_t width, uint16_t height, uint8_t kind);

// Returns the new image, owned by the caller, with its pixel blocks cleared to 0.
// Returns nullptr when a pixel block would not fit MaxPlaneSize. Running out of
// heap ends the program (heap overflow).
Image* NewImage(uint16_t width, uint16_t height, uint8_t bits, uint8_t kind);

// Releases what NewImage made, first detaching every target that draws into it
// (DetachTargetsFrom); nullptr is ignored.
void FreeImage(Image* image);

void SetRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Rect& r);

}  // namespace tube
