// Builds the demo's font file ("sansf16b.fnt": a height byte of 16, then 256
// glyphs of 16 row bytes, bit 7 leftmost) from a scalable font through FreeType.
// Usage: make-font FONT.ttf OUT.fnt [PIXEL-SIZE BASELINE-ROW]
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "assets/pcx_writer.h"

using namespace tube;

namespace {

constexpr int Columns = 8;
constexpr int Rows = 16;
constexpr int FirstCode = 32;
constexpr int LastCode = 126;

// One glyph as the font file holds it, and how much ink it lost to the cell.
struct Cell {
  uint8_t rows[Rows] = {};
  int cutRows = 0;
};

// Renders code c in one bit per pixel and places it with its leftmost ink in
// column 0 and its baseline on the given row. Returns the ink's width, which
// may exceed the cell.
int Render(FT_Face face, FT_ULong c, int baseline, Cell& cell) {
  if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) {
    return 0;
  }
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  auto ink = [&](unsigned x, unsigned y) {
    return (bitmap.buffer[y * bitmap.pitch + x / 8] >> (7 - x % 8)) & 1;
  };
  int left = static_cast<int>(bitmap.width), right = -1;
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    for (unsigned x = 0; x < bitmap.width; ++x) {
      if (!ink(x, y)) continue;
      if (static_cast<int>(x) < left) left = static_cast<int>(x);
      if (static_cast<int>(x) > right) right = static_cast<int>(x);
    }
  }
  cell = Cell{};
  if (right < 0) return 0;
  int top = baseline + 1 - face->glyph->bitmap_top;
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    int row = top + static_cast<int>(y);
    for (int x = left; x <= right && x - left < Columns; ++x) {
      if (!ink(static_cast<unsigned>(x), y)) continue;
      if (row < 0 || row >= Rows) {
        ++cell.cutRows;
        break;
      }
      cell.rows[row] |= static_cast<uint8_t>(0x80 >> (x - left));
    }
  }
  return right - left + 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: make-font FONT.ttf OUT.fnt [PIXEL-SIZE BASELINE-ROW]\n");
    return 2;
  }
  // DejaVu Sans Condensed Bold at 13 pixels puts its capitals on rows 4 to 12
  // and its descenders on 13 to 15.
  const int size = argc == 5 ? std::atoi(argv[3]) : 13;
  const int baseline = argc == 5 ? std::atoi(argv[4]) : 12;

  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0 ||
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) {
    std::fprintf(stderr, "make-font: cannot load %s at %d pixels\n", argv[1], size);
    return 1;
  }

  std::vector<uint8_t> file(1 + 256 * Rows, 0);
  file[0] = Rows;
  for (int c = FirstCode; c <= LastCode; ++c) {
    Cell cell;
    int width = Render(face, static_cast<FT_ULong>(c), baseline, cell);
    // A glyph too wide for the cell is rendered narrower, still hinted, until
    // it fits.
    for (int across = size - 1; width > Columns && across >= size / 2; --across) {
      FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(across), static_cast<FT_UInt>(size));
      width = Render(face, static_cast<FT_ULong>(c), baseline, cell);
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
    }
    if (width > Columns || cell.cutRows > 0) {
      std::fprintf(stderr, "make-font: '%c' does not fit the cell (%d columns, %d rows cut)\n", c,
                   width, cell.cutRows);
    }
    std::copy(cell.rows, cell.rows + Rows, file.begin() + 1 + Rows * c);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  if (!WriteFileBytes(argv[2], file)) {
    std::fprintf(stderr, "make-font: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
