// Writes 0x00RRGGBB pixels as an 8-bit RGB PNG.
#pragma once

#include <cstdint>
#include <string>

// Returns false with a one-line reason in error when the file cannot be written.
bool WritePng(const std::string& path, const uint32_t* pixels, uint32_t width, uint32_t height,
              std::string& error);
