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

// The sides of the largest screen image: every 256-colour mode fits.
inline constexpr uint16_t MaxScreenWidth = 1280, MaxScreenHeight = 1024;

// A kind-2 image of up to MaxScreenWidth x MaxScreenHeight pixels in one block
// (a whole screen, a back buffer), cleared to 0, owned by the caller and freed
// with FreeImage; every routine that takes a kind-2 image takes it. Returns
// nullptr for a side of 0 or past the largest, and when the heap cannot give
// its memory (HeapMemAvail says how much it has): it never ends the program.
Image* NewScreenImage(uint16_t width, uint16_t height);
// A new screen image of the w x h rectangle of the screen at (x, y), through
// ScreenOps.GrabImage (pixels outside the screen stay 0); nullptr as
// NewScreenImage gives it, or when the screen's kind grabs nothing.
Image* GetScreenImage(int16_t x, int16_t y, uint16_t w, uint16_t h);

// The palette index of pixel (x, y) of an image of either kind (a planar one
// from its BitOffset on); 0 outside its pixels.
uint8_t ImagePixel(const Image& image, uint32_t x, uint32_t y);

// Releases what NewImage or NewScreenImage made, first detaching every target that draws into it
// (DetachTargetsFrom); nullptr is ignored.
void FreeImage(Image* image);

void SetRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Rect& r);

}  // namespace tube
