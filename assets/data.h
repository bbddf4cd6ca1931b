// The library's data files as a program built on it finds them: beside the
// program, else in the installed package's data folder, which this header finds
// from its own place (on Windows, from the program's), so that a prefix moved
// as a whole still finds its data.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "assets/font.h"

namespace tube {

namespace detail {

// The way from this header's folder to the data folder. The install writes it
// relative ("../../share/tube"); it is empty in the tree, whose programs find
// their data beside them.
constexpr std::string_view DataFromHeader = "";
// The way from the folder of a program installed beside the library's (its bin
// folder) to the data folder, written by the install too ("../share/tube").
// Windows programs are built on one machine and run on others, from wherever
// they are unpacked: there the data folder is found from the program, never
// from a folder of the machine that built it.
constexpr std::string_view DataFromProgram = "";

// This header's folder as the program's compiler saw it (__FILE__: absolute
// when the include directory is, as the CMake targets and the pkg-config files
// give it), followed by the way to the data folder; empty when that way is.
constexpr std::string_view DataHeader = __FILE__;
constexpr std::size_t DataHeaderFolder =
    DataFromHeader.empty() ? 0 : DataHeader.find_last_of("\\/") + 1;  // npos + 1: no folder
constexpr auto InstalledDataDir = [] {
  std::array<char, DataHeaderFolder + DataFromHeader.size() + 1> dir{};
  DataHeader.copy(dir.data(), DataHeaderFolder);
  DataFromHeader.copy(dir.data() + DataHeaderFolder, DataFromHeader.size());
  return dir;
}();

}  // namespace detail

// The data folder the library's files are looked for in when they are not
// beside the program: TUBE_DATA_DIR when the program's build defines it (the
// tree's benchmark does), else the installed package's (on Windows, relative,
// from the program's folder). Internal linkage: each program's own build is
// the one that counts.
#ifdef TUBE_DATA_DIR
static constexpr const char* LibraryDataDir = TUBE_DATA_DIR;
#elif defined(_WIN32)
static constexpr const char* LibraryDataDir = detail::DataFromProgram.data();
#else
static constexpr const char* LibraryDataDir = detail::InstalledDataDir.data();
#endif

// The full name to open for one of the library's data files ("sansf16b.fnt").
static inline std::string LibraryFile(std::string_view name) {
  return FindDataFile(name, LibraryDataDir);
}

}  // namespace tube
