// Placeholder until the font loader lands: behaves as for a missing file.
#include "assets/font.h"

ShortString DirOfPath(std::string_view path) {
  size_t cut = path.find_last_of("\\/");
  return ShortString(cut == std::string_view::npos ? std::string_view() : path.substr(0, cut + 1));
}
void LoadFont(std::string_view, FontRecord& font) { MeasureFont(font); }
void MeasureFont(FontRecord& font) { font.Proportional = 1; }
