// The PCX reader: 8-bit pictures, run-length encoded or stored, drawn into a new
// image through the image routines, colours optionally mapped onto the palette.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/image.h"

namespace tube {

struct PcxHeaderRecord {
  uint8_t Manufacturer;
  uint8_t Version;
  uint8_t Encoding;
  uint8_t BitsPerPixel;
  uint16_t Xmin, Ymin, Xmax, Ymax;
  uint8_t Rest1[53];  // resolutions, 16-colour palette, reserved
  uint8_t Planes;
  int16_t BytesPerLine;
  uint8_t Rest2[60];
};
static_assert(sizeof(PcxHeaderRecord) == 128);

extern PcxHeaderRecord PcxHeader;
extern uint8_t* RemapTable;

inline constexpr uint8_t PcxKindByMode = 0, PcxPlanar = 1, PcxChunky = 2, PcxRemap = 4;

// Reads an 8-bit PCX picture into a new image owned by the caller, or nullptr
// when the picture is refused (too large for the heap or an image). flags: the
// image's kind (PcxKindByMode: chunky in 256-colour modes, planar in 16-colour
// ones; PcxPlanar; PcxChunky), plus PcxRemap to map the file's colours onto the
// palette with NearestColor. The new image is left as the image target. It
// takes any file: one it cannot read gives a blank 2 x 1 image, so ask
// PcxProblem first.
Image* LoadPcx(std::string_view name, uint8_t flags);
// Why the file cannot be shown as a picture, or empty when it can: it cannot be
// opened (the words of FileProblem: "not found", "is a directory", ...), it is
// not a PCX picture, not 8 bits in one plane, of a size that LoadPcx refuses or
// makes no pixels of (its own arithmetic, for a PcxChunky image), lines shorter
// than its width, cut short, or without the 256-colour palette at its end.
std::string PcxProblem(std::string_view name);

// LoadPcx's twin for pictures the size of a screen: the new image is a screen
// image (NewScreenImage) of up to MaxScreenWidth x MaxScreenHeight pixels,
// always 256 colours (only PcxRemap of the flags counts), left as the image
// target. Returns nullptr, drawing nothing and ending nothing, for a picture
// refused or larger than a screen image, or when the heap is short of it.
Image* LoadScreenPcx(std::string_view name, uint8_t flags);
// PcxProblem for LoadScreenPcx: the same words, its own size rule, and
// "more than the heap has free" when the heap cannot hold the image.
std::string ScreenPcxProblem(std::string_view name);

}  // namespace tube
