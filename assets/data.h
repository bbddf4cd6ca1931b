// The library's data files as a program built on it finds them: beside the
// program, else in TUBE_DATA_DIR, which the install writes into this header
// as the data folder of the installed package.
#pragma once

#include <string>
#include <string_view>

#include "assets/font.h"

#ifndef TUBE_DATA_DIR
#define TUBE_DATA_DIR ""
#endif

namespace tube {

// The full name to open for one of the library's data files ("sansf16b.fnt").
// Internal linkage: each program's own TUBE_DATA_DIR is the one it uses.
static inline std::string LibraryFile(std::string_view name) {
  return FindDataFile(name, TUBE_DATA_DIR);
}

}  // namespace tube
