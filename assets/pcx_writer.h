// The PCX writer: 8-bit pictures in one plane built in memory field by field and
// row by row (the picture builder's output, the tests' and fuzzers' fixtures),
// and the library's own calls that save an image, a rectangle of the screen or
// a screenshot with the palette unit's colours, through output files written
// whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assets/pcx.h"
#include "graphics/image.h"

namespace tube {

inline constexpr uint8_t PcxPaletteMarker = 12;

// The header of a width x height picture of 8 bits in one plane: rows of the
// width rounded up to even, run-length encoded when rle.
PcxHeaderRecord PcxHeaderFor(uint16_t width, uint16_t height, bool rle = true);
void AppendPcxHeader(std::vector<uint8_t>& file, const PcxHeaderRecord& header);

// One row of count pixel values, encoded in runs of at most 63 (a value of 192
// or above always as a run, even of one) or stored byte for byte.
void AppendPcxRow(std::vector<uint8_t>& file, const uint8_t* row, size_t count, bool rle);

// The marker and 256 triples of 8-bit red, green, blue: the palette block that
// ends a 256-colour file.
void AppendPcxPalette(std::vector<uint8_t>& file, const uint8_t* rgb,
                      uint8_t marker = PcxPaletteMarker);

// A whole picture: the header, width x height pixels row by row (each row
// padded with 0 to the even line length) and, when rgb is given, the palette.
std::vector<uint8_t> EncodePcx(uint16_t width, uint16_t height, const uint8_t* pixels, bool rle,
                               const uint8_t* rgb = nullptr);

// Writes bytes to path as an output file written whole; false when that fails.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Saves a 256-colour image (NewImage's or NewScreenImage's) as a run-length
// PCX picture of its size, with the palette unit's colours in 8 bits each, v
// of 0 to 63 written as (v << 2) | (v >> 4), as the display shows it (entries
// past the table black). The path takes the picture only once it is whole:
// false, with one line in error, for no image or a 16-colour one, or a write
// that fails, and the path keeps what it held. LoadPcx (LoadScreenPcx past its
// 65535 pixels) reads it back, an odd width made even with a column of 0.
bool SavePcx(const std::string& path, const Image* image, std::string& error);
// The same for the w x h rectangle of the screen at (x, y), read through
// ScreenOps.GetPixel in any mode; pixels outside the screen are 0. False
// with "no graphics mode" before InitGraphics and after CloseGraphics.
bool SaveScreenPcx(const std::string& path, int16_t x, int16_t y, uint16_t w, uint16_t h,
                   std::string& error);
// The whole screen, as the window's F12 saves it, as NAME-NNN.pcx in the
// current directory under the first number from 001 that names no file; the
// path written, or empty with one line in error.
std::string TakeScreenshot(std::string_view name, std::string& error);

}  // namespace tube
