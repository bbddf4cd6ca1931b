// Writes 0x00RRGGBB pixels as an 8-bit RGB PNG.
#pragma once

#include <cstdint>
#include <string>

namespace tube {

struct OutFile;

// The whole file at path, which takes the new picture only once it is complete:
// false, with one line in error ("cannot write PATH: No space left on device"),
// leaves path as it was.
bool WritePng(const std::string& path, const uint32_t* pixels, uint32_t width, uint32_t height,
              std::string& error);
// Into a file made with OutOpen, which the caller then commits or abandons.
bool WritePng(OutFile& file, const uint32_t* pixels, uint32_t width, uint32_t height,
              std::string& error);

}  // namespace tube
