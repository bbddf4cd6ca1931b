// The font file ("sansf16b.fnt": a height byte, then 256 glyphs of that many row
// bytes), its loader with width measuring, and the folder of a path.
#pragma once

#include <string>
#include <string_view>

#include "graphics/graphics.h"
#include "graphics/types.h"

namespace tube {

// The directory part of path, with its closing separator.
ShortString DirOfPath(std::string_view path);
// Reads the font file name into font and measures it; a missing or short file
// leaves the glyphs it does not bring as they were.
void LoadFont(std::string_view name, FontRecord& font);
// Why the file cannot serve as the font, or empty when it can: it cannot be
// opened (the words of FileProblem), is empty, has glyphs of no rows or of more
// than the 16 the font holds, or ends before its 256 glyphs do. LoadFont takes
// such a file too, and keeps the glyphs it does not bring as they were.
std::string FontProblem(std::string_view name);
// Sets each advance to the glyph's rightmost inked column + 2 (the space: 6) and
// makes the font proportional.
void MeasureFont(FontRecord& font);

// Where a program finds one of the library's data files (the font
// "sansf16b.fnt"): in its own directory when the file is there, else in
// installed (the data folder of the installed package, see LibraryFile in
// assets/data.h; a relative folder is the way from the program's own); when
// it is in neither, the name beside the program, which then reads as an empty
// file. The name is whole, however long the folders make it.
std::string FindDataFile(std::string_view name, std::string_view installed);

}  // namespace tube
