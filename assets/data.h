// The library's data files as a program built on it finds them: beside the
// program, else in the data folder that the installed package names through
// TUBE_DATA_DIR (set by find_package(Tube) and by the pkg-config file).
#pragma once

#include <string_view>

#include "assets/font.h"
#include "graphics/types.h"

#ifndef TUBE_DATA_DIR
#define TUBE_DATA_DIR ""
#endif

// The full name to open for one of the library's data files ("sansf16b.fnt").
// Internal linkage: each program's own TUBE_DATA_DIR is the one it uses.
static inline ShortString LibraryFile(std::string_view name) {
  return FindDataFile(name, TUBE_DATA_DIR);
}
