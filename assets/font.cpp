// The font file and the folder of a path: DirOfPath, LoadFont reading a height
// byte and 256 glyphs into the Font record, MeasureFont deriving the advances.
#include "assets/font.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "system/files.h"
#include "system/program.h"

namespace tube {

ShortString DirOfPath(std::string_view path) {
  // The path is a string of at most 255 characters like any other: a longer one
  // is cut before its directory is looked for.
  return ShortString(FolderOf(path.substr(0, 255)));
}

void LoadFont(std::string_view name, FontRecord& font) {
  PlatformFile file = FileOpen(name);
  uint8_t height = 0;
  if (FileRead(file, &height, 1) == 1) {
    // The glyphs are read in one block and laid into the table glyph by glyph,
    // so that a height other than the table's 16 rows still puts glyph c at
    // glyph c: its top rows are the file's, rows past its height are blank and
    // rows past 16 are dropped. For 16 rows this is the block as one run. A
    // glyph cut short by the end of the file keeps the rows that did not come,
    // as do the glyphs after it.
    constexpr uint32_t TableRows = 16;
    std::vector<uint8_t> block(256u * height);
    uint32_t got = FileRead(file, block.data(), static_cast<uint32_t>(block.size()));
    for (uint32_t c = 0; c < 256 && c * height < got; ++c) {
      uint32_t rows = std::min<uint32_t>(got - c * height, height);
      uint8_t* glyph = font.Glyphs + TableRows * c;
      std::memcpy(glyph, block.data() + c * height, std::min(rows, TableRows));
      if (rows == height && height < TableRows) std::memset(glyph + height, 0, TableRows - height);
    }
  }
  MeasureFont(font);
  FileClose(file);
}

std::string FontProblem(std::string_view name) {
  if (std::string problem = FileProblem(name); !problem.empty()) return problem;
  PlatformFile file = FileOpen(name);
  uint8_t height = 0;
  const bool any = FileRead(file, &height, 1) == 1;
  const int32_t glyphBytes = FileSize(file) - 1;
  FileClose(file);
  if (!any) return "not a font: the file is empty";
  if (height == 0) return "not a font: its glyphs have no rows";
  if (height > 16) {
    return "glyphs of " + std::to_string(height) + " rows; the font holds 16 rows of each";
  }
  if (const int32_t wanted = 256 * height; glyphBytes < wanted) {
    return "cut short: " + std::to_string(glyphBytes) + " of its " + std::to_string(wanted) +
           " glyph bytes";
  }
  return {};
}

void MeasureFont(FontRecord& font) {
  font.Proportional = 1;
  for (int c = 0; c < 256; ++c) {
    // The lowest bit set in any row is the rightmost inked column of the glyph.
    uint8_t ink = 0;
    for (int row = 0; row < 16; ++row) ink |= font.Glyphs[16 * c + row];
    int column = ink == 0 ? 0 : 7 - std::countr_zero(ink);
    font.Widths[c] = static_cast<uint8_t>(column + 2);
  }
  font.Widths[32] = 6;  // the space advances by 6 whatever its glyph holds
}

namespace {

bool Readable(std::string_view path) {
  PlatformFile file = FileOpen(path);
  const bool found = file.fd >= 0;
  FileClose(file);
  return found;
}

}  // namespace

std::string FindDataFile(std::string_view name, std::string_view installed) {
  std::string beside = ProgramFolder();
  beside += name;
  if (Readable(beside) || installed.empty()) return beside;
  // A relative folder is the way from the program's own.
  const bool absolute =
      installed[0] == '/' || installed[0] == '\\' || (installed.size() > 1 && installed[1] == ':');
  std::string there = absolute ? std::string() : ProgramFolder();
  there += installed;
  if (there.back() != '/') there += '/';
  there += name;
  return Readable(there) ? there : beside;
}

}  // namespace tube
