// The font file ("sansf16b.fnt": a height byte, then 256 glyphs of that many row
// bytes), its loader with width measuring, and the program-directory routine.
#pragma once

#include <string_view>

#include "graphics/graphics.h"
#include "graphics/types.h"

// The directory part of path, with its closing separator.
ShortString DirOfPath(std::string_view path);
void LoadFont(std::string_view name, FontRecord& font);
void MeasureFont(FontRecord& font);
