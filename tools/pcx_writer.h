// Builds PCX files in memory, field by field and row by row: the picture
// builder's output and the tests' and fuzzers' fixtures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/pcx.h"

inline constexpr uint8_t PcxPaletteMarker = 12;

// The header of a width x height picture of 8 bits in one plane: rows of the
// width rounded up to even, run-length encoded when rle.
tube::PcxHeaderRecord PcxHeaderFor(uint16_t width, uint16_t height, bool rle = true);
void AppendPcxHeader(std::vector<uint8_t>& file, const tube::PcxHeaderRecord& header);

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

// Writes bytes to path, replacing it; false when that fails.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
